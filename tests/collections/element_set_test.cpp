/*
 * Checks a set of model elements that keeps unresolved proxies out of its container, in a separate
 * table keyed by ProxyId, along with the hash and equality of that key. An inserted element goes
 * into the container and is tied to the owner by containment or by the opposite property; an
 * inserted proxy goes into the table and moves to the container when a resolve call finds its
 * target. SetTest puts three sets over one holder so that the kinds of tie can be compared.
 * Listeners are created after the setup steps: a recording one shows which events a call raises, a
 * throwing one interrupts a call to show what state is left behind.
 */
#include <boost/uuid/uuid_io.hpp>

#include "SequenceFixture.hpp"
#include "collections/UnorderedElementSet.hpp"

namespace sequencetest {
namespace {

using testsupport::RecordingListener;
using testsupport::ThrowingListener;
using Arg = testsupport::Argument;

// Recomputes one mixing round independently of the code under test, so the hash is pinned bit for
// bit. The arithmetic is unsigned and wraps modulo 2^64. With k = 0 the xor leaves h as it was, so
// step(h, 0) is h * m plus the final addend, which is the form the first expectation in the next
// test spells out.
std::uint64_t step(std::uint64_t h, std::uint64_t k) {
    std::uint64_t const m = 0xc6a4a7935bd1e995ULL;
    k *= m;
    k ^= k >> 47;
    k *= m;
    h ^= k;
    h *= m;
    return h + 0xe6546b64;
}

TEST(ProxyIdHash, FollowsTheFormula) {
    std::hash<ProxyId> hash;
    std::uint64_t const h = std::hash<std::u16string>{}(u"metric.data.Result");
    EXPECT_EQ(hash(ProxyId(u"metric.data.Result", u"")), h * 0xc6a4a7935bd1e995ULL + 0xe6546b64);
    // The second string is folded one UTF-16 code unit at a time, starting from 0, and the result
    // is then mixed into the hash of the first string. 0xd800 is an unpaired surrogate: it must go
    // in as the plain number 0xd800, so a hash that first converted the text to another encoding
    // would not match.
    std::uint64_t const r = step(step(0, u'x'), 0xd800);
    EXPECT_EQ(hash(ProxyId(u"metric.data.Result", std::u16string{u'x', char16_t(0xd800)})), step(h, r));
    // The model part takes no part in the hash, but in equality.
    ProxyId local(u"a", u"b");
    ProxyId remote(u"a", u"b", std::u16string(u"m"));
    // Equal hashes for unequal ids are allowed and merely share a bucket. What must hold is the
    // reverse, that equal ids hash alike, so a part may be left out of the hash but not the other
    // way round.
    EXPECT_EQ(hash(local), hash(remote));
    EXPECT_FALSE(local == remote);
    EXPECT_TRUE(remote == ProxyId(u"a", u"b", std::u16string(u"m")));
    EXPECT_FALSE(remote == ProxyId(u"a", u"b", std::u16string(u"n")));
}

// The set promises no iteration order, so the values are sorted by implementation pointer before a
// comparison. The resulting order differs from run to run and means something only against a list
// sorted the same way, as sorted() does. Proxies still in the table do not show up here.
template <class T>
List members(UnorderedElementSet<T> const& set) {
    List result = set.getAllValues();
    std::sort(result.begin(), result.end(), [](auto const& a, auto const& b) { return a.getImpl() < b.getImpl(); });
    return result;
}

// Builds the expected side for members() with the same ordering. Arguments of different element
// classes may be mixed, since each one is converted to ModelElement first.
template <class... E>
List sorted(E const&... elements) {
    List result{ModelElement(elements)...};
    std::sort(result.begin(), result.end(), [](auto const& a, auto const& b) { return a.getImpl() < b.getImpl(); });
    return result;
}

// The three sets have the same owner but differ in their property, which decides what an insert
// does besides storing: bag makes the holder the container of the element, refs ties nothing, and
// friends also enters the holder in the opposite collection of the peer.
struct SetTest : SequenceTest {
    UnorderedElementSet<Base> bag{holder.getImpl(), meta().holderChildren};  // composite
    UnorderedElementSet<Base> refs{holder.getImpl(), meta().baseLink};       // plain references
    UnorderedElementSet<Peer> friends{holder.getImpl(), meta().holderPeers, meta().peerHolders.getImpl()};

