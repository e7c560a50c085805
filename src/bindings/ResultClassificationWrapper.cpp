#include <cstdint>

#include <kf0/hq/Wrappers.hpp>
#include <tobs/factory/Methods.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/ResultClassification.hpp"

namespace metric::data::hq {

namespace {

// Bit 11 of the property flag word: hidden from the host's listings.
constexpr std::uint32_t HiddenProperty = 0x800;

}  // namespace

// "metric.data.ResultClassification": hidden, as are its properties and its
// copy; all stay usable.
class ResultClassificationWrapper final : public kf::zero::hq::KF0WrapperInfo<ResultClassification> {
public:
    ResultClassificationWrapper() : KF0WrapperInfo("ResultClassification", "metric.data.ResultClassification") {}

    bool isAbstract() const override { return false; }
    bool isHidden() const override { return true; }

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using C = ResultClassification;
        detail::Definition<C>(cls)
            .property<C::Configuration>(HiddenProperty)
            .property<C::ThresholdConfig>(HiddenProperty)
            .property<C::Threshold>(HiddenProperty)
            .property<C::Classification>(HiddenProperty)
            .staticMetaClass()
            .copy(tobs::factory::MethodAttributes::Hidden);
    }
};

void registerResultClassificationWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ResultClassificationWrapper>(package);
}

}  // namespace metric::data::hq
