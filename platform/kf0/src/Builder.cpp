/*
 * Makes model elements through builders, one at a time or as a group under one transaction. An
 * orchestrator opens the transaction on the top builder's model, ties further builders to that
 * model and keeps each element made, so that other builders can look it up. The group is kept by
 * calling commit.
 */
#include <kf0/Element.hpp>

#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

#include "Internal.hpp"

namespace kf::zero {

ModelElement::Builder::Builder(Model const& model, std::size_t bits) : m_model(model), m_given(bits) {}

ModelElement::Builder::Builder(std::size_t bits) : m_given(bits) {}

ModelElement::Builder::~Builder() = default;

// A builder without a model can create only after addBuilder has given it one.
ModelElement ModelElement::Builder::create(boost::uuids::uuid const& uuid) {
    if (!m_model) {
        detail::raise(keys::messages::CannotCreateWithoutModel);
    }
    return doCreate(false, uuid);
}

void ModelElement::Builder::setOrAdd(meta::Property const& property, Value const& /*value*/) {
    detail::refuseProperty(property, getMetaClass());
}

// The qualified call skips overrides and ends in the base refusal; the child stays with the
// caller.
void ModelElement::Builder::setOrAdd(meta::Property const& property, std::unique_ptr<Builder>& /*child*/) {
    Builder::setOrAdd(property, Value());
}

namespace {

Transaction openCreation(Model const& model) {
    if (!model) {
        detail::raise(keys::messages::CannotCreateWithoutModel);
    }
    return model.getImpl()->beginChange(false);
}

}  // namespace

ModelElement::Builder::Orchestrator::Orchestrator(Builder& top)
    : m_model(top.getModel().getImpl()), m_transaction(openCreation(top.getModel())) {
    addBuilder(top);
}

ModelElement::Builder::Orchestrator::~Orchestrator() {
    // The builders are held as plain pointers and written to here, so each must outlive the
    // orchestrator.
    for (Builder* builder : m_builders) {
        builder->m_orchestrator = nullptr;
    }
}

ModelElement ModelElement::Builder::Orchestrator::getCreatedElement(Builder const& builder) const {
    // An element not made yet gives an empty handle.
    for (auto const& [made, element] : m_created) {
        if (made == &builder) {
            return element;
        }
    }
    return {};
}

void ModelElement::Builder::Orchestrator::setCreatedElement(Builder const& builder, ModelElement const& element) {
    m_created.emplace_back(&builder, element);
}

void ModelElement::Builder::Orchestrator::addBuilder(Builder& child) {
    if (!child.m_model) {
        child.m_model = Model(m_model);
    } else if (child.m_model.getImpl() != m_model) {
        // Refused before the child is made: it would live in the other model.
        detail::raise(keys::messages::CannotCreateCrossModelAssociation);
    }
    child.m_orchestrator = this;
    m_builders.push_back(&child);
}

void ModelElement::Builder::Orchestrator::commit() {
    m_transaction.commit(boost::none);
}

}  // namespace kf::zero
