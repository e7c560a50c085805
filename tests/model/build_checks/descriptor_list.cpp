// A class whose descriptor list the schema check must accept (case 0) or
// reject at compile time (every other case); CTest builds each case.

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace {

using metric::data::detail::Pkg;
namespace m = dashboard::model;

class Checked : public m::HandleOf<Checked, &Pkg::metric_data_ParameterValue> {
public:
    class Impl;
    using ID = m::Key<&Pkg::metric_data_ParameterValue_ID, std::u16string>;
    using Value = m::Contained<&Pkg::metric_data_ParameterValue_Value, metric::data::MetricDynamicValue>;
#if DESCRIPTOR_CASE == 0
    using Properties = m::PropertyList<ID, Value>;
#elif DESCRIPTOR_CASE == 1  // a property left out
    using Properties = m::PropertyList<ID>;
#elif DESCRIPTOR_CASE == 2  // not in field order
    using Properties = m::PropertyList<Value, ID>;
#elif DESCRIPTOR_CASE == 3  // the wrong C++ type
    using Properties = m::PropertyList<m::Key<&Pkg::metric_data_ParameterValue_ID, std::string>, Value>;
#elif DESCRIPTOR_CASE == 4  // a key declared as a plain value
    using Properties = m::PropertyList<m::Scalar<&Pkg::metric_data_ParameterValue_ID, std::u16string>, Value>;
#elif DESCRIPTOR_CASE == 5  // a containment declared as a reference
    using Properties =
        m::PropertyList<ID, m::Reference<&Pkg::metric_data_ParameterValue_Value, metric::data::MetricDynamicValue>>;
#elif DESCRIPTOR_CASE == 6  // a property of another class
    using Properties = m::PropertyList<ID, Value, m::Scalar<&Pkg::metric_data_AlgorithmDependency_ID, std::u16string>>;
#endif
    using HandleOf::HandleOf;
};

class Checked::Impl : public m::ElementImplOf<Checked, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
};

}  // namespace

std::size_t checkedSize() {
    return sizeof(Checked::Impl);
}