    // A proxy recorded under the persistent id of `target`.
    template <class X>
    X proxyOf(X const& target, bool bind = true) {
        // Taking the id from the target itself lets replaceProxy find the entry later, as it looks
        // the table up by the id of the element. With bind set to false the model is not told
        // which element belongs to the id, so the proxy stays unresolved until a test swaps the
        // target in.
        ProxyId id = target.getImpl()->getPersistentProxyId(true);
        X proxy = testmodel::makeProxy<X>(model, id);
        if (bind) {
            model.getImpl()->bindProxy(id, target);
        }
        return proxy;
    }

    std::size_t tableSize(UnorderedElementSet<Base> const& set) const {
        // The table is allocated when first needed, so a null pointer is a normal state and counts
        // as 0. Tests that care about the difference between no table and an empty one look at
        // proxies directly.
        return set.proxies ? set.proxies->size() : 0;
    }
};

TEST_F(SetTest, EmptinessAndElementTypeAcrossContainers) {
    Base proxy = proxyOf(b1, false);
    // The same unbound proxy goes into a set and a sequence. The set files it in the table and
    // still reports itself empty, while the sequence gives it a slot of its own and does not.
    bag.insert(proxy);
    plain.basicAdd(proxy);
    EXPECT_TRUE(bag.empty());    // proxies in the table do not count
    EXPECT_FALSE(plain.empty());  // a proxy slot does
    EXPECT_EQ(bag.getCollectionType(), meta().base);
    EXPECT_EQ(plain.getCollectionType(), meta().base);
    EXPECT_EQ(friends.getCollectionType(), meta().peer);
    auto* generic = bag.getGenericInterface();
    EXPECT_FALSE(generic->isSequenceInterface() || generic->isMapInterface() || generic->isMultimapInterface());
    EXPECT_EQ(generic->genericSize(), 0u);
}

// --- proxy table ----------------------------------------------------------------

TEST_F(SetTest, CrossModelRestriction) {
    meta::Property restricted = meta::AbstractMetaPackage::createProperty(u"Restricted", 2, false, "");
    restricted->setType(meta().base);
    restricted->setIsCrossModelRestricted(true);
    struct Case {
        bool restricted;
        bool remote;
        bool recorded;
    };
    // Only the combination of a restricted property and a remote proxy is refused; either
    // condition alone lets the proxy in.
    Case const cases[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.restricted ? "restricted, " : "free, ") + (c.remote ? "remote" : "local"));
        UnorderedElementSet<Base> set(holder.getImpl(), c.restricted ? restricted : meta().baseLink);
        Base proxy = proxyFor(Base(), c.remote ? u"remote" : u"local", c.remote);
        if (c.recorded) {
            set.insert(proxy);
            EXPECT_EQ(set.getAllValuesAndProxies(), list(proxy));
        } else {
            EXPECT_TRUE(testsupport::raises([&] { set.insert(proxy); }, "kf0:messages",
                                            "CannotCreateCrossModelAssociation"));
            // The restriction is checked before the table is allocated, so a refused insert leaves
            // the set exactly as it was.
            EXPECT_EQ(set.proxies, nullptr);
        }
    }
}

