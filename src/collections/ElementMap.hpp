#pragma once

#include <algorithm>
#include <functional>
#include <new>
#include <map>
#include <utility>
#include <vector>

#include "collections/GenericGate.hpp"
#include "collections/TypedReferenceCollectionWithProxies.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

namespace kf::zero {

// What `insert` does when another element holds the key.
enum class CollisionResolution : int { Fail = 0, KeepExisting = 1, ReplaceExisting = 2 };

namespace detail {

// The standard primitive type that describes keys of type K, shared by all
// maps with such keys: a counted copy taken once it is found.
template <class K>
meta::Type const& keyType() {
    return typed::cachedStandardType<K>();
}

}  // namespace detail

// The layer of keyed collections that holds the key function: given an
// element's implementation it answers a copy of the element's current key.
template <class K, class T, class Container>
class ReferenceAssociativeContainer : public TypedReferenceCollectionWithProxies<T, Container> {
    using Super = TypedReferenceCollectionWithProxies<T, Container>;
    using Operation = AbstractOwnedCollection::Operation;

public:
    using KeyFunction = std::function<K(typename T::Impl*)>;

    ReferenceAssociativeContainer(KeyFunction key, ModelElement::Impl* owner, meta::Property::Impl* property,
                                  meta::Property::Impl* opposite)
        : Super(owner, meta::Property(property), opposite), keyFunction(std::move(key)) {}

    KeyFunction const& getKeyFunction() const noexcept { return keyFunction; }

    // The elements in key order; proxies are neither listed nor resolved.
    std::vector<ModelElement> getAllValues() const override {
        std::vector<ModelElement> result;
        result.reserve(this->elements.size());
        for (auto const& entry : this->elements) {
            result.emplace_back(entry.second);
        }
        return result;
    }

    // Stores the element under its key unless the key is held; no bookkeeping.
    void basicAdd(ModelElement const& element) override {
        T hold = this->handle(element);  // the element may stand in this map
        K key = keyOf(hold);
        Operation operation(*this);
        this->modifying();
        this->elements.try_emplace(std::move(key), std::move(hold));
        operation.commit();
    }

    // Removes the element when its current key holds it; no bookkeeping.
    // Without memory for a copy of the key, the entry is found by a walk.
    void basicRemove(ModelElement const& element) override {
        ModelElement const hold(element);  // as in basicAdd
        Operation operation(*this);
        this->modifying();
        auto found = this->elements.end();
        try {
            found = this->elements.find(keyOf(hold));
        } catch (std::bad_alloc const&) {
            found = std::find_if(this->elements.begin(), this->elements.end(),
                                 [&](auto const& entry) { return entry.second.getImpl() == hold.getImpl(); });
        }
        if (found != this->elements.end() && found->second.getImpl() == hold.getImpl()) {
            this->elements.erase(found);
        }
        operation.commit();
    }

    bool resolveAdd(ModelElement const& element) override {
        T hold = this->handle(element);  // as in basicAdd
        K key = keyOf(hold);
        return this->elements.try_emplace(std::move(key), std::move(hold)).second;
    }

protected:
    K keyOf(ModelElement const& element) const {
        return keyFunction(static_cast<typename T::Impl*>(element.getImpl()));
    }

    KeyFunction keyFunction;
};

// A keyed map with its typed members and its generic interface.
template <class K, class T, class Container>
class ElementMapBase : public ReferenceAssociativeContainer<K, T, Container> {
    using Super = ReferenceAssociativeContainer<K, T, Container>;
    using Operation = AbstractOwnedCollection::Operation;

public:
    class MyGenericInterface;
    // Entries are read-only: an element is stored or removed only by the
    // map's checked operations.
    using iterator = typename Container::const_iterator;
    using const_iterator = typename Container::const_iterator;
    using KeyFunction = typename Super::KeyFunction;

    ElementMapBase(CollectionPrivateTag, KeyFunction key, ModelElement::Impl* owner, meta::Property::Impl* property,
                   meta::Property::Impl* opposite)
        : Super(std::move(key), owner, property, opposite) {
        this->genericInterface = new MyGenericInterface(*this);
    }

    const_iterator begin() const noexcept { return this->elements.begin(); }
    const_iterator end() const noexcept { return this->elements.end(); }
    std::size_t size() const noexcept { return this->elements.size(); }

    // The map itself, for callers that look up with their own key handling.
    Container const& getContainer() const noexcept { return this->elements; }

    // Stores a live element under its key, with the model check and its
    // bookkeeping; a proxy goes to the proxy table. When another element holds
    // the key the resolution decides. Each step at which a listener may run
    // is followed by a new lookup; an entry that a listener changed
    // meanwhile refuses the change (InvalidValue).
    void insert(T const& element, CollisionResolution resolution) {
        if (resolution != CollisionResolution::Fail && resolution != CollisionResolution::KeepExisting &&
            resolution != CollisionResolution::ReplaceExisting) {
            reportException(kf0::messages::InvalidValue());
        }
        if (!element) {
            return;
        }
        T const hold = element;  // the element may stand in this map
        this->checkCompatibleModel(hold);
        if (hold.getImpl()->isProxy()) {
            this->addProxy(hold);
            return;
        }
        K key = this->keyOf(hold);
        auto found = this->elements.find(key);
        if (found == this->elements.end()) {
            Transaction transaction = this->edit();
            Operation operation(*this);
            this->modifying();
            this->prepare(hold.getImpl());
            this->requireLive(hold.getImpl());
            if (!this->elements.try_emplace(std::move(key), hold).second) {
                reportException(kf0::messages::InvalidValue());
            }
            this->attach(hold.getImpl());
            this->requireLive(hold.getImpl());
            operation.commit();
            transaction.commit(boost::none);
            return;
        }
        if (found->second.getImpl() == hold.getImpl() || resolution == CollisionResolution::KeepExisting) {
            return;
        }
        if (resolution == CollisionResolution::Fail) {
            reportException(kf0::messages::UniquenessConstraint());
        }
        T const old = found->second;
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->prepare(hold.getImpl(), old.getImpl());
        this->requireLive(hold.getImpl());
        requireEntry(key, old);
        this->detach(old.getImpl(), this->isComposite());
        requireEntry(key, old)->second = hold;
        this->attach(hold.getImpl());
        this->requireLive(hold.getImpl());
        operation.commit();
        transaction.commit(boost::none);
    }

