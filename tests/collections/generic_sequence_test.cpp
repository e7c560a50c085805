/*
 * Drives sequences through their type-neutral interface and compares the resulting slots, the
 * opposite ends and the recorded events with what is expected. Three kinds of sequence matter:
 * children are contained and have one place, peers are unique with an opposite list, and plain
 * accepts duplicates and proxies. Elements are usually put in through the typed or basic calls,
 * the generic call under test follows, and the result is read back through the typed view, so both
 * views must work on one storage. Where silence or exact events matter, the listener is created
 * after the setup so that it records only the tested calls.
 */
#include <functional>

#include "SequenceFixture.hpp"

namespace sequencetest {
namespace {

using testsupport::RecordingListener;
using Arg = testsupport::Argument;

// The cast result is dereferenced at once, so the collection passed in must offer a sequence
// interface and not just a general collection one.
GenericSequenceInterface& genericOf(ReferenceCollection const& collection) {
    return *dynamic_cast<GenericSequenceInterface*>(collection.getGenericInterface());
}

// The references are bound in member initialisers, which run after the base constructor, so holder
// must already exist by then. They view the same sequences as children() and peers().
struct GenericTest : SequenceTest {
    GenericSequenceInterface& children_ = genericOf(holder->children);
    GenericSequenceInterface& peers_ = genericOf(holder->peers);

