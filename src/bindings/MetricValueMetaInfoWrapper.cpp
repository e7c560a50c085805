#include <cstdint>

#include <kf0/hq/Wrappers.hpp>
#include <tobs/factory/Methods.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/MetricValueMetaInfo.hpp"

namespace metric::data::hq {

namespace {

// Bit 11 of the property flag word: hidden from the host's listings.
constexpr std::uint32_t HiddenProperty = 0x800;

}  // namespace

// "metric.data.MetricValueMetaInfo": hidden, as are its properties and its
// copy; the collections come last.
class MetricValueMetaInfoWrapper final : public kf::zero::hq::KF0WrapperInfo<MetricValueMetaInfo> {
public:
    MetricValueMetaInfoWrapper() : KF0WrapperInfo("MetricValueMetaInfo", "metric.data.MetricValueMetaInfo") {}

    bool isAbstract() const override { return false; }
    bool isHidden() const override { return true; }

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using V = MetricValueMetaInfo;
        detail::Definition<V>(cls)
            .property<V::Type>(HiddenProperty)
            .property<V::Name>(HiddenProperty)
            .property<V::Unit>(HiddenProperty)
            .property<V::Fields>(HiddenProperty)
            .property<V::EnumNames>(HiddenProperty)
            .staticMetaClass()
            .copy(tobs::factory::MethodAttributes::Hidden);
    }
};

void registerMetricValueMetaInfoWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<MetricValueMetaInfoWrapper>(package);
}

}  // namespace metric::data::hq
