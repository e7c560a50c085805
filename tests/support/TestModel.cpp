/*
 * Builds a small metamodel at run time and supplies the behavior of its elements. meta() makes the
 * meta objects once; the collections of Holder and Peer are bound to them, and the reflective
 * methods compare an incoming property with them to pick a collection. Holder and Peer refer to
 * each other through an opposite pair, and Holder keeps Keyed elements in two maps, so changing a
 * key has to move the element within its map. Property indexes tie the parts together: build(),
 * notifyModifying, collectionAt and the snapshots must use the same numbers.
 */
#include "TestModel.hpp"

#include <map>

#include <kf0/Collections.hpp>
#include <kf0/MetaRegistry.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace testmodel {

namespace {

using namespace kf::zero::meta;

// Makes a non-composite property with flags 1. It sets no index; build() does that afterwards for
// Key and Code.
Property property(char16_t const* name, Class const& owner, Type const& type, char const* uuid) {
    Property p = AbstractMetaPackage::createProperty(name, 1, false, uuid);
    p->setOwningType(owner);
    p->setType(type);
    return p;
}

// The order of steps matters: a class has to exist before it serves as an owner or type, and a
// property before it serves as a qualifier.
MetaPackage build() {
    MetaPackage m;
    m.package = AbstractMetaPackage::createPackage(u"testmodel", u"test:/testmodel");
    m.base = AbstractMetaPackage::createClass(u"Base", "testmodel.Base", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    m.derived =
        AbstractMetaPackage::createClass(u"Derived", "testmodel.Derived", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca428");
    m.other = AbstractMetaPackage::createClass(u"Other", "testmodel.Other", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca429");
    for (Class const* c : {&m.base, &m.derived, &m.other}) {
        (*c)->setOwningPackage(m.package);
        (*c)->setSuperclass(kf::zero::ModelElement::metaClass());
    }
    // The loop above gave Derived the superclass ModelElement, like the other two classes; this
    // call puts Base in its place and so has to follow the loop.
    m.derived->setSuperclass(m.base);
    m.baseName = property(u"Name", m.base, internal::getPrimitiveTypeFromMetaRegistry(u"String"),
                          "1b4e28ba-2fa1-11d2-883f-0016d3cca430");
    m.baseWeight = property(u"Weight", m.base, internal::getPrimitiveTypeFromMetaRegistry(u"Real"),
                            "1b4e28ba-2fa1-11d2-883f-0016d3cca431");
    m.baseLink = property(u"Link", m.base, m.base, "1b4e28ba-2fa1-11d2-883f-0016d3cca432");
    m.derivedLink = property(u"Partner", m.derived, m.derived, "1b4e28ba-2fa1-11d2-883f-0016d3cca433");
    MetaRegistry::getInstance()->registerTypeNames(m.base, "testmodel::Base", "testmodel.Base", "");

    m.holder = AbstractMetaPackage::createClass(u"Holder", "testmodel.Holder", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca434");
    m.peer = AbstractMetaPackage::createClass(u"Peer", "testmodel.Peer", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca435");
    for (Class const* c : {&m.holder, &m.peer}) {
        (*c)->setOwningPackage(m.package);
        (*c)->setSuperclass(kf::zero::ModelElement::metaClass());
    }
    // Makes an ordered property with flags 2. Uniqueness is left to the caller, because Children
    // goes without it.
    auto many = [&](char16_t const* name, Class const& owner, Type const& type, bool composite, std::uint32_t index,
                    char const* uuid) {
        Property p = AbstractMetaPackage::createProperty(name, 2, composite, uuid);
        p->setOwningType(owner);
        p->setType(type);
        p->setIsOrdered(true);
        p->setUpper(-1);
        AbstractMetaPackage::setPropertyIndex(p, index);
        return p;
    };
    m.holderChildren = many(u"Children", m.holder, m.base, true, 1, "1b4e28ba-2fa1-11d2-883f-0016d3cca436");
    m.holderPeers = many(u"Peers", m.holder, m.peer, false, 2, "1b4e28ba-2fa1-11d2-883f-0016d3cca437");
    m.peerHolders = many(u"Holders", m.peer, m.holder, false, 1, "1b4e28ba-2fa1-11d2-883f-0016d3cca438");
    // Both ends of the opposite pair are unique, in line with the true that their sequences get as
    // second constructor argument, where children gets false.
    m.holderPeers->setIsUnique(true);
    m.peerHolders->setIsUnique(true);

    m.keyed = AbstractMetaPackage::createClass(u"Keyed", "testmodel.Keyed", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca439");
    m.keyed->setOwningPackage(m.package);
    m.keyed->setSuperclass(kf::zero::ModelElement::metaClass());
    m.keyedKey = property(u"Key", m.keyed, internal::getPrimitiveTypeFromMetaRegistry(u"String"),
                          "1b4e28ba-2fa1-11d2-883f-0016d3cca43a");
    m.keyedCode = property(u"Code", m.keyed, internal::getPrimitiveTypeFromMetaRegistry(u"StdString"),
                           "1b4e28ba-2fa1-11d2-883f-0016d3cca43b");
    // These are the numbers that setKey and setCode pass to rekey, so a change here must be made
    // there too.
    AbstractMetaPackage::setPropertyIndex(m.keyedKey, 1);
    AbstractMetaPackage::setPropertyIndex(m.keyedCode, 2);
    // Makes a composite map property of Holder over Keyed. Entries and Codes share the element
    // type and differ in the qualifier: the first is keyed by Key, a u16string, the second by
    // Code, a std::string.
    auto keyedBy = [&](char16_t const* name, Property const& qualifier, std::uint32_t index, char const* uuid) {
        Property p = AbstractMetaPackage::createProperty(name, 6, true, uuid);
        p->setOwningType(m.holder);
        p->setType(m.keyed);
        p->setUpper(-1);
        p->setQualifiedBy(qualifier);
        p->setIsQualificationUnique(true);
        AbstractMetaPackage::setPropertyIndex(p, index);
        return p;
    };
    m.holderEntries = keyedBy(u"Entries", m.keyedKey, 3, "1b4e28ba-2fa1-11d2-883f-0016d3cca43c");
    m.holderCodes = keyedBy(u"Codes", m.keyedCode, 4, "1b4e28ba-2fa1-11d2-883f-0016d3cca43d");

    // These three classifiers are taken from the library's meta-package, not made here.
    auto const* library = MetaPackageDashboard_datamodel::getInstance();
    m.context = library->metric_data_Context;
    m.valueType = library->metric_data_ValueType;
    m.resultStatus = library->metric_data_ResultStatus;
    return m;
}

// The tests make meta elements of their own as they go; the registry stays
// thawed for them.
kf::zero::Model::Thawer const thawedForTests = MetaRegistry::getInstance()->getFreezer().thaw();

}  // namespace

// Building on first use lets other units call this at any point and get the same instance.
// Collections keep raw pointers taken from these properties with getImpl(), so the instance has to
// outlive them.
MetaPackage const& meta() {
    static MetaPackage const instance = build();
    return instance;
}

Base::Base(Impl* impl) noexcept : ModelElement(impl) {}
Derived::Derived(Impl* impl) noexcept : Base(impl) {}
Other::Other(Impl* impl) noexcept : ModelElement(impl) {}

Base Base::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Base(new Impl(model, uuid));
}

// The term is built on the first call, as it needs meta().baseName. All callers share the one
// object by reference.
kf::zero::query::ConstrainableWithAttachment<std::u16string, kf::zero::query::MetaclassAttachment<Base>>& Base::name() {
    static kf::zero::query::ConstrainableWithAttachment<std::u16string, kf::zero::query::MetaclassAttachment<Base>> term(
        {}, meta().baseName);
    return term;
}

Holder::Holder(Impl* impl) noexcept : ModelElement(impl) {}
Peer::Peer(Impl* impl) noexcept : ModelElement(impl) {}

Holder Holder::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Holder(new Impl(model, uuid));
}

Peer Peer::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Peer(new Impl(model, uuid));
}

// Each collection gets this element and its own property. Only peers has an opposite property to
// name; the other three pass nullptr. The maps read an element's key through getKey or getCode.
Holder::Impl::Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid)
    : ModelElement::Impl(model, uuid),
      children(this, false, meta().holderChildren.getImpl(), nullptr),
      peers(this, true, meta().holderPeers.getImpl(), meta().peerHolders.getImpl()),
      entries(collectionTag(), &Keyed::Impl::getKey, this, meta().holderEntries.getImpl(), nullptr),
      codes(collectionTag(), &Keyed::Impl::getCode, this, meta().holderCodes.getImpl(), nullptr) {}

namespace {

struct TagSource : kf::zero::ModelElement::Impl {
    // Inside this struct the unqualified name finds the member inherited from ModelElement::Impl,
    // not the free collectionTag() of this namespace. That free function calls get(), so reaching
    // it from here would recurse without end.
    static kf::zero::CollectionPrivateTag get() { return collectionTag(); }
};

// The holder's map for a map property, or null.
template <class K>
kf::zero::ElementMap<K, Keyed>* mapOf(kf::zero::ModelElement::Impl* container, kf::zero::meta::Property const& feature);

template <>
kf::zero::ElementMap<std::u16string, Keyed>* mapOf(kf::zero::ModelElement::Impl* container,
                                                   kf::zero::meta::Property const& feature) {
    // The cast rests on the property test: an element contained through Entries has a Holder as
    // its container. An element held in Codes gets null here, so changing its Key moves nothing.
    return container && feature == meta().holderEntries ? &static_cast<Holder::Impl*>(container)->entries : nullptr;
}

template <>
kf::zero::ElementMap<std::string, Keyed>* mapOf(kf::zero::ModelElement::Impl* container,
                                                kf::zero::meta::Property const& feature) {
    return container && feature == meta().holderCodes ? &static_cast<Holder::Impl*>(container)->codes : nullptr;
}

// The key setter's steps: refuse a proxy, skip an unchanged value, refuse a
// key held in the containing map, and re-key the element there.
template <class K>
void rekey(Keyed::Impl& element, K& field, K const& value, std::uint32_t index) {
    // This comes before the check for an unchanged value, so a proxy is reported even when the
    // value is the same.
    if (element.isProxy()) {
        kf::zero::reportException(kf0::messages::CannotModifyProxy());
    }
    // Without this check, setting a contained element to the key it already has would find the
    // element itself in the map below and report a uniqueness violation.
    if (field == value) {
        return;
    }
    // Container and feature are fetched before the element leaves the map, because putting it back
    // needs both.
    kf::zero::meta::Property const feature = element.containmentFeature();
    kf::zero::ModelElement::Impl* container = element.basicContainer();
    auto* map = mapOf<K>(container, feature);
    // Looks for the new key before anything changes. With elements under "a" and "b", setting the
    // first to "b" finds the second and is reported; setting it to "c" finds nothing and goes on.
    if (map && (*map)[value].getImpl()) {
        kf::zero::reportException(kf0::messages::UniquenessConstraint());
    }
    // The map reads keys through the element's getter, so the element leaves while the field still
    // has the old key and returns once the field has the new one. Assigning the field while it is
    // in the map would leave it filed under a stale key.
    if (map) {
        element._inverseRemoveThis(container, feature);
    }
    // Announced before the assignment, while the field still has its old value.
    element.notifyModifying(index);
    field = value;
    if (map) {
        element._inverseAddThis(container, feature, true);
    }
}

}  // namespace

kf::zero::CollectionPrivateTag collectionTag() {
    return TagSource::get();
}

Keyed::Keyed(Impl* impl) noexcept : ModelElement(impl) {}

// Writes the fields directly and not through the setters: a new element is in no map yet, so there
// is nothing to re-key, and no modification is announced for the initial values.
Keyed Keyed::create(kf::zero::Model const& model, std::u16string key, std::string code) {
    Keyed k(new Impl(model, {}));
    k->key = std::move(key);
    k->code = std::move(code);
    return k;
}

void Keyed::Impl::setKey(std::u16string const& value) {
    rekey(*this, key, value, 1);
}

void Keyed::Impl::setCode(std::string const& value) {
    rekey(*this, code, value, 2);
}

kf::zero::Value Holder::Impl::getPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const {
    if (property == meta().holderChildren) {
        return kf::zero::makeCollectionValue(property, children);
    }
    if (property == meta().holderPeers) {
        return kf::zero::makeCollectionValue(property, peers);
    }
    if (property == meta().holderEntries) {
        return kf::zero::makeCollectionValue(property, entries);
    }
    if (property == meta().holderCodes) {
        return kf::zero::makeCollectionValue(property, codes);
    }
    // Children, Peers, Entries and Codes are answered above; other properties are left to the base
    // class.
    return ModelElement::Impl::getPropertyValue(property, tag);
}

// Here owner is the element to be added, not the holder that receives it. Children is not handled
// and goes to the base class.
void Holder::Impl::inverseAdd(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) {
    if (property == meta().holderPeers) {
        // The announcement precedes the change, so the collection still has its old contents at
        // that moment. Index 2 is the one build() gave to Peers.
        notifyModifying(2);
        _basicAdd(peers, owner);
        return;
    }
    if (property == meta().holderEntries || property == meta().holderCodes) {
        notifyModifying(property == meta().holderEntries ? 3 : 4);
        // The two maps are different types, since their key types differ. Casting one arm to the
        // common base gives the conditional a single reference type, and it still refers to the
        // live map, not a copy.
        _basicAdd(property == meta().holderEntries ? static_cast<kf::zero::ReferenceCollection&>(entries) : codes, owner);
        return;
    }
    ModelElement::Impl::inverseAdd(owner, property);
}

void Holder::Impl::inverseRemove(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) {
    if (property == meta().holderPeers) {
        _basicRemove(peers, owner);
        return;
    }
    if (property == meta().holderEntries || property == meta().holderCodes) {
        _basicRemove(property == meta().holderEntries ? static_cast<kf::zero::ReferenceCollection&>(entries) : codes,
                     owner);
        return;
    }
    ModelElement::Impl::inverseRemove(owner, property);
}

bool Holder::Impl::inverseContainsProxyTo(kf::zero::ModelElement const& owner,
                                          kf::zero::meta::Property const& property) const {
    if (property == meta().holderPeers) {
        return _basicContainsProxyTo(peers, owner);
    }
    return ModelElement::Impl::inverseContainsProxyTo(owner, property);
}

namespace {

// A destroyed end leaves the far ends of its opposite sequence, which is then
// emptied.
template <class T>
void leaveFarEnds(kf::zero::ModelElement::Impl& owner, kf::zero::ElementSequence<T>& sequence,
                  kf::zero::meta::Property const& opposite) {
    // The walk covers proxies as well, but only elements that are not proxies are asked to drop
    // the owner.
    for (kf::zero::ModelElement const& element : sequence.getAllValuesAndProxies()) {
        if (!element.getImpl()->isProxy()) {
            owner._inverseRemoveThis(element.getImpl(), opposite);
        }
    }
    // Comes last, because the loop needs the contents to know which far ends to visit. It also
    // drops the proxies that the loop passed over.
    kf::zero::ModelElement::Impl::_basicClear(sequence);
}

}  // namespace

namespace {

// The old contents of an element's collections, by property index.
struct CollectionSnapshot : kf::zero::ModelElement::Impl::Storage {
    using Storage::Storage;
    // Has an entry only for an index that was copied, so restoring leaves the other collections as
    // they are.
    std::map<std::uint32_t, std::unique_ptr<kf::zero::ReferenceCollection>> old;
};

// The count passed in is one more than the highest property index: 5 for Holder with indexes 1 to
// 4, and 2 for Peer with index 1.
template <class E>
std::unique_ptr<kf::zero::ModelElement::Impl::Storage> storageOf(E const& e, std::uint32_t count) {
    return std::make_unique<CollectionSnapshot>(e.getUuid(), e.getModel(), e.getMetaClass(), count);
}

template <class E>
void snapshotInto(E const& e, kf::zero::ModelElement::Impl::Storage& storage, std::uint32_t index) {
    // An index without a collection, such as 0, yields null and is skipped.
    if (kf::zero::ReferenceCollection* collection = e.collectionAt(index)) {
        std::unique_ptr<kf::zero::ReferenceCollection> copy = e.blankCollection(index);
        kf::zero::ModelElement::Impl::_basicCopyValues(*copy, collection);
        // The cast relies on the storage coming from createStorage, which makes a
        // CollectionSnapshot through storageOf. Copying the same index again replaces the earlier
        // copy.
        static_cast<CollectionSnapshot&>(storage).old[index] = std::move(copy);
    }
}

template <class E>
void restoreFrom(E& e, kf::zero::ModelElement::Impl::Storage const& storage) {
    // The indexes were stored by snapshotInto after collectionAt had answered for them, so the
    // lookup below does not yield null for the same element type. The values are copied, and the
    // snapshot keeps its own collections.
    for (auto const& [index, copy] : static_cast<CollectionSnapshot const&>(storage).old) {
        kf::zero::ModelElement::Impl::_basicCopyValues(*e.collectionAt(index), copy.get());
    }
}

}  // namespace

std::unique_ptr<kf::zero::ModelElement::Impl::Storage> Holder::Impl::createStorage() const {
    return storageOf(*this, 5);
}

void Holder::Impl::copyValue(Storage& storage, std::uint32_t index) const {
    snapshotInto(*this, storage, index);
}

void Holder::Impl::copyStateFromStorage(Storage const& storage) {
    restoreFrom(*this, storage);
}

// One lookup serves both the const copyValue and the restore that writes, hence the const_cast.
// The cases must match the indexes set in build().
kf::zero::ReferenceCollection* Holder::Impl::collectionAt(std::uint32_t index) const {
    auto* self = const_cast<Holder::Impl*>(this);
    switch (index) {
        case 1: return &self->children;
        case 2: return &self->peers;
        case 3: return &self->entries;
        case 4: return &self->codes;
        default: return nullptr;
    }
}

// Makes an empty collection of the same kind as the live one, but with a null owner in place of
// this, so a snapshot is not bound to the holder. The default case serves index 4: snapshotInto
// asks only for indexes that collectionAt knows.
std::unique_ptr<kf::zero::ReferenceCollection> Holder::Impl::blankCollection(std::uint32_t index) const {
    switch (index) {
        case 1:
            return std::make_unique<kf::zero::ElementSequence<Base>>(nullptr, false, meta().holderChildren.getImpl(),
                                                                     nullptr);
        case 2:
            return std::make_unique<kf::zero::ElementSequence<Peer>>(nullptr, true, meta().holderPeers.getImpl(),
                                                                     meta().peerHolders.getImpl());
        case 3:
            return std::make_unique<kf::zero::ElementMap<std::u16string, Keyed>>(
                collectionTag(), &Keyed::Impl::getKey, nullptr, meta().holderEntries.getImpl(), nullptr);
        default:
            return std::make_unique<kf::zero::ElementMap<std::string, Keyed>>(
                collectionTag(), &Keyed::Impl::getCode, nullptr, meta().holderCodes.getImpl(), nullptr);
    }
}

std::unique_ptr<kf::zero::ModelElement::Impl::Storage> Peer::Impl::createStorage() const {
    return storageOf(*this, 2);
}

void Peer::Impl::copyValue(Storage& storage, std::uint32_t index) const {
    snapshotInto(*this, storage, index);
}

void Peer::Impl::copyStateFromStorage(Storage const& storage) {
    restoreFrom(*this, storage);
}

kf::zero::ReferenceCollection* Peer::Impl::collectionAt(std::uint32_t index) const {
    return index == 1 ? &const_cast<Peer::Impl*>(this)->holders : nullptr;
}

// The index can be ignored, because Peer has a single collection and snapshotInto calls this only
// after collectionAt has accepted the index, which means 1.
std::unique_ptr<kf::zero::ReferenceCollection> Peer::Impl::blankCollection(std::uint32_t) const {
    return std::make_unique<kf::zero::ElementSequence<Holder>>(nullptr, true, meta().peerHolders.getImpl(),
                                                               meta().holderPeers.getImpl());
}

void Holder::Impl::disassociateIncoming() {
    // Passes the property under which the far peers hold this holder, not the property of peers
    // itself. Peer does the same with the two swapped.
    leaveFarEnds(*this, peers, meta().peerHolders);
}

void Peer::Impl::disassociateIncoming() {
    leaveFarEnds(*this, holders, meta().holderPeers);
}

// Empties all four collections directly, without visiting far ends as leaveFarEnds does. A
// collection added to Holder needs a line here too.
void Holder::Impl::basicDisassociateAll() {
    _basicClear(children);
    _basicClear(peers);
    _basicClear(entries);
    _basicClear(codes);
}

void Peer::Impl::basicDisassociateAll() {
    _basicClear(holders);
}

// Mirrors peers in Holder::Impl, with property and opposite exchanged.
Peer::Impl::Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid)
    : ModelElement::Impl(model, uuid), holders(this, true, meta().peerHolders.getImpl(), meta().holderPeers.getImpl()) {}

kf::zero::Value Peer::Impl::getPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const {
    if (property == meta().peerHolders) {
        return kf::zero::makeCollectionValue(property, holders);
    }
    return ModelElement::Impl::getPropertyValue(property, tag);
}

void Peer::Impl::inverseAdd(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) {
    if (property == meta().peerHolders) {
        // Index 1 is the one build() gave to Holders and the one collectionAt answers for; as in
        // Holder, the announcement comes before the sequence changes.
        notifyModifying(1);
        _basicAdd(holders, owner);
        return;
    }
    ModelElement::Impl::inverseAdd(owner, property);
}

void Peer::Impl::inverseRemove(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) {
    if (property == meta().peerHolders) {
        _basicRemove(holders, owner);
        return;
    }
    ModelElement::Impl::inverseRemove(owner, property);
}

bool Peer::Impl::inverseContainsProxyTo(kf::zero::ModelElement const& owner,
                                        kf::zero::meta::Property const& property) const {
    if (property == meta().peerHolders) {
        return _basicContainsProxyTo(holders, owner);
    }
    return ModelElement::Impl::inverseContainsProxyTo(owner, property);
}

Derived Derived::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Derived(new Impl(model, uuid));
}

Other Other::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Other(new Impl(model, uuid));
}

}  // namespace testmodel