// Walks the table through its key rules. A held key keeps its first proxy, and removal goes by id
// and not by the identity of the proxy passed in.
TEST_F(SetTest, AProxyTableKeepsTheFirstProxyOfAnIdAndRemovesByKey) {
    Base first = proxyFor(Base(), u"same");
    Base second = proxyFor(Base(), u"same");
    Base remote = proxyFor(Base(), u"same", true);
    RecordingListener journal(model);
    refs.removeProxy(first);  // no table yet: nothing at all
    EXPECT_TRUE(journal.events.empty());
    refs.addProxy(first);
    refs.addProxy(second);  // the key is held: unchanged, yet announced and committed
    EXPECT_EQ(journal.count(Event::OperationModifying), 2);
    EXPECT_EQ(journal.count(Event::OperationCommitted), 2);
    // The local and the remote id have equal hashes but are unequal, so both fit: after three
    // calls to addProxy the table holds 2 entries.
    refs.addProxy(remote);  // differs only in the model part: a second key
    EXPECT_EQ(tableSize(refs), 2u);
    EXPECT_EQ(refs.proxies->at(idOf(u"same")), first);

    journal.clear();
    // Once a table exists, removing an unknown id still runs a committed operation. That differs
    // from the call above, made before there was a table, which raised no event.
    refs.removeProxy(proxyFor(Base(), u"absent"));
    EXPECT_EQ(journal.count(Event::OperationCommitted), 1);
    refs.removeProxy(second);  // another element with an equal id removes the stored one
    EXPECT_EQ(refs.getAllValuesAndProxies(), list(remote));
}

TEST_F(SetTest, ListingsPutLoadedElementsBeforeProxies) {
    EXPECT_TRUE(refs.getAllValuesAndProxies().empty());
    refs.insert(b1);
    EXPECT_EQ(refs.getAllValuesAndProxies(), refs.getAllValues());
    Base proxy = proxyFor(Base(), u"p");
    refs.insert(proxy);
    refs.insert(b2);
    List all = refs.getAllValuesAndProxies();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back(), proxy);
    // The container part is compared without regard to order; the listing guarantees just that
    // loaded elements come before proxies, which is why the proxy inserted between b1 and b2 is
    // expected last.
    EXPECT_EQ(members(refs), sorted(b1, b2));
}

TEST_F(SetTest, BasicAddWithProxyRoutesByKind) {
    meta::Property restricted = meta::AbstractMetaPackage::createProperty(u"Restricted", 2, false, "");
    restricted->setIsCrossModelRestricted(true);
    UnorderedElementSet<Base> set(holder.getImpl(), restricted);
    // One entry point sorts by kind: a loaded element goes to the container, a local proxy to the
    // table, an empty handle nowhere, and a remote proxy is refused because the property is
    // restricted.
    set.basicAddWithProxy(b1);
    set.basicAddWithProxy(ModelElement());  // ignored
    Base remote = proxyFor(Base(), u"r", true);
    EXPECT_TRUE(testsupport::raises([&] { set.basicAddWithProxy(remote); }, "kf0:messages",
                                    "CannotCreateCrossModelAssociation"));
    Base local = proxyFor(Base(), u"l");
    set.basicAddWithProxy(local);
    EXPECT_EQ(set.getAllValuesAndProxies(), list(b1, local));
}

