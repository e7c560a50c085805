/*
 * Exercises the map that files a holder's elements under a key read from each element, through its
 * own methods and through the generic map interface. Inserting makes the map's owner the container
 * of the element and erasing undoes that, while basicAdd and basicRemove change the table without
 * this bookkeeping. Proxies wait in a separate table, which size and key look-ups leave out.
 * Listeners are started after the set-up, so event counts cover just the calls that follow. Key
 * setters act on the map as well, so an element's key and its entry move together.
 */
#include "SequenceFixture.hpp"
#include "collections/ElementMap.hpp"

namespace sequencetest {
namespace {

using testmodel::Keyed;
using testsupport::RecordingListener;
using testsupport::ThrowingListener;
using Arg = testsupport::Argument;
using Entries = ElementMap<std::u16string, Keyed>;

// The two maps key the same element type differently, entries by a UTF-16 key and codes by a byte
// string, so one element can be filed in either.
struct MapTest : SequenceTest {
    Entries& entries() { return holder->entries; }
    ElementMap<std::string, Keyed>& codes() { return holder->codes; }

    Keyed keyed(std::u16string key, std::string code = {}) { return Keyed::create(model, std::move(key), std::move(code)); }

    // Walks the underlying container, so the result shows the stored order.
    static std::vector<std::u16string> keysOf(Entries const& map) {
        std::vector<std::u16string> result;
        for (auto const& entry : map.getContainer()) {
            result.push_back(entry.first);
        }
        return result;
    }
};

TEST_F(MapTest, KeysStandInCodeUnitOrder) {
    for (char16_t const* key : {u"b", u"B", u"ab", u"", u"a", u"\u00e9"}) {
        entries().insert(keyed(key), CollisionResolution::Fail);
    }
    EXPECT_EQ(keysOf(entries()), (std::vector<std::u16string>{u"", u"B", u"a", u"ab", u"b", u"\u00e9"}));
    std::vector<Value> keys = entries().getAllKeys();
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[1].getValue<std::u16string>(), u"B");
    EXPECT_EQ(keys[1].meta.type, meta::internal::getPrimitiveTypeFromMetaRegistry(u"String"));
    EXPECT_EQ(entries().getAllValues().size(), 6u);
    EXPECT_EQ(entries().getCollectionType(), meta().keyed);
}

// Expected outcome when a second element arrives under a held key. With both flags false, the
// newcomer is dropped silently and the first element stays.
struct CollisionCase {
    char const* name;
    CollisionResolution mode;
    bool raises;
    bool replaced;
};

TEST_F(MapTest, CollisionModes) {
    CollisionCase const cases[] = {
        {"Fail", CollisionResolution::Fail, true, false},
        {"KeepExisting", CollisionResolution::KeepExisting, false, false},
        {"ReplaceExisting", CollisionResolution::ReplaceExisting, false, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new holder per case keeps the entry of one mode from colliding in the next.
        Holder h = Holder::create(model);
        Keyed first = keyed(u"k");
        Keyed second = keyed(u"k");
        h->entries.insert(first, CollisionResolution::Fail);
        // Read while the map already stores the element, so a replacement must lower it by exactly
        // one: the reference the map gives up.
        long const firstRefs = first.getImpl()->getRefCount();
        RecordingListener journal(model);
        h->entries.insert(first, c.mode);  // already stored: nothing, whatever the mode
        EXPECT_TRUE(journal.events.empty());
        if (c.raises) {
            EXPECT_TRUE(testsupport::raises([&] { h->entries.insert(second, c.mode); }, "kf0:messages",
                                            "UniquenessConstraint"));
        } else {
            h->entries.insert(second, c.mode);
        }
        EXPECT_EQ(h->entries.size(), 1u);
        EXPECT_EQ(h->entries[u"k"], c.replaced ? second : first);
        // Containment follows the entry: the element in the map has the holder as its container,
        // and the one turned away or replaced has none.
        EXPECT_EQ(first.getImpl()->basicContainer(), c.replaced ? nullptr : h.getImpl());
        EXPECT_EQ(second.getImpl()->basicContainer(), c.replaced ? h.getImpl() : nullptr);
        EXPECT_EQ(first.getImpl()->getRefCount(), c.replaced ? firstRefs - 1 : firstRefs);
        // A replacement takes the old element out and puts the new one in within a single
        // operation. Keeping or raising commits nothing.
        EXPECT_EQ(journal.count(Event::OperationCommitted), c.replaced ? 1 : 0);
    }
}

TEST_F(MapTest, InsertTurnsAwayNullDeadAndUnknownModes) {
    Keyed dead = keyed(u"dead");
    dead.getImpl()->destroy();
    RecordingListener journal(model);
    // A null element and a destroyed one are ignored without an event or an exception, even in the
    // mode that raises on collisions.
    entries().insert(Keyed(), CollisionResolution::Fail);
    entries().insert(dead, CollisionResolution::Fail);
    EXPECT_TRUE(journal.events.empty());
    // The key x is free, so the mode is checked even where no collision would call for it.
    EXPECT_TRUE(testsupport::raises([&] { entries().insert(keyed(u"x"), static_cast<CollisionResolution>(3)); },
                                    "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(entries().empty());
    Model other = Model::create();
    // An element can only be inserted into a map of its own model.
    EXPECT_TRUE(testsupport::raises([&] { entries().insert(Keyed::create(other, u"o"), CollisionResolution::Fail); },
                                    "kf0:messages", "CannotCreateCrossModelAssociation"));
}

TEST_F(MapTest, ProxiesGoToTheProxyTable) {
    Keyed proxy = testmodel::makeProxy<Keyed>(model, ProxyId(u"testmodel.Keyed", u"p"));
    entries().insert(proxy, CollisionResolution::Fail);
    // The proxy counts neither towards emptiness nor among the plain values; only
    // getAllValuesAndProxies lists it.
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(entries().getAllValues().empty());
    EXPECT_EQ(entries().getAllValuesAndProxies(), list(proxy));
    Keyed loaded = keyed(u"a");
    entries().insert(loaded, CollisionResolution::Fail);
    // Loaded elements come first and proxies after them, although the proxy was inserted earlier.
    EXPECT_EQ(entries().getAllValuesAndProxies(), list(loaded, proxy));
}

TEST_F(MapTest, LookupsByKeyAndByElement) {
    Keyed a = keyed(u"a");
    entries().insert(a, CollisionResolution::Fail);
    EXPECT_EQ(entries()[u"a"], a);
    // Asking for an absent key gives an empty element and, unlike std::map, creates no entry, as
    // the unchanged size confirms.
    EXPECT_FALSE(entries()[u"zz"].getImpl());
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().findElement(a), entries().begin());
    // Writes the field directly and so skips the re-keying that setKey does. The entry remains
    // under a, but findElement searches by the element's current key and misses it.
    a->key = u"changed behind the map's back";
    EXPECT_EQ(entries().findElement(a), entries().end());
}

TEST_F(MapTest, EraseDetaches) {
    Keyed a = keyed(u"a");
    Keyed b = keyed(u"b");
    Keyed c = keyed(u"c");
    for (auto const& k : {a, b, c}) {
        entries().insert(k, CollisionResolution::Fail);
    }
    // The returned iterator points to the entry after the erased one, so with a gone it stands at
    // b.
    auto next = entries().erase(entries().begin());
    EXPECT_EQ(next->second, b);
    EXPECT_EQ(a.getImpl()->basicContainer(), nullptr);
    RecordingListener journal(model);
    entries().erase(entries().begin(), entries().end());
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(b.getImpl()->basicContainer(), nullptr);
    EXPECT_EQ(c.getImpl()->basicContainer(), nullptr);
    // The whole range goes in one operation, although two elements are detached.
    EXPECT_EQ(journal.count(Event::OperationBegun), 1);
    journal.clear();
    entries().erase(entries().begin(), entries().end());
    // Erasing an empty range still runs and commits an operation.
    EXPECT_EQ(journal.count(Event::OperationCommitted), 1);
}

TEST_F(MapTest, DetachingThatRaisesLeavesTheEntries) {
    Keyed a = keyed(u"a");
    Keyed b = keyed(u"b");
    entries().insert(a, CollisionResolution::Fail);
    entries().insert(b, CollisionResolution::Fail);
    // Raises out of a ContainerSet event while the range is being erased. The table must then be
    // whole: both entries are still there, with none dropped halfway.
    ThrowingListener failing(model, Event::ContainerSet, 2);
    EXPECT_THROW(entries().erase(entries().begin(), entries().end()), testsupport::InjectedFailure);
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(MapTest, RawOperations) {
    Keyed a = keyed(u"k");
    Keyed twin = keyed(u"k");
    entries().insert(a, CollisionResolution::Fail);
    RecordingListener journal(model);
    entries().basicAdd(twin);     // the key is held: unchanged
    entries().basicRemove(twin);  // not stored: unchanged, yet announced
    EXPECT_EQ(journal.count(Event::OperationModifying), 2);
    EXPECT_EQ(entries()[u"k"], a);
    // resolveAdd answers false while another element holds the key, and true below once
    // basicRemove has freed it.
    EXPECT_FALSE(entries().resolveAdd(twin));
    entries().basicRemove(a);
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(a.getImpl()->basicContainer(), holder.getImpl());  // no bookkeeping
    EXPECT_TRUE(entries().resolveAdd(twin));
}

TEST_F(MapTest, AProxyWhoseElementsKeyIsHeldStaysInTheTable) {
    Keyed holderOfKey = keyed(u"k");
    Keyed target = keyed(u"k");
    ProxyId id(u"testmodel.Keyed", u"t");
    Keyed proxy = testmodel::makeProxy<Keyed>(model, id);
    // Binding makes the proxy resolvable, so what keeps it in the table is the held key and not a
    // missing target.
    model.getImpl()->bindProxy(id, target);
    entries().insert(holderOfKey, CollisionResolution::Fail);
    entries().insert(proxy, CollisionResolution::Fail);
    // Neither way of resolving may raise or replace the held entry. The proxy simply remains, and
    // k still leads to the first element.
    entries().resolveLocal();
    entries().resolveAll();
    EXPECT_EQ(entries().proxies->size(), 1u);
    EXPECT_EQ(entries()[u"k"], holderOfKey);
}

TEST_F(MapTest, KeySettersReKeyTheElement) {
    Keyed a = keyed(u"a", "x");
    Keyed b = keyed(u"b", "y");
    entries().insert(a, CollisionResolution::Fail);
    entries().insert(b, CollisionResolution::Fail);
    // Moves the entry from a to c while the element stays contained in the holder.
    a->setKey(u"c");
    EXPECT_EQ(entries()[u"c"], a);
    EXPECT_FALSE(entries()[u"a"].getImpl());
    EXPECT_EQ(a.getImpl()->basicContainer(), holder.getImpl());
    EXPECT_TRUE(testsupport::raises([&] { a->setKey(u"b"); }, "kf0:messages", "UniquenessConstraint"));
    // The refused change to b leaves both the field and the map as they were, with keys b and c.
    EXPECT_EQ(a->key, u"c");
    EXPECT_EQ(keysOf(entries()), (std::vector<std::u16string>{u"b", u"c"}));

    // A key held by an element that is no longer alive is held all the same
    // (destroyed without leaving its container, as when its model ends).
    b.getImpl()->destroyRecursively(false, false, false);
    EXPECT_EQ(entries()[u"b"], b);
    EXPECT_TRUE(testsupport::raises([&] { a->setKey(u"b"); }, "kf0:messages", "UniquenessConstraint"));

    // Byte-string keys, in the other map.
    codes().insert(a, CollisionResolution::Fail);  // now contained there
    a->setCode("z");
    EXPECT_EQ(codes()["z"], a);
    EXPECT_FALSE(codes()["x"].getImpl());
}

TEST_F(MapTest, OwnerlessAndDestroyedMapsTellNobody) {
    Keyed a = keyed(u"a");
    {
        // With no owner there is nothing to become a container, so inserting stores the element
        // and leaves its container empty.
        Entries snapshot(testmodel::collectionTag(), &Keyed::Impl::getKey, nullptr, meta().holderEntries.getImpl(),
                         nullptr);
        snapshot.insert(a, CollisionResolution::Fail);
        EXPECT_EQ(a.getImpl()->basicContainer(), nullptr);
        snapshot.erase(snapshot.begin());
    }
    entries().insert(a, CollisionResolution::Fail);
    {
        Entries other(testmodel::collectionTag(), &Keyed::Impl::getKey, holder.getImpl(),
                      meta().holderEntries.getImpl(), nullptr);
        // Uses the raw add, so the element stays contained through entries(). When this second map
        // goes out of scope, its destruction must not detach the element from the holder they
        // share.
        other.basicAdd(a);
    }
    EXPECT_EQ(a.getImpl()->basicContainer(), holder.getImpl());
}

// --- generic map interface ------------------------------------------------------------

TEST_F(MapTest, GenericMapGates) {
    auto& g = *dynamic_cast<GenericMapInterface*>(entries().getGenericInterface());
    EXPECT_TRUE(g.isMapInterface());
    EXPECT_FALSE(g.isSequenceInterface() || g.isMultimapInterface());
    EXPECT_EQ(g.genericSize(), 0u);
    EXPECT_TRUE(g.genericKeys().empty());
    Keyed dead = keyed(u"d");
    dead.getImpl()->destroy();
    RecordingListener journal(model);
    // Null and dead elements are harmless in the generic calls too: adding and removing do
    // nothing, and contains answers false.
    for (ModelElement const& quiet : {ModelElement(), ModelElement(dead)}) {
        g.genericAdd(quiet);
        g.genericRemove(quiet);
        EXPECT_FALSE(g.genericContains(quiet));
    }
    // The message names the offered type first and the map's element type second, in the same
    // order for adding and removing.
    std::vector<Arg> const names{Arg(std::u16string(u"testmodel.Base")), Arg(std::u16string(u"testmodel.Keyed"))};
    EXPECT_TRUE(testsupport::raises([&] { g.genericAdd(b1); }, "kf0:messages", "CannotAddIncompatibleTypes", names));
    EXPECT_TRUE(testsupport::raises([&] { g.genericRemove(b1); }, "kf0:messages", "CannotAddIncompatibleTypes", names));
    // A question about an element of the wrong type is answered with false, where adding or
    // removing it raises.
    EXPECT_FALSE(g.genericContains(b1));
    g.genericRemove(keyed(u"absent"));
    EXPECT_TRUE(journal.events.empty());

    Keyed a = keyed(u"a");
    // The map is empty, so 9 is far beyond its size, yet the element is added: a map has no
    // positions and the index has no effect.
    g.genericEnsureAt(a, 9);
    EXPECT_TRUE(g.genericContains(a));
    // The generic add takes no mode and treats a collision as Fail does.
    EXPECT_TRUE(testsupport::raises([&] { g.genericAdd(keyed(u"a")); }, "kf0:messages", "UniquenessConstraint"));
}

TEST_F(MapTest, GenericGetKeysAndQualifierType) {
    Keyed a = keyed(u"a", "code-a");
    // Shares its code with a but has another key and is the one filed in codes(), so finding it
    // shows that byCode looks up by code.
    Keyed coded = keyed(u"other", "code-a");
    entries().insert(a, CollisionResolution::Fail);
    codes().insert(coded, CollisionResolution::Fail);
    auto& byKey = *dynamic_cast<GenericMapInterface*>(entries().getGenericInterface());
    auto& byCode = *dynamic_cast<GenericMapInterface*>(codes().getGenericInterface());
    Value const textKey = Value::createPrimitiveValue(meta().keyedKey, std::u16string(u"a"));
    EXPECT_EQ(byKey.genericGet(textKey), a);
    EXPECT_FALSE(byKey.genericGet(Value::createPrimitiveValue(meta().keyedKey, std::u16string(u"b"))).getImpl());
    // The two string types are not converted into each other: a String value is refused by a map
    // with StdString keys, and the message names the type offered.
    EXPECT_TRUE(testsupport::raises([&] { byCode.genericGet(textKey); }, "kf0:messages", "CannotCastIncompatibleTypes",
                                    {Arg(std::u16string(u"String"))}));
    Value number{ValueMeta(meta::internal::getPrimitiveTypeFromMetaRegistry(u"UInteger64"))};
    EXPECT_THROW(byKey.genericGet(number), std::exception);
    // Assembled by hand, so the meta type, the payload and the payload functions must all agree on
    // std::string.
    Value codeKey{ValueMeta(meta::internal::getPrimitiveTypeFromMetaRegistry(u"StdString"))};
    codeKey.payload = new std::string("code-a");
    typed::setPayloadFunctions<std::string>(codeKey);
    EXPECT_EQ(byCode.genericGet(codeKey), coded);

    EXPECT_EQ(byKey.getQualifierType(), meta::internal::getPrimitiveTypeFromMetaRegistry(u"String"));
    EXPECT_EQ(byCode.getQualifierType(), meta::internal::getPrimitiveTypeFromMetaRegistry(u"StdString"));
    // Has no property to take a qualifier from, and still reports String, which matches the map's
    // C++ key type.
    Entries unqualified(testmodel::collectionTag(), &Keyed::Impl::getKey, nullptr, nullptr, nullptr);
    EXPECT_EQ(dynamic_cast<GenericMapInterface*>(unqualified.getGenericInterface())->getQualifierType(),
              meta::internal::getPrimitiveTypeFromMetaRegistry(u"String"));
    std::vector<Value> keys = byCode.genericKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].getValue<std::string>(), "code-a");
}

TEST_F(MapTest, GenericProxiesAndClears) {
    auto& g = *entries().getGenericInterface();
    Keyed proxy = testmodel::makeProxy<Keyed>(model, ProxyId(u"testmodel.Keyed", u"p"));
    g.genericAdd(proxy);
    // An unresolved proxy is neither counted nor reported as contained, yet genericRemove does
    // find it and takes it out of the proxy table.
    EXPECT_EQ(g.genericSize(), 0u);
    EXPECT_FALSE(g.genericContains(proxy));
    g.genericRemove(proxy);
    EXPECT_TRUE(entries().proxies->empty());

    // Both clears must empty the entries and the proxy table and detach the element. This differs
    // from basicRemove, which leaves the container set. Each round can add a new element under the
    // key a because the round before freed it.
    for (auto clear : {&GenericCollectionInterface::genericClear, &GenericCollectionInterface::genericBasicClear}) {
        Keyed a = keyed(u"a");
        g.genericAdd(a);
        g.genericAdd(proxy);
        (g.*clear)();
        EXPECT_TRUE(entries().getAllValuesAndProxies().empty());
        EXPECT_EQ(a.getImpl()->basicContainer(), nullptr);
        // The proxy table is emptied but not discarded, so the next round can add to it again.
        EXPECT_NE(entries().proxies, nullptr);
    }
    // With just a proxy present, the clear still commits one operation and empties the proxy
    // table.
    g.genericAdd(proxy);
    RecordingListener journal(model);
    g.genericClear();
    EXPECT_EQ(journal.count(Event::OperationCommitted), 1);
    EXPECT_TRUE(entries().proxies->empty());
}

}  // namespace
}  // namespace sequencetest
