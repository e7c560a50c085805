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
    using ID = dashboard::model::Key<&detail::Pkg::metric_data_AlgorithmDynamicProperties_ID, std::u16string>;
    using AlgorithmID =
        dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmDynamicProperties_AlgorithmID, std::u16string>;
    using MetaInformation =
        dashboard::model::Map<&detail::Pkg::metric_data_AlgorithmDynamicProperties_MetaInformation, std::string,
                              AlgorithmMetaInfo, &AlgorithmMetaInfo::Impl::getLocale>;
    using AlgorithmDependencies =
        dashboard::model::Sequence<&detail::Pkg::metric_data_AlgorithmDynamicProperties_AlgorithmDependencies,
                                   AlgorithmDependency>;
    using MapKey =
        dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmDynamicProperties_MapKey, std::u16string>;
    using AnchorID =
        dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmDynamicProperties_AnchorID, std::u16string>;
    using ParameterValues =
        dashboard::model::Map<&detail::Pkg::metric_data_AlgorithmDynamicProperties_ParameterValues, std::u16string,
                              ParameterValue, &ParameterValue::Impl::getID>;
    using Properties = dashboard::model::PropertyList<ID, AlgorithmID, MapKey, AnchorID, MetaInformation,
                                                      AlgorithmDependencies, ParameterValues>;
    using Builder = dashboard::model::BuilderOf<AlgorithmDynamicProperties>;
    using HandleOf::HandleOf;

    static auto& iD() { return term<ID>(); }
    static auto& algorithmID() { return term<AlgorithmID>(); }
    static auto& metaInformation() { return term<MetaInformation>(); }
    static auto& algorithmDependencies() { return term<AlgorithmDependencies>(); }
    static auto& mapKey() { return term<MapKey>(); }
    static auto& anchorID() { return term<AnchorID>(); }
    static auto& parameterValues() { return term<ParameterValues>(); }

    // Empty texts and empty collections, in the model.
    static AlgorithmDynamicProperties createEmptyInstance(kf::zero::Model const& targetModel);
};

class AlgorithmDynamicProperties::Impl
    : public dashboard::model::ElementImplOf<AlgorithmDynamicProperties, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getID() const noexcept { return get<ID>(); }
    void setID(std::u16string const& id) { set<ID>(id); }
    std::u16string const& getAlgorithmID() const noexcept { return get<AlgorithmID>(); }
    void setAlgorithmID(std::u16string const& id) { set<AlgorithmID>(id); }
    std::u16string const& getMapKey() const noexcept { return get<MapKey>(); }
    void setMapKey(std::u16string const& key) { set<MapKey>(key); }
    std::u16string const& getAnchorID() const noexcept { return get<AnchorID>(); }
    void setAnchorID(std::u16string const& id) { set<AnchorID>(id); }

    auto& getMetaInformation() const { return get<MetaInformation>(); }
    auto& getMetaInformationMutable() const { return getMutable<MetaInformation>(); }
    bool hasMetaInformation() const { return has<MetaInformation>(); }
    AlgorithmMetaInfo createIntoMetaInformation(AlgorithmMetaInfo::BuilderWrapper builder,
                                                boost::uuids::uuid const& uuid = {}) {
        return createInto<MetaInformation>(builder, uuid);
    }

    auto& getAlgorithmDependencies() const { return get<AlgorithmDependencies>(); }
    auto& getAlgorithmDependenciesMutable() const { return getMutable<AlgorithmDependencies>(); }
    bool hasAlgorithmDependencies() const { return has<AlgorithmDependencies>(); }
    AlgorithmDependency createIntoAlgorithmDependencies(AlgorithmDependency::BuilderWrapper builder,
                                                        boost::uuids::uuid const& uuid = {}) {
        return createInto<AlgorithmDependencies>(builder, uuid);
    }

    auto& getParameterValues() const { return get<ParameterValues>(); }
    auto& getParameterValuesMutable() const { return getMutable<ParameterValues>(); }
    bool hasParameterValues() const { return has<ParameterValues>(); }
    ParameterValue createIntoParameterValues(ParameterValue::BuilderWrapper builder,
                                             boost::uuids::uuid const& uuid = {}) {
        return createInto<ParameterValues>(builder, uuid);
    }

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
    dashboard::model::InstanceTerm<ID> iD = dashboard::model::instanceTerm<ID>(*this);
    dashboard::model::InstanceTerm<AlgorithmID> algorithmID = dashboard::model::instanceTerm<AlgorithmID>(*this);
    dashboard::model::InstanceTerm<MapKey> mapKey = dashboard::model::instanceTerm<MapKey>(*this);
    dashboard::model::InstanceTerm<AnchorID> anchorID = dashboard::model::instanceTerm<AnchorID>(*this);
    dashboard::model::InstanceTerm<MetaInformation> metaInformation =
        dashboard::model::instanceTerm<MetaInformation>(*this);
    dashboard::model::InstanceTerm<AlgorithmDependencies> algorithmDependencies =
        dashboard::model::instanceTerm<AlgorithmDependencies>(*this);
    dashboard::model::InstanceTerm<ParameterValues> parameterValues =
        dashboard::model::instanceTerm<ParameterValues>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::AlgorithmDynamicProperties, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::AlgorithmDynamicProperties);
DASHBOARD_MAP_INSTANCES(extern, std::u16string, metric::data::AlgorithmDynamicProperties);
