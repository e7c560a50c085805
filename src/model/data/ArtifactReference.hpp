#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include <dqx/Artifact.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

class Result;

// The stand-in of one analysed artifact in a result model: its UUID is the
// artifact's, it keeps the artifact's name and type and those of its parent,
// and lists the results that are about it (the opposite of Result.Artifacts).
class ArtifactReference
    : public dashboard::model::HandleOf<ArtifactReference, &detail::Pkg::metric_data_ArtifactReference> {
public:
    class Impl;
    class Constrainables;
    // The element's own UUID.
    static boost::uuids::uuid uuidOf(Impl const& reference);
    using Results = dashboard::model::References<&detail::Pkg::metric_data_ArtifactReference_Results, Result>;
    using ArtifactUuid = dashboard::model::Derived<&detail::Pkg::metric_data_ArtifactReference_ArtifactUuid,
                                                   boost::uuids::uuid, &uuidOf>;
    using Name = dashboard::model::Scalar<&detail::Pkg::metric_data_ArtifactReference_Name, std::u16string>;
    using Type = dashboard::model::Scalar<&detail::Pkg::metric_data_ArtifactReference_Type, std::string>;
    using ParentUuid =
        dashboard::model::Scalar<&detail::Pkg::metric_data_ArtifactReference_ParentUuid, boost::uuids::uuid>;
    using ParentName = dashboard::model::Scalar<&detail::Pkg::metric_data_ArtifactReference_ParentName, std::u16string>;
    using ParentType = dashboard::model::Scalar<&detail::Pkg::metric_data_ArtifactReference_ParentType, std::string>;
    using Properties =
        dashboard::model::PropertyList<ArtifactUuid, Name, Type, ParentUuid, ParentName, ParentType, Results>;
    using Builder = dashboard::model::BuilderOf<ArtifactReference>;
    using HandleOf::HandleOf;

    static auto& name() { return term<Name>(); }
    static auto& type() { return term<Type>(); }
    static auto& parentUuid() { return term<ParentUuid>(); }
    static auto& parentName() { return term<ParentName>(); }
    static auto& parentType() { return term<ParentType>(); }
    static auto& results() { return term<Results>(); }
};

}  // namespace metric::data

// Both handles of the opposite pair are complete before either implementation.
#include "model/data/Result.hpp"

namespace metric::data {

class ArtifactReference::Impl
    : public dashboard::model::ElementImplOf<ArtifactReference, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getName() const noexcept { return get<Name>(); }
    void setName(std::u16string const& name) { set<Name>(name); }
    std::string const& getType() const noexcept { return get<Type>(); }
    void setType(std::string const& type) { set<Type>(type); }
    boost::uuids::uuid const& getParentUuid() const noexcept { return get<ParentUuid>(); }
    void setParentUuid(boost::uuids::uuid const& uuid) { set<ParentUuid>(uuid); }
    std::u16string const& getParentName() const noexcept { return get<ParentName>(); }
    void setParentName(std::u16string const& name) { set<ParentName>(name); }
    std::string const& getParentType() const noexcept { return get<ParentType>(); }
    void setParentType(std::string const& type) { set<ParentType>(type); }

    auto& getResults() const { return get<Results>(); }
    auto& getResultsMutable() const { return getMutable<Results>(); }
    bool hasResults() const { return has<Results>(); }

    boost::uuids::uuid const& getArtifactUuid() const noexcept { return getUuid(); }

    // Changes nothing.
    virtual void removeResult(boost::uuids::uuid const& uuid);
    // A reference with the five values in the target model, under this
    // element's UUID when cloning, else under a new random one; its Results
    // stay empty.
    virtual ArtifactReference copy(kf::zero::Model const& targetModel, bool clone) const;
    // Takes the five values of the source, each in its own transaction; an
    // empty or dead source is refused (InvalidValue).
    virtual void updateFrom(ArtifactReference const& sourceReference);
};

class ArtifactReference::Constrainables : public dashboard::model::ConstrainablesOf<ArtifactReference> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Name> name = dashboard::model::instanceTerm<Name>(*this);
    dashboard::model::InstanceTerm<Type> type = dashboard::model::instanceTerm<Type>(*this);
    dashboard::model::InstanceTerm<ParentUuid> parentUuid = dashboard::model::instanceTerm<ParentUuid>(*this);
    dashboard::model::InstanceTerm<ParentName> parentName = dashboard::model::instanceTerm<ParentName>(*this);
    dashboard::model::InstanceTerm<ParentType> parentType = dashboard::model::instanceTerm<ParentType>(*this);
    dashboard::model::InstanceTerm<Results> results = dashboard::model::instanceTerm<Results>(*this);
};

// A reference to the artifact in the model, under the artifact's UUID, with
// its name and type and, when it has a parent, the parent's UUID, name and
// type. The artifact must be alive (InvalidValue).
ArtifactReference createArtifactReference(kf::zero::Model model, dqx::Artifact const& artifact);

// Links `to` with a reference in the model for each of `from`'s artifacts:
// the one under the artifact's UUID, its Name and ParentName refreshed, or a
// clone of `from`'s. Each step commits on its own.
void mergeArtifactReferences(kf::zero::Model model, Result from, Result to);

namespace detail {

// Refuses an empty or dead handle (InvalidValue).
void requireLive(kf::zero::ModelElement const& element);
// Refuses an empty or dead model (CannotCreateWithoutModel).
void requireModel(kf::zero::Model const& model);
// The reference under the UUID in the model, or an empty handle; another
// element under it is refused (CannotAddIncompatibleTypes).
ArtifactReference findArtifactReference(kf::zero::Model const& model, boost::uuids::uuid const& uuid);

}  // namespace detail

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::ArtifactReference, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::ArtifactReference);
