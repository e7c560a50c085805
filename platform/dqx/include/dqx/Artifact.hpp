#pragma once

#include <memory>
#include <string>

#include <boost/uuid/uuid.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>

namespace dqx {

// An artifact of the analysis, as an element of the service framework's
// meta-package: its name, its type and, for a nested artifact, its parent
// artifact in the same model. Built once by its builder, never changed.
class Artifact : public kf::zero::ModelElement {
public:
    class Impl;
    class Builder;

    Artifact() noexcept = default;
    explicit Artifact(Impl* impl) noexcept;
    Impl* operator->() const noexcept;

    static kf::zero::meta::Class const& metaClass();
    // The registered builder factory: a new, empty builder in the model.
    static std::unique_ptr<kf::zero::ModelElement::Builder> createBuilder(kf::zero::Model const& model);
};

class Artifact::Impl : public kf::zero::ModelElement::Impl {
public:
    Impl(Builder const& builder, boost::uuids::uuid const& uuid);

    kf::zero::meta::Class const& getMetaClass() const override;

    std::u16string const& getName() const noexcept { return m_name; }
    std::string const& getType() const noexcept { return m_type; }
    // A parent is held and alive.
    bool hasParentArtifact() const noexcept { return static_cast<bool>(m_parent); }
    // The parent, or an empty handle.
    Artifact getParentArtifact() const;

    // The parent link goes with the element.
    void basicDisassociateAll() override;

private:
    std::u16string m_name;
    std::string m_type;
    Artifact m_parent;
};

// Collects an artifact's name, type and parent and creates it. A parent of
// another model is refused (CannotCreateCrossModelAssociation); so is a
// creation without a live model (CannotCreateWithoutModel).
class Artifact::Builder : public kf::zero::ModelElement::Builder {
public:
    explicit Builder(kf::zero::Model const& model);

    Builder& setName(std::u16string name);
    Builder& setType(std::string type);
    Builder& setParent(Artifact parent);

    Artifact create(boost::uuids::uuid const& uuid = {});

    kf::zero::meta::Class const& getMetaClass() const override;
    kf::zero::ModelElement doCreate(bool suppressNotify, boost::uuids::uuid const& uuid) override;

private:
    friend class Artifact::Impl;
    kf::zero::ModelElement make(Orchestrator& orchestrator, bool suppressNotify, boost::uuids::uuid const& uuid);

    std::u16string m_name;
    std::string m_type;
    Artifact m_parent;
};

inline Artifact::Artifact(Impl* impl) noexcept : ModelElement(impl) {}

inline Artifact::Impl* Artifact::operator->() const noexcept {
    return static_cast<Impl*>(m_impl);
}

}  // namespace dqx