    // The element under the key, or a null handle; inserts nothing.
    T operator[](K const& key) const {
        auto found = this->elements.find(key);
        return found == this->elements.end() ? T() : found->second;
    }

    // The entry that holds the element under its current key, or the end.
    const_iterator findElement(T const& element) const { return findIn(element); }

    // Removes the entry with its bookkeeping; answers the following position.
    iterator erase(const_iterator position) {
        K const key = position->first;
        T const element = position->second;
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        locate(key, element);
        this->prepare(element.getImpl());
        this->detach(element.getImpl(), this->isComposite());
        auto next = this->elements.erase(locate(key, element));
        operation.commit();
        transaction.commit(boost::none);
        return next;
    }

    // Removes [first, last), detaching every element first, in key order.
    void erase(const_iterator first, const_iterator last) {
        std::vector<std::pair<K, T>> held(first, last);
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        for (auto const& [key, element] : held) {
            locate(key, element);
        }
        for (auto const& entry : held) {
            this->prepare(entry.second.getImpl());
        }
        bool const composite = this->isComposite();
        for (auto const& entry : held) {
            this->detach(entry.second.getImpl(), composite);
        }
        for (auto const& [key, element] : held) {
            locate(key, element);
        }
        for (auto const& [key, element] : held) {
            this->elements.erase(locate(key, element));
        }
        operation.commit();
        transaction.commit(boost::none);
    }

    // One value per key, in key order; none when the key type is unknown.
    std::vector<Value> getAllKeys() const {
        std::vector<Value> result;
        result.reserve(this->elements.size());
        meta::Type const& type = detail::keyType<K>();
        if (!type) {
            return result;
        }
        for (auto const& entry : this->elements) {
            result.push_back(typed::singleValue(type, entry.first));
        }
        return result;
    }

private:
    typename Container::iterator findIn(T const& element) const {
        auto found = this->elements.find(this->keyOf(element));
        return found != this->elements.end() && found->second.getImpl() == element.getImpl() ? found
                                                                                            : this->elements.end();
    }
    // After a listener may have run: the entry is found again, else the
    // change is refused (InvalidValue).
    typename Container::iterator requireFound(T const& element) const {
        auto found = findIn(element);
        if (found == this->elements.end()) {
            reportException(kf0::messages::InvalidValue());
        }
        return found;
    }
    // The entry found first under the key it had, which allocates nothing,
    // and only when a listener moved it under the element's current key.
    typename Container::iterator locate(K const& key, T const& element) const {
        auto found = this->elements.find(key);
        return found != this->elements.end() && found->second.getImpl() == element.getImpl() ? found
                                                                                            : requireFound(element);
    }
    typename Container::iterator requireEntry(K const& key, T const& element) const {
        auto found = this->elements.find(key);
        if (found == this->elements.end() || found->second.getImpl() != element.getImpl()) {
            reportException(kf0::messages::InvalidValue());
        }
        return found;
    }
};

// The type-erased face of a keyed map.
template <class K, class T, class Container>
class ElementMapBase<K, T, Container>::MyGenericInterface : public GenericMapInterface {
public:
    explicit MyGenericInterface(ElementMapBase& map_) noexcept : map(&map_) {}

    unsigned long genericSize() const override { return map->size(); }

    void genericAdd(ModelElement const& element) override {
        if (auto typed = detail::admit<T>(element, true)) {
            map->insert(*typed, CollisionResolution::Fail);
        }
    }

    void genericRemove(ModelElement const& element) override {
        detail::removeAdmitted<T>(*map, element, [this](T const& typed) { return map->findElement(typed); });
    }

    // Both clears detach every element and empty the proxy table.
    void genericClear() override { detail::clearWithProxies(*map); }

    void genericBasicClear() override { genericClear(); }

    bool genericContains(ModelElement const& element) const override {
        auto typed = detail::admit<T>(element, false);
        return typed && map->findElement(*typed) != map->end();
    }

    ModelElement genericGet(Value const& key) const override {
        return ModelElement((*map)[key.getValue<K>()]);
    }

    meta::Type getQualifierType() const override {
        meta::Property const& property = map->getCollectionProperty();
        if (property.getImpl() && property->getQualifiedBy().getImpl()) {
            return property->getQualifiedBy()->getType();
        }
        return detail::keyType<K>();
    }

    std::vector<Value> genericKeys() const override { return map->getAllKeys(); }

    ElementMapBase* map;
};

// The keyed map of elements of class T under keys of type K, in ascending
// key order.
template <class K, class T>
class ElementMap : public ElementMapBase<K, T, std::map<K, T>> {
    using Super = ElementMapBase<K, T, std::map<K, T>>;

public:
    ElementMap(CollectionPrivateTag tag, typename Super::KeyFunction key, ModelElement::Impl* owner,
               meta::Property::Impl* property, meta::Property::Impl* opposite)
        : Super(tag, std::move(key), owner, property, opposite) {}
};

}  // namespace kf::zero
