#pragma once

// The element-collection kinds of properties: Sequence, Map and References.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include <boost/optional.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

#include "collections/ElementMap.hpp"
#include "collections/ElementSequence.hpp"
#include "model/pattern/DescriptorBase.hpp"
#include "model/pattern/MetaSource.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/QueryTerms.hpp"
#include "runtime/Raise.hpp"

namespace dashboard::model {

// --- element collections -------------------------------------------------------------

// The collection `Collection` of elements of class C that the owner holds
// for the property: a containment sequence, a keyed map or a reference
// sequence with an opposite.
template <class Self, auto Member, class C, class CollectionType>
struct ElementCollectionKind : DescriptorBase<Member> {
    static constexpr bool elementValued = true;
    static constexpr int hookGroup = 1;
    using Child = C;
    using Collection = CollectionType;
    using Field = std::unique_ptr<Collection>;
    // A snapshot is null when the collection was empty.
    using Snapshot = std::unique_ptr<Collection>;
    template <class A>
    using Term = kf::zero::query::ConstrainableRelationWithAttachment<C, A>;
    static constexpr bool singleInBuilder = false;

    static Field initial(ModelElement::Impl* owner) { return Self::make(owner); }
    template <class Given>
    static Field built(ModelElement::Impl* owner, Given const&, bool) {
        return Self::make(owner);
    }

    // Refused on a proxy, also for reading.
    template <class E>
    static Collection& get(E const& e) {
        if (e.isProxy()) {
            kf::zero::reportException(kf0::messages::CannotModifyProxy());
        }
        return *e.template field<Self>();
    }

    template <class E>
    static bool has(E const& e) {
        auto const& field = e.template field<Self>();
        return field && !field->empty();
    }
    template <class E>
    static kf::zero::Value reflect(E const& e, Tag tag) {
        Collection& collection = *e.template field<Self>();
        if (resolves(tag)) {
            collection.resolveAll();
        }
        return kf::zero::makeCollectionValue(Self::property(), collection);
    }

    template <class E>
    static bool inverseAdd(E& e, ModelElement const& element) {
        e.notifyModifying(Self::index());
        ModelElement::Impl::_basicAdd(*e.template field<Self>(), element);
        return true;
    }
    template <class E>
    static bool inverseRemove(E& e, ModelElement const& element) {
        ModelElement::Impl::_basicRemove(*e.template field<Self>(), element);
        return true;
    }
    template <class E>
    static void invalidate(E& e, ModelElement::Impl::Callback hook, int group) {
        if (group == hookGroup) {
            hook(&e, e.template field<Self>().get());
        }
    }
    template <class E>
    static void basicDisassociateAll(E& e) {
        ModelElement::Impl::_basicClear(*e.template field<Self>());
    }

