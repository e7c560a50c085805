#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include <dqx/Artifact.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

class Result;

// The members of ArtifactReference (model/pattern/Members.hpp).
#define METRIC_DATA_ARTIFACT_REFERENCE(_, c)                               \
    _(c, Derived, ArtifactUuid, artifactUuid, boost::uuids::uuid, &uuidOf) \
    _(c, Scalar, Name, name, std::u16string)                               \
    _(c, Scalar, Type, type, std::string)                                  \
    _(c, Scalar, ParentUuid, parentUuid, boost::uuids::uuid)               \
    _(c, Scalar, ParentName, parentName, std::u16string)                   \
    _(c, Scalar, ParentType, parentType, std::string)                      \
    _(c, References, Results, results, Result)                             \
    _(c, Operation, removeResult)                                          \
    _(c, Operation, copy)                                                  \
    _(c, Operation, updateFrom)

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
    using Builder = dashboard::model::BuilderOf<ArtifactReference>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_ArtifactReference, METRIC_DATA_ARTIFACT_REFERENCE)
};

}  // namespace metric::data

// Both handles of the opposite pair are complete before either implementation.
#include "model/data/Result.hpp"

namespace metric::data {

class ArtifactReference::Impl
    : public dashboard::model::ElementImplOf<ArtifactReference, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_ARTIFACT_REFERENCE)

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
    DASHBOARD_QUERY_TERMS(METRIC_DATA_ARTIFACT_REFERENCE)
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
