/*
 * Binds AlgorithmStaticProperties to the host through one Definition chain, with no hand-written
 * methods. The constructor supplies the short and the full class name, defineClass the members,
 * and the register function hands the wrapper type to the package.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"

namespace metric::data::hq {

// "metric.data.AlgorithmStaticProperties": the writable properties first,
// then the two collections.
class AlgorithmStaticPropertiesWrapper final : public kf::zero::hq::KF0WrapperInfo<AlgorithmStaticProperties> {
public:
    AlgorithmStaticPropertiesWrapper()
        : KF0WrapperInfo("AlgorithmStaticProperties", "metric.data.AlgorithmStaticProperties") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using S = AlgorithmStaticProperties;
        // The calls run from left to right, so the members are declared in the order written.
        // ExecutionScope, DefaultParameterValues and DataServiceDependencies appear twice: once as
        // a property and once more for createInto, which the other six do not get.
        detail::Definition<S>(cls)
            .property<S::AlgorithmID>()
            .property<S::Version>()
            .property<S::IsBuiltIn>()
            .property<S::DashboardScope>()
            .property<S::ExecutionScope>()
            .property<S::ExecutionContext>()
            .property<S::ValueDataType>()
            .property<S::DefaultParameterValues>()
            .property<S::DataServiceDependencies>()
            .createInto<S::ExecutionScope>()
            .createInto<S::DefaultParameterValues>()
            .createInto<S::DataServiceDependencies>()
            .staticMetaClass()
            .copy()
            .createEmptyInstance();
    }
};

void registerAlgorithmStaticPropertiesWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<AlgorithmStaticPropertiesWrapper>(package);
}

}  // namespace metric::data::hq
