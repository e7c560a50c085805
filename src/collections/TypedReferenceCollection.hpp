#pragma once

#include <typeinfo>
#include <utility>

#include <kf0/Collections.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace kf::zero {

// The typed base of reference collections: element class T held in a
// container of counted handles.
template <class T, class Container>
class TypedReferenceCollection : public ReferenceCollection {
public:
    using ReferenceCollection::ReferenceCollection;

    meta::Type getCollectionType() const override { return meta::Type(T::metaClass()); }

    bool empty() const override { return elements.empty(); }

    // Announces `modifying` and releases every element; opens no operation
    // and tells no element.
    void basicClear() override {
        this->modifying();
        elements.clear();
    }

    // Replaces the content by a copy of the other collection's, proxies
    // included, without bookkeeping. The other collection must be of the same
    // concrete class; a copy into itself changes nothing, and a failure while
    // copying leaves the content as it was.
    void basicCopyValues(ReferenceCollection const& other) override {
        if (auto const* source = copySource(other)) {
            Container copy(source->elements);
            Operation operation(*this);
            this->modifying();
            elements.swap(copy);
            operation.commit();
        }
    }

    // Takes the other collection's content, which it is left without;
    // allocates nothing.
    void basicTakeValues(ReferenceCollection& other) override {
        if (auto const* source = copySource(other)) {
            Operation operation(*this);
            this->modifying();
            elements = std::move(source->elements);
            source->elements.clear();
            operation.commit();
        }
    }

protected:
    // The other collection as a source of a raw copy: null for this very
    // collection (nothing to do); one of another concrete class is refused.
    TypedReferenceCollection const* copySource(ReferenceCollection const& other) const {
        if (&other == this) {
            return nullptr;
        }
        if (typeid(other) != typeid(*this)) {
            reportException(kf0::messages::InvalidValue());
        }
        return static_cast<TypedReferenceCollection const*>(&other);
    }

    static T handle(ModelElement const& element) { return T(static_cast<typename T::Impl*>(element.getImpl())); }

    // A checked edit records what it changes and makes its room before its
    // first change (`prepare`), after which only a listener can refuse a
    // step: by the model's rule it runs in a transaction of its own when a
    // listener sees it, and then a refused step undoes the edit as a whole,
    // both ends of an opposite or a child and its containers alike.
    Transaction edit() const {
        if (this->owner) {
            if (Model::Impl* model = this->owner->getModelImpl()) {
                return model->beginChange(true);
            }
        }
        return Transaction();
    }

    // Records, unannounced, the owner's property and what tying each element
    // to the owner or untying it will change: the element's container and
    // its old container's collection, or the far end's collection, where
    // room for one more is made. The edit's steps then find their records
    // and allocate nothing for them.
    template <class... Elements>
    void prepare(Elements*... elements) const {
        if (!this->owner) {
            return;
        }
        Model::Impl* model = this->owner->getModelImpl();
        if (!model) {
            return;
        }
        if (this->collectionProperty.getImpl()) {
            model->track(this->owner, this->collectionProperty->getPropertyIndex());
        }
        (prepareTie(*model, elements), ...);
    }
    void prepareTie(Model::Impl& model, ModelElement::Impl* element) const {
        if (!element || element->isProxy()) {
            return;
        }
        if (this->oppositeProperty) {
            meta::Property const opposite(this->oppositeProperty);
            model.track(element, opposite->getPropertyIndex());
            Value const far = element->getPropertyValue(opposite, ModelElement::Impl::ReflectionPrivateTag::IN_MEMORY_ONLY);
            if (auto* collection = dynamic_cast<ReferenceCollection*>(collectionOf(far))) {
                collection->basicReserve(1);
            }
        } else if (this->isComposite()) {
            model.trackContainer(element);
            ModelElement::Impl* old = element->basicContainer();
            if (old && !element->isContainedBy(this->owner, this->collectionProperty)) {
                model.track(old, element->containmentFeature()->getPropertyIndex());
            }
        }
    }

    // Raises InvalidValue when a listener destroyed the element or the owner
    // while it was told of the change: neither takes a dead element.
    void requireLive(ModelElement::Impl const* element) const {
        if (!element->isAlive() || (this->owner && !this->owner->isAlive())) {
            reportException(kf0::messages::InvalidValue());
        }
    }

    // Ties a stored element to the owner: its opposite end lists the owner,
    // or the owner becomes its container. Without an owner (a snapshot)
    // there is nothing to tie it to.
    void attach(ModelElement::Impl* element) {
        if (!this->owner) {
            return;
        }
        if (this->oppositeProperty) {
            this->owner->_inverseAddThis(element, meta::Property(this->oppositeProperty), false);
        } else if (this->isComposite()) {
            this->owner->_setContainedByThis(element, this->collectionProperty);
        }
    }

    // Unties an element from the owner: through the opposite, else from its
    // container when `composite`.
    void detach(ModelElement::Impl* element, bool composite) {
        if (!this->owner) {
            return;
        }
        if (this->oppositeProperty) {
            element->inverseRemove(ModelElement(this->owner), meta::Property(this->oppositeProperty));
        } else if (composite) {
            ModelElement::Impl::_basicSetUncontained(element);
        }
    }

    // Lookups declared const may store a proxy's resolution in its place.
    mutable Container elements;
};

}  // namespace kf::zero
