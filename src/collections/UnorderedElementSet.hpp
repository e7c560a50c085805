#pragma once

#include <unordered_set>
#include <utility>
#include <vector>

#include "collections/ElementHash.hpp"
#include "collections/GenericGate.hpp"
#include "collections/TypedReferenceCollectionWithProxies.hpp"

namespace kf::zero {

template <class Collection>
class WrapperInterface;

// The duplicate-free, unordered collection of elements of class T that one
// property of one owner holds. Elements are found by the hash of their UUID
// and compared by identity; proxies wait in the proxy table.
template <class T>
class UnorderedElementSet : public TypedReferenceCollectionWithProxies<T, std::unordered_set<T, ElementHash, ElementEqual>> {
    using Super = TypedReferenceCollectionWithProxies<T, std::unordered_set<T, ElementHash, ElementEqual>>;
    using Operation = AbstractOwnedCollection::Operation;

public:
    using Container = std::unordered_set<T, ElementHash, ElementEqual>;
    using iterator = typename Container::const_iterator;

    // `owner` is null for a change snapshot; `opposite` is null when the
    // property has none (as for every set the factories make).
    UnorderedElementSet(ModelElement::Impl* owner, meta::Property property, meta::Property::Impl* opposite = nullptr)
        : Super(owner, std::move(property), opposite) {
        this->genericInterface = new WrapperInterface<UnorderedElementSet>(*this);
    }

    iterator begin() const noexcept { return this->elements.begin(); }
    iterator end() const noexcept { return this->elements.end(); }
    std::size_t size() const noexcept { return this->elements.size(); }
    iterator find(T const& element) const { return this->elements.find(element); }

    // Adds a live element with the model check and its bookkeeping; a proxy
    // goes to the proxy table. True only when the element entered the set.
    std::pair<iterator, bool> insert(T const& element) {
        if (!element) {
            return {end(), false};
        }
        this->checkCompatibleModel(element);
        if (element.getImpl()->isProxy()) {
            this->addProxy(element);
            return {end(), false};
        }
        if (auto found = this->elements.find(element); found != end()) {
            return {found, false};
        }
        Operation operation(*this);
        this->modifying();
        auto inserted = this->elements.insert(element).first;
        this->attach(element.getImpl());
        operation.commit();
        return {inserted, true};
    }

    // Removes the element at the position and detaches it.
    iterator erase(iterator position) {
        Operation operation(*this);
        this->modifying();
        this->detach(position->getImpl(), this->isComposite());
        auto next = this->elements.erase(position);
        operation.commit();
        return next;
    }

    // Removes [first, last), detaching every element before any leaves.
    void erase(iterator first, iterator last) {
        Operation operation(*this);
        this->modifying();
        bool const composite = this->isComposite();
        for (auto it = first; it != last; ++it) {
            this->detach(it->getImpl(), composite);
        }
        this->elements.erase(first, last);
        operation.commit();
    }

    std::vector<ModelElement> getAllValues() const override {
        return std::vector<ModelElement>(this->elements.begin(), this->elements.end());
    }

    void basicAdd(ModelElement const& element) override {
        Operation operation(*this);
        this->modifying();
        this->elements.insert(this->handle(element));
        operation.commit();
    }

    void basicRemove(ModelElement const& element) override {
        Operation operation(*this);
        this->modifying();
        this->elements.erase(this->handle(element));
        operation.commit();
    }

    bool resolveAdd(ModelElement const& element) override { return this->elements.insert(this->handle(element)).second; }

    friend class WrapperInterface<UnorderedElementSet>;
};

// The type-erased face of an unordered set.
template <class T>
class WrapperInterface<UnorderedElementSet<T>> : public GenericCollectionInterface {
public:
    explicit WrapperInterface(UnorderedElementSet<T>& set_) noexcept : set(&set_) {}

    unsigned long genericSize() const override { return set->size(); }

    void genericAdd(ModelElement const& element) override {
        if (auto typed = detail::admit<T>(element, true)) {
            set->insert(*typed);
        }
    }

    void genericRemove(ModelElement const& element) override {
        detail::removeAdmitted<T>(*set, element, [this](T const& typed) { return set->find(typed); });
    }

    void genericClear() override { detail::clearWithProxies(*set); }

    void genericBasicClear() override { set->basicClear(); }

    bool genericContains(ModelElement const& element) const override {
        auto typed = detail::admit<T>(element, false);
        return typed && set->find(*typed) != set->end();
    }

    UnorderedElementSet<T>* set;
};

}  // namespace kf::zero
