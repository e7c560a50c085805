/*
 * Binds the model class MetricRange, its two ends and a separate property for the inclusion of
 * each, through the Definition table.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/config/MetricRange.hpp"

namespace metric::data::config::hq {

namespace detail = metric::data::hq::detail;

// "metric.data.config.MetricRange".
class MetricRangeWrapper final : public kf::zero::hq::KF0WrapperInfo<MetricRange> {
public:
    MetricRangeWrapper() : KF0WrapperInfo("MetricRange", "metric.data.config.MetricRange") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        // Host property names are read from the meta properties, so a rename in the meta-model
        // also renames what host code must use.
        detail::Definition<MetricRange>(cls)
            .property<MetricRange::Start>()
            .property<MetricRange::End>()
            .property<MetricRange::IncludeStart>()
            .property<MetricRange::IncludeEnd>()
            .staticMetaClass();
    }
};

void registerMetricRangeWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<MetricRangeWrapper>(package);
}

}  // namespace metric::data::config::hq
