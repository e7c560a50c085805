#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/config/MetricRange.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// One category of a threshold with the range of values that fall into it;
// the range is referred to, not contained.
class Classification
    : public dashboard::model::HandleOf<Classification, &detail::Pkg::metric_data_config_Classification> {
public:
    class Impl;
    class Constrainables;
    using Category = dashboard::model::Scalar<&detail::Pkg::metric_data_config_Classification_Category, std::u16string>;
    using Range = dashboard::model::Reference<&detail::Pkg::metric_data_config_Classification_Range, MetricRange>;
    using Properties = dashboard::model::PropertyList<Category, Range>;
    using Builder = dashboard::model::BuilderOf<Classification>;
    using HandleOf::HandleOf;

    static auto& category() { return term<Category>(); }
    static auto& range() { return term<Range>(); }
};

class Classification::Impl : public dashboard::model::ElementImplOf<Classification, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getCategory() const noexcept { return get<Category>(); }
    void setCategory(std::u16string const& category) { set<Category>(category); }

    MetricRange getRange() const { return get<Range>(); }
    void setRange(MetricRange const& range) { set<Range>(range); }
    // A range is held and alive; nothing is resolved.
    bool hasRange() const { return has<Range>(); }
    void basicSetRange(MetricRange const& range) { basicSet<Range>(range); }
};

class Classification::Constrainables : public dashboard::model::ConstrainablesOf<Classification> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Category> category = dashboard::model::instanceTerm<Category>(*this);
    dashboard::model::InstanceTerm<Range> range = dashboard::model::instanceTerm<Range>(*this);
};

}  // namespace metric::data::config

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::Classification, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::Classification);
