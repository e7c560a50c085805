/*
 * Builds references that stand for artifacts in a model, copies them between models and links them
 * to results. Creating from an artifact and cloning both keep the artifact's UUID, and that shared
 * identity lets the merge find an existing reference instead of adding a second one. The merge
 * goes through the lookup, which tells an absent element from one of another class, and falls back
 * on the copy, which fills its new element through the update. The entry points check their
 * handles before they read through them.
 */
#include "model/data/ArtifactReference.hpp"

#include <cstddef>

#include <boost/uuid/random_generator.hpp>

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace metric::data {

boost::uuids::uuid ArtifactReference::uuidOf(Impl const& reference) {
    return reference.getUuid();
}

void ArtifactReference::Impl::removeResult(boost::uuids::uuid const& /*uuid*/) {}

ArtifactReference ArtifactReference::Impl::copy(kf::zero::Model const& targetModel, bool clone) const {
    detail::requireLive(This());
    return dashboard::model::copyInto<ArtifactReference>(*this, targetModel, [&] {
        // A new identity comes from the system's random source.
        boost::uuids::uuid const uuid = clone ? getUuid() : boost::uuids::random_generator()();
        // The element is created bare under the chosen UUID and then filled by updateFrom, so a
        // field added there is carried by copies as well.
        ArtifactReference const made = Builder(targetModel).create(uuid);
        made->updateFrom(This());
        return made;
    });
}

void ArtifactReference::Impl::updateFrom(ArtifactReference const& sourceReference) {
    detail::requireLive(sourceReference);
    // Taken after the check above, since the source is read through this reference from here on.
    // This element's own UUID and Results are not touched.
    Impl const& source = *sourceReference.operator->();
    setName(source.getName());
    setType(source.getType());
    setParentUuid(source.getParentUuid());
    setParentName(source.getParentName());
    setParentType(source.getParentType());
}

ArtifactReference createArtifactReference(kf::zero::Model model, dqx::Artifact const& artifact) {
    detail::requireLive(artifact);
    ArtifactReference const made = ArtifactReference::Builder(model)
                                       .set<ArtifactReference::Name>(artifact->getName())
                                       .set<ArtifactReference::Type>(artifact->getType())
                                       .create(artifact.getImpl()->getUuid());
    // Without a parent the three parent fields are left as the builder created them; the parent is
    // asked for its values only once it is known to exist.
    if (artifact->hasParentArtifact()) {
        made->setParentUuid(artifact->getParentArtifact().getImpl()->getUuid());
        made->setParentName(artifact->getParentArtifact()->getName());
        made->setParentType(artifact->getParentArtifact()->getType());
    }
    return made;
}

void mergeArtifactReferences(kf::zero::Model model, Result from, Result to) {
    detail::requireLive(from);
    detail::requireLive(to);
    auto& entries = from->getArtifacts();
    auto& target = to->getArtifactsMutable();
    detail::requireModel(model);
    // Reading an entry resolves its proxy in place; positions stay valid
    // while `to`, which may be `from`, grows.
    auto entry = [&](std::size_t i) { return ArtifactReference(*(entries.begin() + static_cast<std::ptrdiff_t>(i))); };
    // An element of another class under any entry's UUID refuses the merge
    // before its first step.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Called for its refusal alone; the result is dropped because the second pass looks again.
        detail::findArtifactReference(model, entry(i).getImpl()->getUuid());
    }
    // For example, with entries A and B and a model that holds only A, A is refreshed and linked,
    // while B is cloned under its own UUID and the clone is linked.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ArtifactReference const source = entry(i);
        // Looking up afresh takes in the references that earlier rounds have cloned into the
        // model.
        if (ArtifactReference const found = detail::findArtifactReference(model, source.getImpl()->getUuid())) {
            // Type, ParentUuid and ParentType of the found reference stay as they were.
            found->setName(source->getName());
            found->setParentName(source->getParentName());
            target.push_back(found);
        } else {
            target.push_back(source->copy(model, true));
        }
    }
}

namespace detail {

void requireLive(kf::zero::ModelElement const& element) {
    if (!element) {
        kf::zero::reportException(kf0::messages::InvalidValue());
    }
}

void requireModel(kf::zero::Model const& model) {
    if (!model) {
        kf::zero::reportException(kf0::messages::CannotCreateWithoutModel());
    }
}

ArtifactReference findArtifactReference(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    kf::zero::ModelElement const found = model.getImpl()->findElement(uuid, 1);
    // Absence is a normal answer: the empty handle tests false, which sends the merge to its
    // cloning branch.
    if (!found) {
        return ArtifactReference();
    }
    ArtifactReference reference = dashboard::model::cast<ArtifactReference>(found);
    // An element exists here, so an empty cast means that its class is not compatible; the message
    // names both classes.
    if (!reference) {
        kf::zero::reportException(kf0::messages::CannotAddIncompatibleTypes(
            found.getImpl()->getMetaClass()->getQualifiedName(), ArtifactReference::metaClass()->getQualifiedName()));
    }
    return reference;
}

}  // namespace detail

}  // namespace metric::data

// Explicit instantiation places this code in this translation unit; the two macro lines below
// answer the extern ones in the header.
template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::ArtifactReference>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::ArtifactReference, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::ArtifactReference);