    void fillChildren() {
        for (auto const& b : {b1, b2, b3}) {
            children().push_back(b);
        }
    }
    void fillPeers() {
        for (auto const& p : {p1, p2, p3}) {
            peers().push_back(p);
        }
    }
};

struct ElementOperation {
    char const* name;
    std::function<void(GenericSequenceInterface&, ModelElement const&)> call;
};

// Index 0 is valid for the three children the caller has filled in, so a refusal can only come
// from the element and not from the position.
std::vector<ElementOperation> elementOperations() {
    return {
        {"genericAdd", [](auto& g, auto const& e) { g.genericAdd(e); }},
        {"genericEnsureAt", [](auto& g, auto const& e) { g.genericEnsureAt(e, 0); }},
        {"genericRemove", [](auto& g, auto const& e) { g.genericRemove(e); }},
        {"genericInsert", [](auto& g, auto const& e) { g.genericInsert(e, 0); }},
        {"genericReplace", [](auto& g, auto const& e) { g.genericReplace(e, 0); }},
    };
}

TEST_F(GenericTest, GatesTurnAwayEmptyDeadAndNonConformingElements) {
    fillChildren();
    Base dead = Base::create(model);
    dead.getImpl()->destroy();
    Other other = Other::create(model);
    // Listening starts after the create and destroy calls above, whose events would otherwise
    // break the check for an empty journal.
    RecordingListener journal(model);
    for (auto const& op : elementOperations()) {
        SCOPED_TRACE(op.name);
        // Empty and dead elements are ignored without an exception, while a live element of the
        // wrong type raises. The message arguments give the offered type first, then the type the
        // sequence requires.
        op.call(children_, ModelElement());
        op.call(children_, dead);
        EXPECT_TRUE(testsupport::raises([&] { op.call(children_, other); }, "kf0:messages",
                                        "CannotAddIncompatibleTypes",
                                        {Arg(std::u16string(u"testmodel.Other")), Arg(std::u16string(u"testmodel.Base"))}));
    }
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(slots(children()), list(b1, b2, b3));
    for (ModelElement const& e : {ModelElement(), ModelElement(dead), ModelElement(other)}) {
        EXPECT_FALSE(children_.genericContains(e));
        EXPECT_EQ(children_.genericIndexOf(e), -1);
    }
}

TEST_F(GenericTest, ElementsOfADerivedClassPass) {
    Derived d = Derived::create(model);
    children_.genericAdd(d);
    EXPECT_TRUE(children_.genericContains(d));
    EXPECT_EQ(children_.genericIndexOf(d), 0);
    children_.genericInsert(d, 0);  // a child has one place in its container
    EXPECT_EQ(slots(children()), list(d));
    children_.genericRemove(d);
    EXPECT_EQ(children_.genericSize(), 0u);
}

// Both element and expected hold indices into the four peers made for each case, of which 0 to 2
// are put in beforehand.
struct EnsureCase {
    char const* name;
    bool unique;
    int element;  // 0..2 held, 3 new
    unsigned long index;
    std::vector<int> expected;
};

TEST_F(GenericTest, EnsureAtBringsTheElementToTheIndex) {
    EnsureCase const cases[] = {
        {"unique, held elsewhere: exchanged", true, 2, 0, {2, 1, 0}},
        {"unique, held at the index: unchanged", true, 0, 0, {0, 1, 2}},
        {"unique, new at the end", true, 3, 3, {0, 1, 2, 3}},
        {"unique, new in the middle", true, 3, 1, {0, 3, 1, 2}},
        {"not unique, held: a second slot", false, 2, 0, {2, 0, 1, 2}},
        {"not unique, new", false, 3, 1, {0, 3, 1, 2}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Holder h = Holder::create(model);
        Peer peersOf[] = {Peer::create(model), Peer::create(model), Peer::create(model), Peer::create(model)};
        // Building the sequence directly lets each case choose uniqueness itself. The holder and
        // peers are new each time, so no links carry over from the case before.
        ElementSequence<Peer> s(h.getImpl(), c.unique, meta().holderPeers.getImpl(), meta().peerHolders.getImpl());
        for (int i = 0; i < 3; ++i) {
            s.push_back(peersOf[i]);
        }
        // A held element swaps places with the one at the index: moving 2 to 0 turns 0,1,2 into
        // 2,1,0, where a shift would give 2,0,1. A new element is inserted, so 3 at index 1 gives
        // 0,3,1,2.
        genericOf(s).genericEnsureAt(peersOf[c.element], c.index);
        List expected;
        for (int i : c.expected) {
            expected.emplace_back(peersOf[i]);
        }
        EXPECT_EQ(slots(s), expected);
        EXPECT_TRUE(s.contains(peersOf[c.element]));
    }
}

TEST_F(GenericTest, EnsureAtOfAnElementAlreadyInPlaceStillRunsTheExchange) {
    fillPeers();
    RecordingListener journal(model);
    // The order stays the same, yet a full transaction with a modifying event is reported.
    // Listeners therefore cannot take that event as proof of a change.
    peers_.genericEnsureAt(p1, 0);
    EXPECT_EQ(journal.kinds(), (std::vector<Event>{Event::TransactionBegun, Event::OperationBegun,
                                                   Event::OperationModifying, Event::OperationCommitted,
                                                   Event::TransactionCommitted}));
}

TEST_F(GenericTest, RemoveFindsThroughProxiesContainsDoesNot) {
    Base proxy = proxyFor(b2, u"r");
    plain.basicAdd(b1);
    plain.basicAdd(proxy);
    plain.basicAdd(b1);
    auto& g = genericOf(plain);
    // Contains compares what stands in the slots without resolving, and answers false even for the
    // proxy that is itself stored.
    EXPECT_FALSE(g.genericContains(b2));
    EXPECT_FALSE(g.genericContains(proxy));
    g.genericRemove(b4);  // not held: nothing
    // Removal resolves as it searches, so asking for b2 takes out the proxy in the middle slot.
    g.genericRemove(b2);
    EXPECT_EQ(slots(plain), list(b1, b1));
    // One call removes a single occurrence, leaving the other b1 in place.
    g.genericRemove(b1);
    EXPECT_EQ(slots(plain), list(b1));
    EXPECT_EQ(g.genericSize(), 1u);
}

TEST_F(GenericTest, ClearTellsTheElementsBasicClearDoesNot) {
    fillChildren();
    fillPeers();
    children_.genericClear();
    peers_.genericClear();
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(peers().empty());
    for (auto const& b : {b1, b2, b3}) {
        EXPECT_EQ(b.getImpl()->basicContainer(), nullptr);
    }
    for (auto const& p : {p1, p2, p3}) {
        EXPECT_FALSE(lists(p, holder));
    }

    fillChildren();
    fillPeers();
    // The basic form empties only the sequence itself: b1 still names holder as its container and
    // the peers still list it. It comes last because these one-sided links would disturb a later
    // refill.
    children_.genericBasicClear();
    peers_.genericBasicClear();
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(peers().empty());
    EXPECT_EQ(b1.getImpl()->basicContainer(), holder.getImpl());
    for (auto const& p : {p1, p2, p3}) {
        EXPECT_TRUE(lists(p, holder));
    }
}

TEST_F(GenericTest, AtResolvesAndAnswersItsOwnReference) {
    Base resolving = proxyFor(b1, u"r");
    Base unbound = proxyFor(Base(), u"u");
    plain.basicAdd(resolving);
    plain.basicAdd(unbound);
    auto& g = genericOf(plain);
    EXPECT_EQ(g.genericSize(), 2u);
    EXPECT_EQ(g.genericAt(0), b1);
    // A proxy that cannot be resolved is returned as it is, and keeps its slot.
    EXPECT_EQ(g.genericAt(1), unbound);
    EXPECT_EQ(slots(plain), list(b1, unbound));

    // The returned element holds its own reference, so it must stay usable after its slot is gone.
    ModelElement kept = g.genericAt(0);
    g.genericRemoveAt(0);
    EXPECT_TRUE(kept);
    EXPECT_EQ(kept, b1);
}

TEST_F(GenericTest, InsertAtAnIndex) {
    fillChildren();
    children_.genericInsert(b4, 1);
    EXPECT_EQ(slots(children()), list(b1, b4, b2, b3));
    children_.genericInsert(b4, 4);  // a child held already stays where it is
    // Index 0 does not pull b3 forward; inserting is no way to move a held child.
    children_.genericInsert(b3, 0);
    EXPECT_EQ(slots(children()), list(b1, b4, b2, b3));
    auto& g = genericOf(plain);
    g.genericInsert(b1, 0);
    g.genericInsert(b1, 1);  // not unique, no containment: a second slot
    EXPECT_EQ(slots(plain), list(b1, b1));

    fillPeers();
    peers_.genericInsert(p3, 0);  // unique: already held, nothing changes
    EXPECT_EQ(slots(peers()), list(p1, p2, p3));
}

TEST_F(GenericTest, ReplaceAtAnIndex) {
    fillPeers();
    // Replacing an element by itself or by an empty one changes nothing, but p2 is refused at 0
    // because it already stands at 1.
    peers_.genericReplace(p1, 0);
    peers_.genericReplace(ModelElement(), 0);
    EXPECT_TRUE(testsupport::raises([&] { peers_.genericReplace(p2, 0); }, "kf0:messages", "CannotAddSecondObject"));
    EXPECT_EQ(slots(peers()), list(p1, p2, p3));
    Peer p4 = Peer::create(model);
    peers_.genericReplace(p4, 1);
    EXPECT_EQ(slots(peers()), list(p1, p4, p3));
    EXPECT_FALSE(lists(p2, holder));
    EXPECT_TRUE(lists(p4, holder));

    fillChildren();
    EXPECT_TRUE(testsupport::raises([&] { children_.genericReplace(b1, 2); }, "kf0:messages",
                                    "CannotAddSecondObject"));  // a child has one place in its container
    EXPECT_EQ(slots(children()), list(b1, b2, b3));
    // The refusal must come before the displaced child is detached, so b3 keeps its container.
    EXPECT_EQ(b3.getImpl()->basicContainer(), holder.getImpl());
    auto& g = genericOf(plain);
    g.genericAdd(b1);
    g.genericAdd(b2);
    g.genericReplace(b1, 1);  // not unique, no containment: b1 in two slots
    EXPECT_EQ(slots(plain), list(b1, b1));
}

TEST_F(GenericTest, RemoveAtDetaches) {
    fillChildren();
    children_.genericRemoveAt(0);
    EXPECT_EQ(slots(children()), list(b2, b3));
    EXPECT_EQ(b1.getImpl()->basicContainer(), nullptr);
}

TEST_F(GenericTest, IndexOfIsAnIdentityScan) {
    Base proxy = proxyFor(b3, u"p");
    plain.basicAdd(b1);
    plain.basicAdd(b2);
    plain.basicAdd(b1);
    plain.basicAdd(proxy);
    auto& g = genericOf(plain);
    EXPECT_EQ(g.genericIndexOf(b1), 0);
    EXPECT_EQ(g.genericIndexOf(b2), 1);
    EXPECT_EQ(g.genericIndexOf(b4), -1);
    EXPECT_EQ(g.genericIndexOf(proxy), 3);
    EXPECT_EQ(g.genericIndexOf(b3), -1);  // only its proxy stands there
    // Called for its side effect: reading the slot puts the resolved b3 in place of the proxy, so
    // the same search now finds it at 3.
    g.genericAt(3);
    EXPECT_EQ(g.genericIndexOf(b3), 3);
}

TEST_F(GenericTest, IndicesOutsideTheSequenceAreRefused) {
    fillPeers();
    Peer p4 = Peer::create(model);
    struct Case {
        char const* name;
        std::function<void()> call;
    };
    // With three peers held, inserting allows indices 0 to 3, while reading, replacing and
    // removing stop at 2. The limit of genericEnsureAt depends on the element: a new one may go to
    // 3, but a held one needs an existing slot to swap with. The largest unsigned long catches a
    // bounds check that adds one and wraps to zero.
    Case const cases[] = {
        {"genericAt", [&] { peers_.genericAt(3); }},
        {"genericInsert", [&] { peers_.genericInsert(p4, 4); }},
        {"genericReplace", [&] { peers_.genericReplace(p4, 3); }},
        {"genericRemoveAt", [&] { peers_.genericRemoveAt(3); }},
        {"genericEnsureAt, new element", [&] { peers_.genericEnsureAt(p4, 4); }},
        {"genericEnsureAt, held element at the end", [&] { peers_.genericEnsureAt(p1, 3); }},
        {"replaceProxy", [&] { peers().replaceProxy(p4, 3); }},
        {"huge index", [&] { peers_.genericRemoveAt(~0ul); }},
    };
    RecordingListener journal(model);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(testsupport::raises(c.call, "kf0:messages", "InvalidValue"));
    }
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(slots(peers()), list(p1, p2, p3));
    // The limits themselves are accepted.
    peers_.genericInsert(p4, 3);
    // Now p4 is held and the size is 4, so index 3 is a real slot and p4 is exchanged with itself.
    peers_.genericEnsureAt(p4, 3);
    EXPECT_EQ(slots(peers()), list(p1, p2, p3, p4));
}

}  // namespace
}  // namespace sequencetest
