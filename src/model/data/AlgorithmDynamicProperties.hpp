#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include <fl/i18n.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"

namespace metric::data {

// The members of AlgorithmDynamicProperties (model/pattern/Members.hpp).
#define METRIC_DATA_ALGORITHM_DYNAMIC_PROPERTIES(_, c)                                                               \
    _(c, Key, ID, iD, std::u16string)                                                                                \
    _(c, Scalar, AlgorithmID, algorithmID, std::u16string)                                                           \
    _(c, Scalar, MapKey, mapKey, std::u16string)                                                                     \
    _(c, Scalar, AnchorID, anchorID, std::u16string)                                                                 \
    _(c, Map, MetaInformation, metaInformation, std::string, AlgorithmMetaInfo, &AlgorithmMetaInfo::Impl::getLocale) \
    _(c, Sequence, AlgorithmDependencies, algorithmDependencies, AlgorithmDependency)                                \
    _(c, Map, ParameterValues, parameterValues, std::u16string, ParameterValue, &ParameterValue::Impl::getID)        \
    _(c, Operation, copy)                                                                                            \
    _(c, Operation, getMetaInfoForCurrentLocale)                                                                     \
    _(c, Operation, getMetaInfoForLocale)                                                                            \
    _(c, Operation, addLocale)                                                                                       \
    _(c, Operation, addAlgorithmDependency)

// One configured instance of a metric algorithm: its ID, which keys it in
// the configurations that hold it, the algorithm it instantiates, its meta
// information per locale, the algorithms it depends on, two further texts
// and its parameter values by parameter ID.
class AlgorithmDynamicProperties
    : public dashboard::model::HandleOf<AlgorithmDynamicProperties,
                                        &detail::Pkg::metric_data_AlgorithmDynamicProperties> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<AlgorithmDynamicProperties>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_AlgorithmDynamicProperties, METRIC_DATA_ALGORITHM_DYNAMIC_PROPERTIES)

    // Empty texts and empty collections, in the model.
    static AlgorithmDynamicProperties createEmptyInstance(kf::zero::Model const& targetModel);
};

class AlgorithmDynamicProperties::Impl
    : public dashboard::model::ElementImplOf<AlgorithmDynamicProperties, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_ALGORITHM_DYNAMIC_PROPERTIES)

    // The copy carries the texts, copies of the meta information and of the
    // dependencies; not the parameter values.
    virtual AlgorithmDynamicProperties copy(kf::zero::Model const& targetModel) const;
    // The meta information for the process's current locale, by the lookup of
    // getMetaInfoForLocale.
    virtual AlgorithmMetaInfo getMetaInfoForCurrentLocale() const;
    // For an empty name the entry under the empty key, or a null handle; for
    // a name that is no locale a null handle. Otherwise the entry under the
    // locale's name, else the first whose key begins with its language, else
    // (for a language other than "en") the first beginning with "en", else
    // the first entry; with no entry at all MetricMetaInfoNotAvailable.
    virtual AlgorithmMetaInfo getMetaInfoForLocale(std::string const& locale) const;
    // Drops the entry under the empty key (for an empty name: every entry)
    // and adds empty meta information for the locale; a locale already
    // present raises UniquenessConstraint, the new element left uncontained.
    virtual void addLocale(std::string const& locale);
    // Appends a new dependency on the ID; the same ID may come several times.
    virtual void addAlgorithmDependency(std::u16string const& id);

private:
    AlgorithmMetaInfo lookup(fl::i18n::ZrLocale const& locale) const;
};

class AlgorithmDynamicProperties::Constrainables : public dashboard::model::ConstrainablesOf<AlgorithmDynamicProperties> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_ALGORITHM_DYNAMIC_PROPERTIES)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::AlgorithmDynamicProperties, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::AlgorithmDynamicProperties);
DASHBOARD_MAP_INSTANCES(extern, std::u16string, metric::data::AlgorithmDynamicProperties);
