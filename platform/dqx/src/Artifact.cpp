/*
 * Builds artifact elements and gives read access to their name, type and parent. A builder
 * collects the three values, and its create() goes through the framework to doCreate() and make(),
 * which checks the parent, constructs the element from the builder's fields and registers it. The
 * element copies those fields once and has no setters.
 */
#include <dqx/Artifact.hpp>

#include <utility>

#include <boost/none.hpp>

#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>

#include <dqx/MetaPackageDqx.hpp>

namespace dqx {

kf::zero::meta::Class const& Artifact::metaClass() {
    return MetaPackageDqx::getInstance()->dqx_Artifact;
}

std::unique_ptr<kf::zero::ModelElement::Builder> Artifact::createBuilder(kf::zero::Model const& model) {
    return std::make_unique<Builder>(model);
}

Artifact::Impl::Impl(Builder const& builder, boost::uuids::uuid const& uuid)
    : ModelElement::Impl(builder, uuid), m_name(builder.m_name), m_type(builder.m_type), m_parent(builder.m_parent) {}

kf::zero::meta::Class const& Artifact::Impl::getMetaClass() const {
    return Artifact::metaClass();
}

// A parent that has died is answered as an empty handle, just like one that was never set.
Artifact Artifact::Impl::getParentArtifact() const {
    return m_parent ? m_parent : Artifact();
}

// Drops the parent handle before the base class undoes its own links; afterwards
// hasParentArtifact() is false.
void Artifact::Impl::basicDisassociateAll() {
    m_parent.reset();
    ModelElement::Impl::basicDisassociateAll();
}

Artifact::Builder::Builder(kf::zero::Model const& model) : ModelElement::Builder(model, 1) {}

Artifact::Builder& Artifact::Builder::setName(std::u16string name) {
    m_name = std::move(name);
    return *this;
}

Artifact::Builder& Artifact::Builder::setType(std::string type) {
    m_type = std::move(type);
    return *this;
}

Artifact::Builder& Artifact::Builder::setParent(Artifact parent) {
    m_parent = std::move(parent);
    return *this;
}

Artifact Artifact::Builder::create(boost::uuids::uuid const& uuid) {
    ModelElement const made = ModelElement::Builder::create(uuid);
    return Artifact(static_cast<Impl*>(made.getImpl()));
}

kf::zero::meta::Class const& Artifact::Builder::getMetaClass() const {
    return Artifact::metaClass();
}

kf::zero::ModelElement Artifact::Builder::doCreate(bool suppressNotify, boost::uuids::uuid const& uuid) {
    // The lambda captures its arguments by reference, so it has to run before doCreate() returns.
    return createOnce([&](Orchestrator& orchestrator) { return make(orchestrator, suppressNotify, uuid); });
}

kf::zero::ModelElement Artifact::Builder::make(Orchestrator& orchestrator, bool suppressNotify,
                                               boost::uuids::uuid const& uuid) {
    // Checked before the element exists, so a refused parent leaves nothing behind. An artifact
    // without a parent skips the check.
    if (m_parent && m_parent->getModelImpl() != getModel().getImpl()) {
        kf::zero::detail::raise(kf::zero::keys::messages::CannotCreateCrossModelAssociation);
    }
    auto* impl = new Impl(*this, uuid);
    ModelElement made(impl);
    // Registered with the orchestrator before the notification, so the element is already on
    // record for this builder when notifyCreated() runs.
    orchestrator.setCreatedElement(*this, made);
    if (!suppressNotify) {
        impl->notifyCreated();
    }
    return made;
}

}  // namespace dqx