TEST_F(SetTest, BasicCopyValuesCopiesContainerAndTableTogether) {
    Base proxy = proxyFor(Base(), u"p");
    bag.insert(b1);
    bag.insert(proxy);
    // A snapshot has no owner, so it can hold the contents of bag without becoming the container
    // of b1.
    UnorderedElementSet<Base> snapshot(nullptr, meta().holderChildren);
    snapshot.basicCopyValues(bag);
    EXPECT_EQ(snapshot.getAllValuesAndProxies(), list(b1, proxy));
    EXPECT_EQ(proxy.getImpl()->getRefCount(), 4);  // handle, model, two tables

    UnorderedElementSet<Base> without(nullptr, meta().holderChildren);
    // The copy carries over whether a table exists at all: a source without one takes the table
    // away from the target, while a source with an emptied table leaves the target with an empty
    // one, not with null.
    snapshot.basicCopyValues(without);
    EXPECT_EQ(snapshot.proxies, nullptr);
    bag.proxies->clear();
    snapshot.basicCopyValues(bag);
    ASSERT_NE(snapshot.proxies, nullptr);
    EXPECT_TRUE(snapshot.proxies->empty());

    RecordingListener journal(model);
    // Copying a set onto itself must be noticed before anything is cleared or announced; b1 is
    // still there afterwards and no event was raised.
    bag.basicCopyValues(bag);
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(bag.getAllValuesAndProxies(), list(b1));
    // The source has to match both in kind of collection and in element type. Here plain is a
    // sequence of the same element type, and otherType is a set of another one; both are refused.
    EXPECT_TRUE(testsupport::raises([&] { bag.basicCopyValues(plain); }, "kf0:messages", "InvalidValue"));
    UnorderedElementSet<Peer> otherType(nullptr, meta().holderPeers);
    EXPECT_TRUE(testsupport::raises([&] { bag.copyContents(otherType); }, "kf0:messages", "InvalidValue"));
}

TEST_F(SetTest, BasicCopyValuesThatFailsLeavesContainerAndTable) {
    Base proxy = proxyFor(Base(), u"kept");
    refs.insert(b1);
    refs.insert(proxy);
    UnorderedElementSet<Base> source(nullptr, meta().baseLink);
    source.basicAdd(b2);
    // The failure strikes at the announcement, before the change is made. Container and table must
    // then both hold their old contents, since replacing one of them early would leave a mixture
    // of the two sets.
    ThrowingListener failing(model, Event::OperationModifying);
    EXPECT_THROW(refs.basicCopyValues(source), testsupport::InjectedFailure);
    EXPECT_EQ(refs.getAllValuesAndProxies(), list(b1, proxy));
}

// --- resolution -------------------------------------------------------------------

TEST_F(SetTest, ResolveLocalAndResolveAll) {
    // Four proxies cover the outcomes: a local and a remote one with a live target, one without a
    // target, and one whose target was destroyed. The table shrinks from 4 to 3 when resolveLocal
    // takes the local one, then to 2 when resolveAll takes the remote one.
    Base local = proxyFor(b1, u"local");
    Base remote = proxyFor(b2, u"remote", true);
    Base unbound = proxyFor(Base(), u"unbound");
    Base dead = Base::create(model);
    Base toDead = proxyFor(dead, u"dead");
    dead.getImpl()->destroy();
    for (auto const& p : {local, remote, unbound, toDead}) {
        refs.insert(p);
    }
    refs.resolveLocal();
    EXPECT_EQ(members(refs), sorted(b1));
    EXPECT_EQ(tableSize(refs), 3u);
    refs.resolveAll();
    EXPECT_EQ(members(refs), sorted(b1, b2));
    EXPECT_EQ(tableSize(refs), 2u);  // the unbound one and the dead one stay

    UnorderedElementSet<Base> snapshot(nullptr, meta().baseLink);
    snapshot.addProxy(local);
    // Without an owner resolveAll leaves even a bound proxy alone. The same proxy is then picked
    // up by resolveLocal, which shows that the missing owner was the reason.
    snapshot.resolveAll();  // no owner: nothing
    EXPECT_TRUE(snapshot.empty());
    snapshot.resolveLocal();  // needs none
    EXPECT_EQ(members(snapshot), sorted(b1));
}

TEST_F(SetTest, ResolveAllWithAnOppositeNeedsTheOwnerAtTheFarEnd) {
    Peer listed = proxyOf(p1);
    Peer unlisted = proxyOf(p2);
    // The raw add fills the far end of p1 alone, without touching friends. This makes p1 a peer
    // that already lists the holder and p2 one that does not.
    p1->holders.basicAdd(holder);
    friends.insert(listed);
    friends.insert(unlisted);
    RecordingListener journal(model);
    // With an opposite property, a proxy is accepted only if its target lists the owner. So p1
    // moves in and p2 stays a proxy until resolveLocal takes it without that check, and even then
    // the far end of p2 remains empty.
    friends.resolveAll();
    EXPECT_EQ(members(friends), sorted(p1));
    EXPECT_TRUE(journal.events.empty());  // no operation, no bookkeeping
    friends.resolveLocal();               // does not ask the far end
    EXPECT_EQ(members(friends), sorted(p1, p2));
    EXPECT_EQ(slots(p2->holders), List{});
}

