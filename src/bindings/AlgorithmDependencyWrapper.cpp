/*
 * Binds AlgorithmDependency to a host class with an ID property, a static meta-class and copy. The
 * register function passes the wrapper type to detail::registerWrapper;
 * metric_dataPackage::initializePackage calls it before the other class bindings of "metric.data".
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/AlgorithmDependency.hpp"

namespace metric::data::hq {

// "metric.data.AlgorithmDependency".
class AlgorithmDependencyWrapper final : public kf::zero::hq::KF0WrapperInfo<AlgorithmDependency> {
public:
    AlgorithmDependencyWrapper() : KF0WrapperInfo("AlgorithmDependency", "metric.data.AlgorithmDependency") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        detail::Definition<AlgorithmDependency>(cls).property<AlgorithmDependency::ID>().staticMetaClass().copy();
    }
};

void registerAlgorithmDependencyWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<AlgorithmDependencyWrapper>(package);
}

}  // namespace metric::data::hq