    template <class E>
    static void snapshot(E const& e, Snapshot& old) {
        auto const& field = e.template field<Self>();
        if (!field->empty()) {
            old = Self::make(nullptr);
            ModelElement::Impl::_basicCopyValues(*old, field.get());
        }
    }
    // The snapshot of a collection that lets go of its contents next.
    template <class E>
    static void take(E& e, Snapshot& old) {
        auto& field = e.template field<Self>();
        if (!field->empty()) {
            old = Self::make(nullptr);
            old->basicTakeValues(*field);
        }
    }
    template <class E>
    static void restore(E& e, Snapshot const& old) {
        ModelElement::Impl::_basicCopyValues(*e.template field<Self>(), old.get());
    }
    template <class E>
    static void restoreTaking(E& e, Snapshot& old) {
        if (old) {
            e.template field<Self>()->basicTakeValues(*old);
        } else {
            ModelElement::Impl::_basicClear(*e.template field<Self>());
        }
    }
    // Unchanged when both are empty, or both hold one and the same entry (a
    // map's entry compares its key as well); longer contents keep their bit.
    template <class E>
    static bool unchanged(E const& e, Snapshot const& old) {
        Collection& now = *e.template field<Self>();
        if (!old) {
            return now.empty();
        }
        if (old->size() != 1 || now.size() != 1) {
            return false;
        }
        return *old->begin() == *now.begin();
    }
    static kf::zero::Value oldValue(Snapshot& old) {
        if (!old) {
            old = Self::make(nullptr);
        }
        return kf::zero::makeCollectionValue(Self::property(), *old);
    }

protected:
    // Destroys every loaded element of a containment (proxies stay), then
    // empties it. A sequence is walked by position, which stays safe whatever
    // a listener does to it meanwhile; a map through a copy, unless nobody
    // sees the destruction.
    template <class E>
    static void destroyContents(E& e, bool flag, bool keepProxies) {
        Collection& collection = *e.template field<Self>();
        kf::zero::Model::Impl* model = e.getModelImpl();
        if (model) {
            model->expectRemovals(collection.size() + 1);  // the children, then their container
        }
        auto destroy = [&](ModelElement::Impl* child) {
            if (child && !child->isProxy()) {  // a slot let go below holds none
                child->destroyRecursively(flag, false, keepProxies);
            }
        };
        if constexpr (std::is_same_v<Collection, kf::zero::ElementSequence<C>>) {
            auto slot = [&](std::size_t i) { return (collection.begin() + static_cast<std::ptrdiff_t>(i)).slot(); };
            // Where nobody sees the destruction (the model's rule), each
            // destroyed child is let go at once, while it is at hand.
            bool const release = model && !model->isSeen();
            constexpr std::size_t ahead = 4;  // children fetched ahead
            for (std::size_t i = 0; i < collection.size(); ++i) {
                if (i + ahead < collection.size()) {
                    __builtin_prefetch(slot(i + ahead)->getImpl(), 1);
                }
                ModelElement::Impl* child = slot(i)->getImpl();
                destroy(child);
                if (release && i < collection.size() && slot(i)->getImpl() == child) {
                    collection.basicRelease(i);
                }
            }
        } else if (model && !model->isSeen()) {
            // Nobody can change the map meanwhile: it is walked in place, and
            // the destruction allocates nothing.
            for (auto const& entry : collection) {
                destroy(entry.second.getImpl());
            }
        } else {
            for (ModelElement const& child : collection.getAllValuesAndProxies()) {
                destroy(child.getImpl());
            }
        }
        ModelElement::Impl::_basicClear(collection);
    }
};

// A containment collection: its children are given as builders, created in
// the owner's creation, and die with the owner.
template <class Self, auto Member, class C, class CollectionType>
struct ContainmentCollectionKind : ElementCollectionKind<Self, Member, C, CollectionType> {
    using Common = ElementCollectionKind<Self, Member, C, CollectionType>;
    using Given = std::vector<std::unique_ptr<Builder>>;

    template <class E>
    static C createInto(E& e, ModelElement::Builder& builder, boost::uuids::uuid const& uuid) {
        C const child = handleOf<C>(builder.create(uuid));
        Self::place(Self::get(e), child);
        return child;
    }
    template <class E>
    static void destroy(E& e, bool flag, bool keepProxies) {
        Common::destroyContents(e, flag, keepProxies);
    }
    template <class E, class Values>
    static void cascade(E& e, Values const& values) {
        if (!values.builder().isGiven(Self::index())) {
            return;
        }
        auto const& children = values.template stored<Self>();
        Self::reserve(*e.template field<Self>(), children.size());
        for (auto const& child : children) {
            Self::place(*e.template field<Self>(), handleOf<C>(values.createChild(*child)));
        }
    }

    template <class ChildBuilder>
        requires std::is_base_of_v<C, typename ChildBuilder::Element>
    static void give(Given& given, std::unique_ptr<ChildBuilder> child) {
        given.push_back(std::move(child));
    }
    static bool takeChild(Given& given, std::unique_ptr<Builder>& child) {
        given.push_back(std::move(child));
        return true;
    }
};

// An ordered sequence of contained children of class C.
template <auto Member, class C>
struct Sequence : ContainmentCollectionKind<Sequence<Member, C>, Member, C, kf::zero::ElementSequence<C>> {
    static constexpr Kind kind = Kind::Sequence;
    using Collection = kf::zero::ElementSequence<C>;

    static std::unique_ptr<Collection> make(ModelElement::Impl* owner) {
        kf::zero::meta::Property const& p = Sequence::property();
        return std::make_unique<Collection>(owner, p->getIsUnique(), p.getImpl(), nullptr);
    }
    static void place(Collection& sequence, C const& child) { sequence.push_back(child); }
    static void reserve(Collection& sequence, std::size_t more) { sequence.reserve(sequence.size() + more); }
};

// Contained children of class C keyed by `KeyOf` (the getter of their key
// property) in a map over keys of type K. Reading it resolves its proxies
// first, unless resolutions are under way.
template <auto Member, class K, class C, auto KeyOf>
struct Map : ContainmentCollectionKind<Map<Member, K, C, KeyOf>, Member, C, kf::zero::ElementMap<K, C>> {
    using Common = ContainmentCollectionKind<Map<Member, K, C, KeyOf>, Member, C, kf::zero::ElementMap<K, C>>;
    static constexpr Kind kind = Kind::Map;
    using KeyType = K;
    using Collection = kf::zero::ElementMap<K, C>;