TEST_F(SetTest, AnElementAlreadyPresentLeavesItsProxyInTheTable) {
    Base proxy = proxyOf(b1);
    refs.insert(b1);
    refs.insert(proxy);
    // The proxy is bound to b1, yet b1 is already a member, so there is nothing to add and the
    // entry is not dropped. The lookup and the replacement below follow the same rule: the table
    // still has 1 entry after each of them.
    refs.resolveAll();
    EXPECT_EQ(tableSize(refs), 1u);
    EXPECT_FALSE(refs.basicContainsProxyTo(b1));
    refs.replaceProxy(b1, 0);
    EXPECT_EQ(tableSize(refs), 1u);
}

TEST_F(SetTest, TwoProxiesOfOneElementResolveOnce) {
    Base first = proxyFor(b1, u"one");
    Base second = proxyFor(b1, u"two");
    refs.insert(first);
    refs.insert(second);
    // The two entries have different ids but one target. The first to be resolved adds b1 and
    // leaves the table; the other then finds b1 present and stays, so 2 entries become 1. Which of
    // them stays is not checked.
    refs.resolveAll();
    EXPECT_EQ(members(refs), sorted(b1));
    EXPECT_EQ(tableSize(refs), 1u);
}

// Runs the replacement once for each kind of tie. The proxies are unbound, so the swap has to come
// from the id of the element passed in and not from resolution through the model.
TEST_F(SetTest, ReplaceProxySwapsInAndTiesToTheOwner) {
    struct Case {
        char const* name;
        int collection;  // 0 composite, 1 plain, 2 opposite, 3 owner-less composite
    };
    for (auto const& c : {Case{"composite", 0}, Case{"plain", 1}, Case{"opposite", 2}, Case{"owner-less", 3}}) {
        SCOPED_TRACE(c.name);
        if (c.collection == 2) {
            Peer target = Peer::create(model);
            UnorderedElementSet<Peer> set(holder.getImpl(), meta().holderPeers, meta().peerHolders.getImpl());
            set.insert(proxyOf(target, false));
            // A set has no positions, so the index is ignored; 99 would be far out of range for a
            // sequence.
            set.replaceProxy(target, 99);
            EXPECT_EQ(members(set), sorted(target));
            EXPECT_TRUE(lists(target, holder));
            continue;
        }
        Base target = Base::create(model);
        UnorderedElementSet<Base> set(c.collection == 3 ? nullptr : holder.getImpl(),
                                      c.collection == 1 ? meta().baseLink : meta().holderChildren);
        set.addProxy(proxyOf(target, false));
        set.replaceProxy(Base::create(model), 0);  // no entry under its id: nothing
        set.replaceProxy(ModelElement(), 0);       // nothing to swap in
        EXPECT_TRUE(set.empty());
        set.replaceProxy(target, 7);
        EXPECT_EQ(members(set), sorted(target));
        // Only the composite set that has an owner becomes the container. Without an owner, or
        // with a plain reference property, the element is swapped in but stays uncontained.
        EXPECT_EQ(target.getImpl()->basicContainer(), c.collection == 0 ? holder.getImpl() : nullptr);
    }
    UnorderedElementSet<Base> untouched(holder.getImpl(), meta().baseLink);
    untouched.replaceProxy(b1, 0);  // no table: the element is not asked
    EXPECT_EQ(untouched.proxies, nullptr);
}

