#include "bindings/Packages.hpp"
#include "bindings/pattern/EnumBinding.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"

namespace metric::data::hq {

// "metric.data.Context".
class ContextWrapper final : public detail::EnumWrapper<Context, &data::detail::Pkg::metric_data_Context> {
public:
    ContextWrapper() : EnumWrapper("Context", "metric.data.Context") {}
};

// "metric.data.ValueType".
class ValueTypeWrapper final : public detail::EnumWrapper<ValueType, &data::detail::Pkg::metric_data_ValueType> {
public:
    ValueTypeWrapper() : EnumWrapper("ValueType", "metric.data.ValueType") {}
};

void registerContextWrapper(tobs::COSPackage& package) {
    detail::registerEnumWrapper<ContextWrapper>(package);
}

void registerValueTypeWrapper(tobs::COSPackage& package) {
    detail::registerEnumWrapper<ValueTypeWrapper>(package);
}

namespace {

// At unload the conversions that the enumeration bindings installed leave
// the host; those of others stay.
struct ConversionRemoval {
    ConversionRemoval() = default;
    ConversionRemoval(ConversionRemoval const&) = delete;
    ConversionRemoval& operator=(ConversionRemoval const&) = delete;
    ~ConversionRemoval() {
        try {
            detail::removeEnumConversions<ContextWrapper>();
            detail::removeEnumConversions<ValueTypeWrapper>();
        } catch (...) {
            // Without a meta-model no conversion of it was installed.
        }
    }
} const conversionRemoval;

}  // namespace

}  // namespace metric::data::hq
