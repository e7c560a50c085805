#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collections/GenericGate.hpp"
#include "collections/ProxyIdHash.hpp"
#include "collections/TypedReferenceCollection.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace kf::zero {

// The layer of reference collections that keeps proxies apart from the
// loaded elements, in a table keyed by their proxy ids, until resolution
// moves them into the container.
template <class T, class Container>
class TypedReferenceCollectionWithProxies : public TypedReferenceCollection<T, Container> {
    using Super = TypedReferenceCollection<T, Container>;
    using Operation = AbstractOwnedCollection::Operation;

public:
    using ProxyTable = std::unordered_map<ProxyId, T>;

    using Super::Super;

    // Records a proxy under its id, inside one operation; an id already held
    // keeps its element. A proxy of another model is refused when the
    // property forbids associations across models. Input without an id is
    // ignored.
    void addProxy(T const& given) {
        T const proxy = given;  // it may stand in this very table
        boost::optional<ProxyId> id = proxy.getImpl() ? proxy.getImpl()->getProxyId() : boost::none;
        if (!id) {
            return;
        }
        meta::Property const& property = this->collectionProperty;
        if (property.getImpl() && property->getIsCrossModelRestricted() && id->otherModel) {
            reportException(kf0::messages::CannotCreateCrossModelAssociation());
        }
        if (!proxies) {
            proxies = std::make_unique<ProxyTable>();
        }
        Operation operation(*this);
        this->modifying();
        proxies->try_emplace(std::move(*id), proxy);
        operation.commit();
    }

    // Drops the entry whose key equals the proxy's id, inside one operation.
    void removeProxy(T const& proxy) {
        boost::optional<ProxyId> id = proxy.getImpl() ? proxy.getImpl()->getProxyId() : boost::none;
        if (!proxies || !id) {
            return;
        }
        Operation operation(*this);
        this->modifying();
        proxies->erase(*id);
        operation.commit();
    }

    // The loaded elements, then the recorded proxies; nothing is resolved.
    std::vector<ModelElement> getAllValuesAndProxies() const override {
        std::vector<ModelElement> result = this->getAllValues();
        if (proxies) {
            result.reserve(result.size() + proxies->size());
            for (auto const& entry : *proxies) {
                result.emplace_back(entry.second);
            }
        }
        return result;
    }

    void basicAddWithProxy(ModelElement const& element) override {
        if (!element.getImpl()) {
            return;
        }
        if (element.getImpl()->isProxy()) {
            addProxy(this->handle(element));
        } else {
            this->basicAdd(element);
        }
    }

    // Replaces container and proxy table by copies of the other's. Both
    // copies are made first, so a failure leaves both as they were.
    void basicCopyValues(ReferenceCollection const& other) override {
        auto const* source = static_cast<TypedReferenceCollectionWithProxies const*>(this->copySource(other));
        if (!source) {
            return;
        }
        Container copy(source->elements);
        std::unique_ptr<ProxyTable> table = source->proxies ? std::make_unique<ProxyTable>(*source->proxies) : nullptr;
        Operation operation(*this);
        this->modifying();
        this->elements.swap(copy);
        proxies.swap(table);
        operation.commit();
    }

    // Takes container and proxy table of the other, which is left empty;
    // allocates nothing.
    void basicTakeValues(ReferenceCollection& other) override {
        auto* source = const_cast<TypedReferenceCollectionWithProxies*>(
            static_cast<TypedReferenceCollectionWithProxies const*>(this->copySource(other)));
        if (!source) {
            return;
        }
        Operation operation(*this);
        this->modifying();
        this->elements = std::move(source->elements);
        source->elements.clear();
        proxies = std::move(source->proxies);
        operation.commit();
    }

    // --- resolution ---------------------------------------------------------
    // The walks go over a snapshot of the keys: the calls they make may
    // change the same table.

    // Resolves the proxies of elements of the owner's own model.
    void resolveLocal() override {
        for (ProxyId const& key : keys()) {
            T const proxy = entry(key);
            if (!proxy.getImpl()) {
                continue;
            }
            boost::optional<ProxyId> const id = proxy.getImpl()->getProxyId();
            if (!id || id->otherModel) {
                continue;
            }
            take(key, this->resolveProxy(proxy));
        }
    }

    // Resolves every proxy; needs an owner, and with an opposite takes an
    // element only when the owner already stands at its end.
    void resolveAll() override {
        if (!this->owner) {
            return;
        }
        for (ProxyId const& key : keys()) {
            T const proxy = entry(key);
            if (!proxy.getImpl()) {
                continue;
            }
            ModelElement const resolved = this->resolveProxy(proxy);
            if (resolved && !resolved.getImpl()->isProxy() && this->oppositeProperty &&
                !this->owner->_inverseContainsThis(resolved.getImpl(), meta::Property(this->oppositeProperty))) {
                continue;
            }
            take(key, resolved);
        }
    }

    // Swaps the element in for the proxy recorded under its persistent id and
    // ties it to the owner. The index has no meaning here.
    void replaceProxy(ModelElement const& element, unsigned long /*index*/) override {
        if (!proxies || !element.getImpl()) {
            return;
        }
        auto found = proxies->find(element.getImpl()->getPersistentProxyId(true));
        if (found == proxies->end() || !detail::conformsTo<T>(element) || !resolveAdd(element)) {
            return;
        }
        proxies->erase(found);
        this->attach(element.getImpl());
    }

    // Whether a recorded proxy stands, without resolving, for the element;
    // the first one that does is swapped for it.
    bool basicContainsProxyTo(ModelElement const& element) override {
        for (ProxyId const& key : keys()) {
            T const proxy = entry(key);
            if (!proxy.getImpl()) {
                continue;
            }
            ModelElement const peeked = this->peekResolveProxy(proxy);
            if (peeked.getImpl() == element.getImpl() && detail::conformsTo<T>(peeked) && resolveAdd(peeked)) {
                proxies->erase(key);
                return true;
            }
        }
        return false;
    }

    // Puts a resolved element into the container without an operation;
    // answers whether it went in.
    virtual bool resolveAdd(ModelElement const& element) = 0;

    // The proxy table; null until the first proxy arrives.
    std::unique_ptr<ProxyTable> proxies;

private:
    std::vector<ProxyId> keys() const {
        std::vector<ProxyId> result;
        if (proxies) {
            result.reserve(proxies->size());
            for (auto const& entry : *proxies) {
                result.push_back(entry.first);
            }
        }
        return result;
    }

    // The proxy recorded under the key, or an empty handle once it is gone.
    T entry(ProxyId const& key) const {
        auto found = proxies->find(key);
        return found == proxies->end() ? T() : found->second;
    }

    // Takes a live, loaded resolution of class T into the container and
    // drops the entry.
    void take(ProxyId const& key, ModelElement const& resolved) {
        if (resolved && !resolved.getImpl()->isProxy() && detail::conformsTo<T>(resolved) && resolveAdd(resolved)) {
            proxies->erase(key);
        }
    }
};

}  // namespace kf::zero