TEST_F(SetTest, BasicContainsProxyToMovesAtMostOneEntry) {
    Base first = proxyFor(b1, u"a");
    Base second = proxyFor(b1, u"b");
    EXPECT_FALSE(refs.basicContainsProxyTo(b1));
    refs.insert(first);
    refs.insert(second);
    EXPECT_FALSE(refs.basicContainsProxyTo(b2));
    // This question changes the set: a matching proxy is resolved and its target moved into the
    // container. It stops at the first match, so of the two entries for b1 one remains, and a
    // repeated call answers false because b1 is now a member.
    EXPECT_TRUE(refs.basicContainsProxyTo(b1));
    EXPECT_EQ(members(refs), sorted(b1));
    EXPECT_EQ(tableSize(refs), 1u);
    EXPECT_FALSE(refs.basicContainsProxyTo(b1));  // already present
}

// A set whose resolution changes its own proxy table while a walk runs.
struct MeddlingSet : UnorderedElementSet<testmodel::Base> {
    using UnorderedElementSet<testmodel::Base>::UnorderedElementSet;
    // Runs in the middle of a walk over the table. Clearing it invalidates iterators into it, and
    // the 50 new entries, with one-letter ids from 'A' to 'r', make it grow beyond its earlier
    // size. A walk that kept an iterator or a reference to an entry across this call would read
    // freed memory.
    bool resolveAdd(ModelElement const& element) override {
        if (proxies) {
            proxies->clear();
            for (int i = 0; i < 50; ++i) {
                proxies->emplace(ProxyId(u"testmodel.Base", std::u16string(1, char16_t(u'A' + i))), victim);
            }
        }
        return UnorderedElementSet<testmodel::Base>::resolveAdd(element);
    }
    testmodel::Base victim;
};

TEST_F(SetTest, ResolutionWalksSurviveChangesToTheTable) {
    MeddlingSet set(holder.getImpl(), meta().baseLink);
    set.victim = proxyFor(Base(), u"victim");
    for (auto const& b : {b1, b2, b3, b4}) {
        set.addProxy(proxyOf(b));
    }
    set.resolveAll();
    set.resolveLocal();
    // How many elements arrive depends on when the table was replaced, so the test asks for no
    // more than one member and an undisturbed return.
    EXPECT_FALSE(set.empty());
    EXPECT_NO_THROW(set.basicContainsProxyTo(b4));
}

// --- the set ------------------------------------------------------------------------

TEST_F(SetTest, InsertTurnsAwayNullAndDeadElementsAndChecksTheModel) {
    Base dead = Base::create(model);
    dead.getImpl()->destroy();
    RecordingListener journal(model);
    // Empty handles and destroyed elements are turned away quietly with the end iterator and
    // false, before any operation begins. An element or a proxy of another model is an error
    // instead and raises.
    EXPECT_EQ(refs.insert(Base()), std::make_pair(refs.end(), false));
    EXPECT_EQ(refs.insert(dead), std::make_pair(refs.end(), false));
    EXPECT_TRUE(journal.events.empty());
    Model other = Model::create();
    Base foreign = Base::create(other);
    Base foreignProxy = testmodel::makeProxy<Base>(other, idOf(u"f"));
    for (auto const& e : {foreign, foreignProxy}) {
        EXPECT_TRUE(testsupport::raises([&] { refs.insert(e); }, "kf0:messages", "CannotCreateCrossModelAssociation"));
    }
    EXPECT_EQ(refs.proxies, nullptr);
}

