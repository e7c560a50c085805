/*
 * Binds the model class ResultClassification to its host class. The register function gives the
 * package a wrapper, and defineClass fills the host class it receives through the Definition
 * member table.
 */
#include <kf0/hq/Wrappers.hpp>
#include <tobs/factory/Methods.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/ResultClassification.hpp"

namespace metric::data::hq {

// "metric.data.ResultClassification": hidden, as are its properties and its
// copy; all stay usable.
class ResultClassificationWrapper final : public kf::zero::hq::KF0WrapperInfo<ResultClassification> {
public:
    ResultClassificationWrapper() : KF0WrapperInfo("ResultClassification", "metric.data.ResultClassification") {}

    bool isHidden() const override { return true; }

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using C = ResultClassification;
        // Definition itself adds the superclass and, unless the model's Impl is abstract, the
        // constructor. Hiding is set member by member: properties take a bit in their flag word,
        // copy takes its own attribute word, and StaticMetaClass gets no hidden mark.
        detail::Definition<C>(cls)
            .property<C::Configuration>(detail::HiddenProperty)
            .property<C::ThresholdConfig>(detail::HiddenProperty)
            .property<C::Threshold>(detail::HiddenProperty)
            .property<C::Classification>(detail::HiddenProperty)
            .staticMetaClass()
            .copy(tobs::factory::MethodAttributes::Hidden);
    }
};

void registerResultClassificationWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ResultClassificationWrapper>(package);
}

}  // namespace metric::data::hq
