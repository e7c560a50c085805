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
        T const hold = element;  // the element may stand in this set
        this->checkCompatibleModel(hold);
        if (hold.getImpl()->isProxy()) {
            this->addProxy(hold);
            return {end(), false};
        }
        if (auto found = this->elements.find(hold); found != end()) {
            return {found, false};
        }
        Operation operation(*this);
        this->modifying();
        bool const entered = this->elements.insert(hold).second;
        this->attach(hold.getImpl());
        operation.commit();
        return {this->elements.find(hold), entered};
    }

    // Removes the element at the position and detaches it. The element is
    // found again after each step at which a listener may run; one that a
    // listener took out meanwhile is not touched again.
    iterator erase(iterator position) {
        T const element = *position;
        Operation operation(*this);
        this->modifying();
        if (this->elements.find(element) == end()) {
            operation.commit();
            return end();
        }
        this->detach(element.getImpl(), this->isComposite());
        auto next = end();
        if (auto found = this->elements.find(element); found != end()) {
            next = this->elements.erase(found);
        }
        operation.commit();
        return next;
    }

    // Removes [first, last), detaching every element before any leaves.
    void erase(iterator first, iterator last) {
        std::vector<T> const held(first, last);
        Operation operation(*this);
        this->modifying();
        bool const composite = this->isComposite();
        for (T const& element : held) {
            if (this->elements.find(element) != end()) {
                this->detach(element.getImpl(), composite);
            }
        }
        for (T const& element : held) {
            this->elements.erase(element);
        }
        operation.commit();
    }

    std::vector<ModelElement> getAllValues() const override {
        return std::vector<ModelElement>(this->elements.begin(), this->elements.end());
    }

    void basicAdd(ModelElement const& element) override {
        T const hold = this->handle(element);  // as in insert
        Operation operation(*this);
        this->modifying();
        this->elements.insert(hold);
        operation.commit();
    }

    void basicRemove(ModelElement const& element) override {
        T const hold = this->handle(element);  // as in insert
        Operation operation(*this);
        this->modifying();
        this->elements.erase(hold);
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