TEST_F(SetTest, InsertAndEraseKeepContainmentAndOppositeInStep) {
    auto [at, added] = bag.insert(b1);
    EXPECT_TRUE(added);
    EXPECT_EQ(*at, b1);
    EXPECT_EQ(b1.getImpl()->basicContainer(), holder.getImpl());
    RecordingListener journal(model);
    // A second insert gives back the iterator of the existing member and raises no event, so an
    // element that is already attached is not attached again.
    auto again = bag.insert(b1);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first, at);
    EXPECT_TRUE(journal.events.empty());
    bag.erase(bag.find(b1));
    EXPECT_EQ(b1.getImpl()->basicContainer(), nullptr);

    friends.insert(p1);
    EXPECT_TRUE(lists(p1, holder));
    // The opposite property links both ends but makes no containment, so the container of p1 stays
    // null.
    EXPECT_EQ(p1.getImpl()->basicContainer(), nullptr);
    friends.erase(friends.find(p1));
    EXPECT_FALSE(lists(p1, holder));

    refs.insert(b2);
    refs.erase(refs.find(b2));
    EXPECT_EQ(b2.getImpl()->basicContainer(), nullptr);
}

TEST_F(SetTest, EraseOfARangeDetachesAll) {
    for (auto const& b : {b1, b2, b3}) {
        bag.insert(b);
    }
    RecordingListener journal(model);
    // An empty range still runs a complete operation, though nothing is detached.
    bag.erase(bag.begin(), bag.begin());
    EXPECT_EQ(journal.kinds(), (std::vector<Event>{Event::OperationBegun, Event::OperationModifying,
                                                   Event::OperationCommitted}));
    {
        ThrowingListener failing(model, Event::ContainerSet, 2);
        // Erasing a range detaches the elements first and takes the nodes out afterwards. A
        // failure while detaching therefore leaves all 3 members in the set, and the call can be
        // repeated, as it is below.
        EXPECT_THROW(bag.erase(bag.begin(), bag.end()), testsupport::InjectedFailure);
        EXPECT_EQ(bag.size(), 3u);  // no node left before the failure
    }
    bag.erase(bag.begin(), bag.end());
    EXPECT_TRUE(bag.empty());
    for (auto const& b : {b1, b2, b3}) {
        EXPECT_EQ(b.getImpl()->basicContainer(), nullptr);
    }
}

TEST_F(SetTest, AFailingAttachLeavesTheElementInTheSet) {
    ThrowingListener failing(model, Event::ContainerSet);
    EXPECT_THROW(bag.insert(b1), testsupport::InjectedFailure);
    // The element is stored before it is attached, and an exception from the attach does not take
    // it out again. Callers that catch the exception must expect to find b1 in the set.
    EXPECT_EQ(members(bag), sorted(b1));
}

TEST_F(SetTest, RawOperations) {
    refs.insert(b1);
    RecordingListener journal(model);
    // Unlike insert, the raw operations do not look first: they announce and commit even when the
    // set does not change. That gives two of each event for these two calls.
    refs.basicAdd(b1);  // present: announced, unchanged
    refs.basicRemove(b2);  // absent: announced, unchanged
    EXPECT_EQ(journal.count(Event::OperationModifying), 2);
    EXPECT_EQ(journal.count(Event::OperationCommitted), 2);
    EXPECT_EQ(members(refs), sorted(b1));
    // The result tells whether the element was added: false for b1, which is a member, and true
    // for b2, which is new.
    EXPECT_FALSE(refs.resolveAdd(b1));
    EXPECT_TRUE(refs.resolveAdd(b2));

    bag.insert(b3);
    Base proxy = proxyFor(Base(), u"kept");
    bag.insert(proxy);
    bag.basicClear();
    EXPECT_TRUE(bag.empty());
    EXPECT_EQ(bag.getAllValuesAndProxies(), list(proxy));  // the raw clear keeps the proxies
    EXPECT_EQ(b3.getImpl()->basicContainer(), holder.getImpl());
}

TEST_F(SetTest, IdentityNotUuidMakesAMember) {
    Model other = Model::create();
    boost::uuids::uuid const id = b1.getImpl()->getUuid();
    Base twin = Base::create(other, id);
    // The raw add is used because insert refuses elements of another model. Both elements carry
    // the same uuid, but members are told apart by their implementation object, so the set counts
    // 2.
    refs.basicAdd(b1);
    refs.basicAdd(twin);
    EXPECT_EQ(refs.size(), 2u);
}

