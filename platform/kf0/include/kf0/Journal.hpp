#pragma once

#include <cstdint>

namespace kf::zero {

class AbstractOwnedCollection;
class ElementImpl;
struct ChangeSet;

namespace meta {
class Property;
}

// One framework event, delivered synchronously to the model's listeners.
struct ModelEvent {
    enum Kind {
        TransactionBegun,
        TransactionCommitted,
        TransactionAbandoned,
        OperationBegun,
        OperationModifying,
        OperationCommitted,
        OperationEndedUncommitted,
        ElementCreated,
        ElementModifying,
        ElementDestroyed,
        ContainerSet,
    };

    Kind kind;
    // The element concerned: the collection's owner for the operation
    // events, the contained element for ContainerSet.
    ElementImpl const* element = nullptr;
    AbstractOwnedCollection const* collection = nullptr;
    // ElementModifying: the 1-based property index; transaction events: the
    // nesting depth (1 for the outermost).
    std::uint32_t index = 0;
    // ContainerSet: the new container (null when released) and the feature.
    ElementImpl const* container = nullptr;
    meta::Property const* feature = nullptr;
    // TransactionCommitted of the outermost transaction: what it changed.
    ChangeSet const* changes = nullptr;
};

// Receives every event of a model. A listener may throw: the exception
// reaches whoever caused the event.
class ModelListener {
public:
    virtual ~ModelListener() = default;
    virtual void onEvent(ModelEvent const& event) = 0;
};

}  // namespace kf::zero