    static std::unique_ptr<Collection> make(ModelElement::Impl* owner) {
        return std::make_unique<Collection>(CollectionTagSource::get(), KeyOf, owner, Map::property().getImpl(),
                                            nullptr);
    }
    static void place(Collection& map, C const& child) { map.insert(child, kf::zero::CollisionResolution::Fail); }
    static void reserve(Collection&, std::size_t) {}

    template <class E>
    static Collection& get(E const& e) {
        Collection& map = Common::get(e);
        kf::zero::Model::Impl* model = e.getModelImpl();
        if (model && model->getProxyResolutionCount() < 1) {
            map.resolveAll();
        }
        return map;
    }
};

// An ordered, unique sequence of elements of class C that are referred to,
// not contained, whose far ends list the owner through the property's
// opposite: adding or removing on one side does the same on the other, and
// destroying either end takes it out of the other's sequence.
template <auto Member, class C>
struct References : ElementCollectionKind<References<Member, C>, Member, C, kf::zero::ElementSequence<C>> {
    using Common = ElementCollectionKind<References<Member, C>, Member, C, kf::zero::ElementSequence<C>>;
    static constexpr Kind kind = Kind::References;
    using Collection = kf::zero::ElementSequence<C>;
    using Given = std::vector<C>;

    static kf::zero::meta::Property const& opposite() { return References::property()->getOpposite(); }

    static std::unique_ptr<Collection> make(ModelElement::Impl* owner) {
        return std::make_unique<Collection>(owner, true, References::property().getImpl(), opposite().getImpl());
    }

    // The far end records the owner. A listener that destroys either end
    // meanwhile refuses the edit (InvalidValue), whose transaction then puts
    // both ends back.
    template <class E>
    static bool inverseAdd(E& e, ModelElement const& element) {
        Common::inverseAdd(e, element);
        if (!e.isAlive() || !element.getImpl()->isAlive()) {
            kf::zero::reportException(kf0::messages::InvalidValue());
        }
        return true;
    }
    template <class E>
    static bool inverseContainsProxyTo(E const& e, ModelElement const& element, bool& result) {
        result = ModelElement::Impl::_basicContainsProxyTo(*e.template field<References>(), element);
        return true;
    }
    // The far ends let go of the owner, then the sequence is emptied. Each
    // slot is read again by index once its far end is told, as a listener
    // may change the sequence meanwhile; when it did, the walk starts over
    // (telling a far end that let go already changes nothing).
    template <class E>
    static void disassociateIncoming(E& e) {
        Collection& sequence = *e.template field<References>();
        for (std::size_t i = 0; i < sequence.size();) {
            C const element = *(sequence.begin() + static_cast<std::ptrdiff_t>(i));
            ModelElement::Impl* const far = element.getImpl();
            if (!far->isProxy()) {
                e._inverseRemoveThis(far, opposite());
            }
            i = i < sequence.size() && (*(sequence.begin() + static_cast<std::ptrdiff_t>(i)).slot()).getImpl() == far
                    ? i + 1
                    : 0;
        }
        ModelElement::Impl::_basicClear(sequence);
    }
    // Far ends in other models get a proxy of the owner in its place.
    template <class E>
    static void convertReferencesToProxies(E& e, bool flag, boost::optional<kf::zero::ProxyId>& id) {
        Collection& sequence = *e.template field<References>();
        if (flag) {
            for (ModelElement const& element : sequence.getAllValuesAndProxies()) {
                ModelElement::Impl* far = element.getImpl();
                if (far->isAlive() && !far->isProxy() && far->getModelImpl() != e.getModelImpl()) {
                    if (!id) {
                        id = e.getPersistentProxyId(false);
                    }
                    e._convertToProxy(far, opposite(), *id);
                }
            }
        }
        ModelElement::Impl::_basicClear(sequence);
    }

    // Given to a builder, the elements are appended once the owner exists.
    template <class E>
    static void complete(E& e, Given const& given, bool isGiven) {
        if (isGiven) {
            Collection& sequence = *e.template field<References>();
            sequence.reserve(sequence.size() + given.size());
            for (C const& element : given) {
                sequence.push_back(element);
            }
        }
    }

    static void give(Given& given, C const& element) { given.push_back(element); }
    static bool takeValue(Given& given, kf::zero::Value const& value) {
        given.push_back(value.getValue<C>());
        return true;
    }
};

}  // namespace dashboard::model