TEST_F(SetTest, DestroyingASetDetachesNothing) {
    {
        UnorderedElementSet<Base> set(holder.getImpl(), meta().holderChildren);
        set.insert(b1);
    }
    // Destruction just drops the members. Code that wants them detached has to erase or clear
    // before the set goes away.
    EXPECT_EQ(b1.getImpl()->basicContainer(), holder.getImpl());
}

// --- generic set interface ------------------------------------------------------------

TEST_F(SetTest, GenericGates) {
    auto& g = *bag.getGenericInterface();
    Base dead = Base::create(model);
    dead.getImpl()->destroy();
    Other other = Other::create(model);
    RecordingListener journal(model);
    for (ModelElement const& quiet : {ModelElement(), ModelElement(dead)}) {
        g.genericAdd(quiet);
        g.genericRemove(quiet);
        EXPECT_FALSE(g.genericContains(quiet));
    }
    // The message names the offered type first and the element type of the collection second.
    std::vector<Arg> const names{Arg(std::u16string(u"testmodel.Other")), Arg(std::u16string(u"testmodel.Base"))};
    EXPECT_TRUE(testsupport::raises([&] { g.genericAdd(other); }, "kf0:messages", "CannotAddIncompatibleTypes", names));
    EXPECT_TRUE(
        testsupport::raises([&] { g.genericRemove(other); }, "kf0:messages", "CannotAddIncompatibleTypes", names));
    // Asking about an element of the wrong type is no error, unlike adding or removing one; the
    // answer is simply false.
    EXPECT_FALSE(g.genericContains(other));
    EXPECT_TRUE(journal.events.empty());

    Derived d = Derived::create(model);
    g.genericEnsureAt(d, 42);  // the index means nothing here
    EXPECT_TRUE(g.genericContains(d));
    EXPECT_EQ(g.genericSize(), 1u);
}

TEST_F(SetTest, GenericProxiesAndClears) {
    auto& g = *bag.getGenericInterface();
    Base proxy = proxyFor(Base(), u"p");
    g.genericAdd(b1);
    g.genericAdd(proxy);
    EXPECT_EQ(g.genericSize(), 1u);
    EXPECT_FALSE(g.genericContains(proxy));
    EXPECT_EQ(bag.getAllValuesAndProxies(), list(b1, proxy));

    RecordingListener journal(model);
    // The generic calls look before they act, so adding a member or removing a stranger starts no
    // operation, in contrast to basicAdd and basicRemove.
    g.genericAdd(b1);     // present: no operation
    g.genericRemove(b2);  // absent: no operation
    EXPECT_TRUE(journal.events.empty());
    g.genericRemove(proxyFor(Base(), u"p"));  // another element with the same id
    EXPECT_EQ(bag.getAllValuesAndProxies(), list(b1));

    g.genericAdd(proxy);
    g.genericBasicClear();
    EXPECT_EQ(bag.getAllValuesAndProxies(), list(proxy));
    EXPECT_EQ(b1.getImpl()->basicContainer(), holder.getImpl());

    g.genericAdd(b2);
    // The full clear detaches the members and empties the proxy table, whereas the raw clear
    // before it left the proxy in place and b1 in its container.
    g.genericClear();
    EXPECT_TRUE(bag.getAllValuesAndProxies().empty());
    ASSERT_NE(bag.proxies, nullptr);  // emptied, still allocated
    EXPECT_EQ(b2.getImpl()->basicContainer(), nullptr);

    UnorderedElementSet<Base> empty(holder.getImpl(), meta().baseLink);
    journal.clear();
    // Clearing an empty set still commits one operation, so listeners cannot take a commit as
    // proof of a change.
    empty.getGenericInterface()->genericClear();
    EXPECT_EQ(journal.count(Event::OperationCommitted), 1);
}

}  // namespace
}  // namespace sequencetest
