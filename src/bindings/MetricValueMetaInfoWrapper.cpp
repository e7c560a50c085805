/*
 * Binds MetricValueMetaInfo to the host as a class kept hidden at three levels: the class through
 * isHidden, each property through HiddenProperty and copy through a method attribute.
 */
#include <kf0/hq/Wrappers.hpp>
#include <tobs/factory/Methods.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/MetricValueMetaInfo.hpp"

namespace metric::data::hq {

// "metric.data.MetricValueMetaInfo": hidden, as are its properties and its
// copy; the collections come last.
class MetricValueMetaInfoWrapper final : public kf::zero::hq::KF0WrapperInfo<MetricValueMetaInfo> {
public:
    MetricValueMetaInfoWrapper() : KF0WrapperInfo("MetricValueMetaInfo", "metric.data.MetricValueMetaInfo") {}

    bool isHidden() const override { return true; }

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using V = MetricValueMetaInfo;
        // Hiding is asked for member by member here, separately from isHidden, so a property added
        // to this chain needs HiddenProperty as well to match the rest. staticMetaClass is called
        // without such an argument.
        detail::Definition<V>(cls)
            .property<V::Type>(detail::HiddenProperty)
            .property<V::Name>(detail::HiddenProperty)
            .property<V::Unit>(detail::HiddenProperty)
            .property<V::Fields>(detail::HiddenProperty)
            .property<V::EnumNames>(detail::HiddenProperty)
            .staticMetaClass()
            .copy(tobs::factory::MethodAttributes::Hidden);
    }
};

void registerMetricValueMetaInfoWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<MetricValueMetaInfoWrapper>(package);
}

}  // namespace metric::data::hq
