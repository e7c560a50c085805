/*
 * Binds the model class Classification through the Definition table, reached by an alias for the
 * detail namespace of metric::data::hq.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/config/Classification.hpp"

namespace metric::data::config::hq {

namespace detail = metric::data::hq::detail;

// "metric.data.config.Classification".
class ClassificationWrapper final : public kf::zero::hq::KF0WrapperInfo<Classification> {
public:
    ClassificationWrapper() : KF0WrapperInfo("Classification", "metric.data.config.Classification") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        // With neither copy nor createInto in the table, only the two properties and
        // StaticMetaClass join the superclass and constructor that Definition supplies.
        detail::Definition<Classification>(cls)
            .property<Classification::Category>()
            .property<Classification::Range>()
            .staticMetaClass();
    }
};

void registerClassificationWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ClassificationWrapper>(package);
}

}  // namespace metric::data::config::hq
