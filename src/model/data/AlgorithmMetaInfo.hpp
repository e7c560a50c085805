#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/ParameterMetaInfo.hpp"

namespace metric::data {

// The members of AlgorithmMetaInfo (model/pattern/Members.hpp).
#define METRIC_DATA_ALGORITHM_META_INFO(_, c)                                                                     \
    _(c, Scalar, Name, name, std::u16string)                                                                      \
    _(c, Scalar, Description, description, std::u16string)                                                        \
    _(c, Key, Locale, locale, std::string)                                                                        \
    _(c, Contained, ValueName, valueName, MetricValueMetaInfo)                                                    \
    _(c, Map, ParameterNames, parameterNames, std::u16string, ParameterMetaInfo, &ParameterMetaInfo::Impl::getID) \
    _(c, Operation, copy)

// The descriptive texts of an algorithm for one locale: name, description,
// the locale, which keys it in the maps that hold it, the description of its
// value and the display names of its parameters by parameter ID.
class AlgorithmMetaInfo
    : public dashboard::model::HandleOf<AlgorithmMetaInfo, &detail::Pkg::metric_data_AlgorithmMetaInfo> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<AlgorithmMetaInfo>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_AlgorithmMetaInfo, METRIC_DATA_ALGORITHM_META_INFO)

    // Empty texts, no parameter names and a value description with its
    // defaults, in the model.
    static AlgorithmMetaInfo createEmptyInstance(kf::zero::Model const& targetModel);
};

class AlgorithmMetaInfo::Impl : public dashboard::model::ElementImplOf<AlgorithmMetaInfo, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_ALGORITHM_META_INFO)

    // The copy carries the texts, a copy of the value description and copies
    // of the parameter names.
    virtual AlgorithmMetaInfo copy(kf::zero::Model const& targetModel) const;
};

class AlgorithmMetaInfo::Constrainables : public dashboard::model::ConstrainablesOf<AlgorithmMetaInfo> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_ALGORITHM_META_INFO)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::AlgorithmMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::AlgorithmMetaInfo);
DASHBOARD_MAP_INSTANCES(extern, std::string, metric::data::AlgorithmMetaInfo);
