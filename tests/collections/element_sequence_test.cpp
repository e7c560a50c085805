/*
 * Exercises ElementSequence from its raw slot operations up to its public edits, mostly on three
 * sequences of the shared fixture: children contains its elements, peers is unique and has an
 * opposite, and plain has neither. A typical test builds a starting state, attaches a recording or
 * throwing listener, makes one edit, and then compares the slots, the far end or container, and
 * the events. The basic operations change slots without telling the other end, so tests use them
 * to set up states that the public edits would not produce. Proxies run through the whole set,
 * because reading a slot may replace its proxy by the element it stands for. The listener has to
 * be attached after the setup, or the setup's events would be counted too.
 */
#include <optional>
#include <random>
#include <set>
#include <string>

#include "Consistency.hpp"
#include "SequenceFixture.hpp"

namespace sequencetest {
namespace {

using testsupport::RecordingListener;
using testsupport::ThrowingListener;

// --- construction and lookups ---------------------------------------------

TEST_F(SequenceTest, AnEmptySequence) {
    auto& s = children();
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(s.contains(b1));
    EXPECT_EQ(s.find(s.begin(), s.end(), b1), s.end());
    EXPECT_TRUE(s.getAllValues().empty());
    EXPECT_TRUE(slots(s).empty());
    EXPECT_EQ(s.getCollectionType(), meta().base);
    EXPECT_EQ(s.getCollectionProperty(), meta().holderChildren);
    EXPECT_EQ(s.getOwner(), holder.getImpl());
    EXPECT_TRUE(s.isComposite());
    EXPECT_FALSE(peers().isComposite());
    EXPECT_EQ(peers().getOppositeProperty(), meta().peerHolders.getImpl());
    // A sequence starts without a filter; the tests that need one install it themselves.
    EXPECT_EQ(s.bloomFilter, nullptr);
    auto* generic = s.getGenericInterface();
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(generic->isSequenceInterface());
    EXPECT_FALSE(generic->isMapInterface());
    EXPECT_FALSE(generic->isMultimapInterface());
    EXPECT_EQ(generic->genericSize(), 0u);
}

TEST_F(SequenceTest, ContainsNeverFindsNullDeadOrProxyElements) {
    auto& s = plain;
    Base proxy = proxyFor(b1, u"p");
    s.push_back(b2);
    s.push_back(proxy);
    // Added while it is still alive, because push_back ignores dead elements.
    Base dead = Base::create(model);
    s.push_back(dead);
    dead.getImpl()->destroy();
    EXPECT_FALSE(s.contains(Base()));
    EXPECT_FALSE(s.contains(dead));
    // The very object in the slot is not found either: a proxy is refused as a search key,
    // whatever the slots hold.
    EXPECT_FALSE(s.contains(proxy));
    EXPECT_FALSE(s.contains(b1));  // only its unresolved proxy stands there
    EXPECT_TRUE(s.contains(b2));
}

TEST_F(SequenceTest, ReadsResolveProxySlotsInPlace) {
    auto& s = plain;
    Base resolving = proxyFor(b1, u"r");
    // Bound to no element, so it stays a proxy whatever is read.
    Base unbound = proxyFor(Base(), u"u");
    s.push_back(b2);
    s.push_back(unbound);
    s.push_back(resolving);
    s.push_back(b3);
    // The helper slots shows what is stored without resolving it, which is why it can be compared
    // before and after a read.
    EXPECT_EQ(slots(s), list(b2, unbound, resolving, b3));
    // Reading the values rewrites slot 2 from the proxy to b1. The unbound proxy keeps its slot,
    // so three values come out of four slots.
    EXPECT_EQ(s.getAllValues(), list(b2, b1, b3));  // the unbound proxy is left out
    EXPECT_EQ(slots(s), list(b2, unbound, b1, b3));
    // True only because the read above put b1 itself into the slot; contains resolves nothing on
    // its own.
    EXPECT_TRUE(s.contains(b1));
    EXPECT_EQ(*(s.begin() + 1), unbound);  // dereferencing yields a proxy that does not resolve
    EXPECT_TRUE((*(s.begin() + 1)).getImpl()->isProxy());
}

TEST_F(SequenceTest, FindResolvesOnlyUpToTheMatch) {
    auto& s = plain;
    Base before = proxyFor(b1, u"before");
    Base after = proxyFor(b3, u"after");
    s.push_back(before);
    s.push_back(b2);
    s.push_back(after);
    // The search resolves slot 0 to b1, finds no match, matches b2 in slot 1 and stops, so the
    // proxy in slot 2 is left alone.
    EXPECT_EQ(s.find(s.begin(), s.end(), b2), s.begin() + 1);
    EXPECT_EQ(slots(s), list(b1, b2, after));
    EXPECT_EQ(s.find(s.begin(), s.end(), b4), s.end());
}

// One row of the rules for replacing a proxy by its element inside the slot.
struct ResolutionCase {
    char const* name;
    // True for a sequence built with a null owner, as a snapshot is.
    bool ownerless;
    bool composite;
    // Whether the target already names the owner at its own end. It has a meaning only in the rows
    // with an opposite; composite rows do not use it.
    bool ownerListed;
    bool resolves;
};

// A containment resolves with or without an owner. A sequence with an opposite resolves only if it
// has an owner and the target lists that owner; otherwise the slot would claim a link that the
// other end does not know.
TEST_F(SequenceTest, ResolutionInPlaceRules) {
    ResolutionCase const cases[] = {
        {"composite, live owner", false, true, false, true},
        {"composite, snapshot", true, true, false, true},
        {"opposite, owner listed", false, false, true, true},
        {"opposite, owner not listed", false, false, false, false},
        {"opposite, snapshot", true, false, true, false},
    };
    std::u16string name = u"case";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Lengthens the name by one dot per case, so each proxy gets an identifier of its own in
        // the shared model and is not mixed up with the binding of an earlier case.
        name += u'.';
        if (c.composite) {
            ElementSequence<Base> s(c.ownerless ? nullptr : holder.getImpl(), false, meta().holderChildren.getImpl(),
                                    nullptr);
            Base proxy = proxyFor(b1, name);
            // The raw add stores the proxy and leaves both ends otherwise untouched, so the case's
            // flags alone decide the outcome.
            s.basicAdd(proxy);
            s.resolveAll();
            EXPECT_EQ(slots(s), c.resolves ? list(b1) : list(proxy));
        } else {
            ElementSequence<Peer> s(c.ownerless ? nullptr : holder.getImpl(), true, meta().holderPeers.getImpl(),
                                    meta().peerHolders.getImpl());
            Peer target = Peer::create(model);
            if (c.ownerListed) {
                // Written raw at the far end only, to produce a target that lists the owner before
                // the near end holds it.
                target->holders.basicAdd(holder);
            }
            Peer proxy = peerProxyFor(target, name);
            s.basicAdd(proxy);
            s.resolveAll();
            EXPECT_EQ(slots(s), c.resolves ? list(target) : list(proxy));
        }
    }
}

TEST_F(SequenceTest, ResolutionsThatAreDeadOrProxiesAreNotTaken) {
    Base dead = Base::create(model);
    // Made while the element is alive. The binding then leads to a dead element, which must not
    // enter a slot.
    Base deadProxy = proxyFor(dead, u"dead");
    dead.getImpl()->destroy();
    Base chained = proxyFor(Base(), u"chain");
    // Resolves to another proxy. One resolution step yields no loaded element here, so the slot
    // keeps the first proxy.
    Base toChain = proxyFor(chained, u"to-chain");
    children().basicAdd(deadProxy);
    children().basicAdd(toChain);
    children().resolveAll();
    EXPECT_EQ(slots(children()), list(deadProxy, toChain));
}

// --- adding ------------------------------------------------------------------

TEST_F(SequenceTest, PushBackIgnoresNullAndDeadElementsWithoutAnyEvent) {
    Base dead = Base::create(model);
    dead.getImpl()->destroy();
    // Attached after the destruction, whose own events would otherwise fill the journal.
    RecordingListener journal(model);
    children().push_back(Base());
    children().push_back(dead);
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(journal.events.empty());
    // Nothing was placed, so there is no position to answer and end() comes back. The sequence is
    // empty here, so end() is also the position that was asked for.
    EXPECT_EQ(children().insert(children().begin(), dead), children().end());
}

TEST_F(SequenceTest, PushBackRefusesAnElementOfAnotherModelBeforeAnyChange) {
    Model other = Model::create();
    Base foreign = Base::create(other);
    RecordingListener journal(model);
    // The unary plus turns each captureless lambda into a function pointer. Without it the two
    // lambdas have different types and the loop's list could not be deduced.
    for (auto add : {+[](SequenceTest& t, Base const& e) { t.children().push_back(e); },
                     +[](SequenceTest& t, Base const& e) { t.children().insert(t.children().end(), e); }}) {
        EXPECT_TRUE(testsupport::raises([&] { add(*this, foreign); }, "kf0:messages",
                                        "CannotCreateCrossModelAssociation"));
    }
    EXPECT_TRUE(children().empty());
    // Not even TransactionBegun was raised, so the check of the model comes before the edit opens
    // anything.
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(SequenceTest, PushBackIntoACompositeAnnouncesModifyingOnceAndContains) {
    RecordingListener journal(model);
    children().push_back(b1);
    // The inner operation belongs to basicAdd, which announces the modification and commits first.
    // The child is attached after that, still inside the outer operation and the transaction, so a
    // failure while attaching can undo the slot.
    EXPECT_EQ(journal.kinds(),
              (std::vector<Event>{Event::TransactionBegun, Event::OperationBegun, Event::OperationBegun,
                                  Event::OperationModifying, Event::OperationCommitted, Event::ContainerSet,
                                  Event::OperationCommitted, Event::TransactionCommitted}));
    EXPECT_EQ(b1.getImpl()->basicContainer(), holder.getImpl());
    EXPECT_EQ(b1.getImpl()->containmentFeature(), meta().holderChildren);
    EXPECT_EQ(slots(children()), list(b1));
}

TEST_F(SequenceTest, PushBackWithAnOppositeListsTheOwnerAtTheOtherEnd) {
    RecordingListener journal(model);
    peers().push_back(p1);
    EXPECT_TRUE(lists(p1, holder));
    // Being listed through an opposite is not containment: the far end names the holder, but its
    // container stays null.
    EXPECT_EQ(p1.getImpl()->basicContainer(), nullptr);
    EXPECT_EQ(journal.count(Event::ContainerSet), 0);
    // The far end announced its own change by property index, once.
    ASSERT_EQ(journal.count(Event::ElementModifying), 1);
    for (auto const& e : journal.events) {
        if (e.kind == Event::ElementModifying) {
            EXPECT_EQ(e.element, p1.getImpl());
            EXPECT_EQ(e.index, 1u);
        }
    }
}

TEST_F(SequenceTest, DestroyingEitherEndOfThePairTakesItOutOfTheOther) {
    Holder const other = Holder::create(model);
    // Links two holders with two elements each, so that destroying one has to clean up more than
    // one sequence at the other end.
    for (Holder const& h : {holder, other}) {
        h->peers.push_back(p1);
        h->peers.push_back(p2);
    }
    p1.getImpl()->destroy();
    EXPECT_EQ(slots(peers()), list(p2));
    EXPECT_EQ(slots(other->peers), list(p2));
    // Now the other direction: p2 listed both holders and must be left with the one still alive.
    other.getImpl()->destroy();
    EXPECT_EQ(slots(p2->holders), list(holder));
    EXPECT_TRUE(testsupport::consistent(model));
}

TEST_F(SequenceTest, UniqueSequencesAddAnElementOnce) {
    peers().push_back(p1);
    RecordingListener journal(model);
    peers().push_back(p1);
    // An insert of an element already held answers where it stands. Here that is slot 0, and no
    // transaction is opened for it.
    auto at = peers().insert(peers().begin(), p1);
    EXPECT_EQ(at, peers().begin());
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(slots(peers()), list(p1));
    // The far end is checked too, since a repeated add could have listed the holder twice there
    // without adding a slot.
    EXPECT_EQ(slots(p1->holders), list(holder));
}

TEST_F(SequenceTest, SequencesThatAreNotUniqueAddTwice) {
    plain.push_back(b1);
    plain.push_back(b1);
    // Neither the append nor the insert looks for an existing slot here, so three adds give three
    // slots.
    plain.insert(plain.begin(), b1);
    EXPECT_EQ(slots(plain), list(b1, b1, b1));
}

TEST_F(SequenceTest, ProxiesAndUniqueness) {
    Peer proxy = peerProxyFor(Peer(), u"x");
    peers().push_back(proxy);
    // push_back relies on contains and therefore lets the same proxy in twice, while the insert
    // below compares the slots themselves and finds the first one at position 0.
    peers().push_back(proxy);  // contains never finds a proxy
    EXPECT_EQ(slots(peers()), list(proxy, proxy));
    auto at = peers().insert(peers().end(), proxy);  // insert compares identities
    EXPECT_EQ(at, peers().begin());
    EXPECT_EQ(peers().size(), 2u);

    // A proxy standing for p1 does not keep p1 itself out.
    Peer forP1 = peerProxyFor(p1, u"p1");
    peers().insert(peers().end(), forP1);
    // The slot of forP1 holds a different object than p1, so both are kept, and the sequence ends
    // with four slots although two of them mean the same element.
    peers().insert(peers().end(), p1);
    EXPECT_EQ(slots(peers()), list(proxy, proxy, forP1, p1));
}

TEST_F(SequenceTest, InsertPlacesTheElementAndAnswersItsPosition) {
    auto& s = children();
    s.push_back(b1);
    s.push_back(b2);
    auto front = s.insert(s.begin(), b3);
    EXPECT_EQ(front, s.begin());
    auto back = s.insert(s.end(), b4);
    EXPECT_EQ(back, s.end() - 1);
    // At this point the slots are b3, b1, b2, b4. Inserting b4 at position 2 neither moves nor
    // repeats it, and the answer is its present position 3, which is end() - 1.
    auto middle = s.insert(s.begin() + 2, b4);  // a child held already stays where it is
    EXPECT_EQ(middle, s.end() - 1);
    EXPECT_EQ(slots(s), list(b3, b1, b2, b4));
    EXPECT_EQ(b3.getImpl()->basicContainer(), holder.getImpl());
}

// A null owner makes a sequence a plain list of slots: it keeps its uniqueness but sets no
// container and tells no opposite, so a snapshot can hold elements that a live owner also holds.
TEST_F(SequenceTest, AnOwnerlessSequenceAddsWithoutBookkeeping) {
    ElementSequence<Peer> snapshot(nullptr, true, meta().holderPeers.getImpl(), meta().peerHolders.getImpl());
    ElementSequence<Base> contained(nullptr, false, meta().holderChildren.getImpl(), nullptr);
    snapshot.push_back(p1);
    snapshot.insert(snapshot.begin(), p2);
    contained.push_back(b1);
    EXPECT_EQ(slots(snapshot), list(p2, p1));
    EXPECT_TRUE(p1->holders.empty());
    EXPECT_EQ(b1.getImpl()->basicContainer(), nullptr);
    // Still unique: an element it holds is answered, not added again.
    EXPECT_EQ(snapshot.insert(snapshot.begin(), p1) - snapshot.begin(), 1);
    snapshot.push_back(p2);
    EXPECT_TRUE(snapshot.contains(p2));
    EXPECT_EQ(slots(snapshot), list(p2, p1));

    // Replacing and removing tell nobody either.
    peers().push_back(p3);
    // Turns p2, p1 into p3, p1, and the erase leaves p3. The element p3 is also held by the real
    // holder, so any bookkeeping done for the snapshot would add or remove an entry in its list.
    snapshot.replace(*snapshot.begin().slot(), p3);
    snapshot.erase(snapshot.begin() + 1);
    EXPECT_EQ(slots(snapshot), list(p3));
    EXPECT_EQ(slots(p3->holders), list(holder));
    children().push_back(b2);
    contained.replace(*contained.begin().slot(), b2);
    // The element b2 is a child of the holder at this moment. Detaching it on behalf of the
    // snapshot would leave the holder with a child that has no container.
    contained.erase(contained.begin());
    EXPECT_EQ(b2.getImpl()->basicContainer(), holder.getImpl());
}

TEST_F(SequenceTest, AddingFailures) {
    {
        SCOPED_TRACE("modifying raises in push_back: nothing changes, both operations end uncommitted");
        ThrowingListener failing(model, Event::OperationModifying);
        RecordingListener journal(model);
        EXPECT_THROW(children().push_back(b1), testsupport::InjectedFailure);
        EXPECT_TRUE(children().empty());
        // The two operations are the one of push_back and the one of basicAdd nested in it; the
        // exception passes through both.
        EXPECT_EQ(journal.count(Event::OperationEndedUncommitted), 2);
    }
    {
        SCOPED_TRACE("modifying raises in insert: nothing changes");
        ThrowingListener failing(model, Event::OperationModifying);
        EXPECT_THROW(children().insert(children().begin(), b1), testsupport::InjectedFailure);
        EXPECT_TRUE(children().empty());
        EXPECT_EQ(b1.getImpl()->basicContainer(), nullptr);
    }
    {
        SCOPED_TRACE("attaching raises: the append is undone with its transaction");
        // ContainerSet comes after basicAdd has committed its operation, so the slot is already
        // there when the exception is raised and only the abandoned transaction takes it out
        // again.
        ThrowingListener failing(model, Event::ContainerSet);
        RecordingListener journal(model);
        EXPECT_THROW(children().push_back(b2), testsupport::InjectedFailure);
        EXPECT_TRUE(children().empty());
        EXPECT_EQ(b2.getImpl()->basicContainer(), nullptr);
        EXPECT_EQ(journal.count(Event::OperationCommitted), 2);  // basicAdd's, then the restore's raw copy
        EXPECT_EQ(journal.count(Event::OperationEndedUncommitted), 1);
        EXPECT_EQ(journal.count(Event::TransactionAbandoned), 1);
    }
    // push_back commits basicAdd's operation, then its own; the caller's
    // commit after the refusal keeps nothing of it either.
    for (bool const callers : {false, true}) {
        // The numbers 1 and 2 choose which of push_back's two commits raises. Number 3 stands for
        // the insert, where the first commit raises.
        for (int nth : {1, 2, 3}) {
            SCOPED_TRACE(std::string("a commit raises: neither slot nor container stays") +
                         (callers ? ", in the caller's transaction" : ""));
            ThrowingListener failing(model, Event::OperationCommitted, nth < 3 ? nth : 1);
            std::optional<Transaction> transaction;
            if (callers) {
                transaction.emplace(model.getImpl()->beginTransaction());
            }
            if (nth < 3) {
                EXPECT_THROW(children().push_back(b3), testsupport::InjectedFailure);
            } else {
                EXPECT_THROW(children().insert(children().begin(), b3), testsupport::InjectedFailure);
            }
            // The caller carries on after the failure and commits. The failed edit must already
            // have been undone by then, or this commit would make half of it permanent.
            if (transaction) {
                transaction->commit(boost::none);
            }
            EXPECT_TRUE(children().empty());
            EXPECT_EQ(b3.getImpl()->basicContainer(), nullptr);
            // Slots and containers are also compared across the whole model, as a half-undone add
            // would leave the two in disagreement.
            EXPECT_TRUE(testsupport::consistent(model));
        }
    }
}

// --- removing ----------------------------------------------------------------

TEST_F(SequenceTest, EraseDetachesAndAnswersTheFollowingPosition) {
    auto& s = children();
    for (auto const& b : {b1, b2, b3}) {
        s.push_back(b);
    }
    // Shrinks b1, b2, b3 to b2, b3. The answered position is again the front, now holding b2, so a
    // loop can go on from it without skipping a slot.
    auto next = s.erase(s.begin());
    EXPECT_EQ(next, s.begin());
    EXPECT_EQ(*next, b2);
    EXPECT_EQ(b1.getImpl()->basicContainer(), nullptr);
    EXPECT_FALSE(b1.getImpl()->containmentFeature());
    // Removing the last slot leaves nothing that follows, so the answer is the new end().
    auto end = s.erase(s.begin() + 1);
    EXPECT_EQ(end, s.end());
    EXPECT_EQ(slots(s), list(b2));

    peers().push_back(p1);
    peers().push_back(p2);
    // The removed element must drop the holder from its own list, and its neighbour must keep it.
    peers().erase(peers().begin());
    EXPECT_FALSE(lists(p1, holder));
    EXPECT_TRUE(lists(p2, holder));
}

TEST_F(SequenceTest, ErasingProxySlots) {
    {
        SCOPED_TRACE("a slot whose proxy resolves detaches the resolved element");
        Base proxy = proxyFor(b1, u"r");
        children().basicAdd(proxy);
        // Sets the container by hand, because push_back would attach the proxy and not the element
        // behind it. The erase must then look through the proxy to find what to detach.
        b1.getImpl()->basicSetContainer(holder.getImpl(), meta().holderChildren, ModelElement::Impl::NO_INDEX);
        children().erase(children().begin());
        EXPECT_EQ(b1.getImpl()->basicContainer(), nullptr);
    }
    {
        SCOPED_TRACE("a proxy that does not resolve is detached itself");
        Base proxy = proxyFor(Base(), u"u");
        children().push_back(proxy);
        EXPECT_EQ(proxy.getImpl()->basicContainer(), holder.getImpl());
        children().erase(children().begin());
        // With no element behind the proxy, the proxy carries the containment and has to be
        // released itself.
        EXPECT_EQ(proxy.getImpl()->basicContainer(), nullptr);
        EXPECT_TRUE(children().empty());
    }
    {
        SCOPED_TRACE("no opposite, no containment: removed unresolved, nobody told");
        Base proxy = proxyFor(b2, u"plain");
        plain.basicAdd(proxy);
        plain.basicAdd(b3);
        RecordingListener journal(model);
        plain.erase(plain.begin());
        plain.erase(plain.begin(), plain.end());
        EXPECT_TRUE(plain.empty());
        EXPECT_EQ(journal.count(Event::ContainerSet), 0);
    }
}

TEST_F(SequenceTest, EraseOfARangeDetachesEveryElementFirst) {
    for (auto const& p : {p1, p2, p3}) {
        peers().push_back(p);
    }
    // Records how many slots the holder still has each time one of the removed elements is about
    // to change.
    struct Order : ModelListener {
        SequenceTest* t;
        std::vector<std::size_t> sizes;
        void onEvent(ModelEvent const& e) override {
            // Each peer's own sequence changes while the holder's keeps its slots.
            if (e.kind == Event::OperationModifying && e.element != t->holder.getImpl()) {
                // Detaching and removing slot by slot would record 3 and then 2. Two entries of 3
                // show that both far ends are told before the first slot goes.
                sizes.push_back(t->peers().size());
            }
        }
    } order;
    order.t = this;
    // The listener is a local object registered by address, so it has to be taken off the model
    // before it goes out of scope.
    model.getImpl()->addListener(&order);
    peers().erase(peers().begin(), peers().begin() + 2);
    model.getImpl()->removeListener(&order);
    EXPECT_EQ(order.sizes, (std::vector<std::size_t>{3, 3}));
    EXPECT_EQ(slots(peers()), list(p3));
    EXPECT_FALSE(lists(p1, holder));
    EXPECT_FALSE(lists(p2, holder));
    EXPECT_TRUE(lists(p3, holder));
}

TEST_F(SequenceTest, EraseOfAnEmptyRangeStillRunsOneOperation) {
    children().push_back(b1);
    RecordingListener journal(model);
    children().erase(children().begin(), children().begin());
    // An empty range is not a shortcut: the modification is announced and committed although no
    // slot changes, in contrast to the ignored adds, which raise nothing.
    EXPECT_EQ(journal.kinds(), (std::vector<Event>{Event::TransactionBegun, Event::OperationBegun,
                                                   Event::OperationModifying, Event::OperationCommitted,
                                                   Event::TransactionCommitted}));
    EXPECT_EQ(slots(children()), list(b1));
}

TEST_F(SequenceTest, BasicRemoveTakesTheFirstIdenticalSlotOnly) {
    plain.basicAdd(b1);
    plain.basicAdd(b2);
    plain.basicAdd(b1);
    Base proxy = proxyFor(b3, u"p");
    plain.basicAdd(proxy);
    RecordingListener journal(model);
    plain.basicRemove(b4);
    plain.basicRemove(b3);  // only its proxy stands there
    // Asking for an element that has no slot of its own is silent, with no modification announced.
    EXPECT_TRUE(journal.events.empty());
    plain.basicRemove(b1);
    // The slots were b1, b2, b1 and the proxy. Only the first b1 leaves, the second stays in its
    // place.
    EXPECT_EQ(slots(plain), list(b2, b1, proxy));
    EXPECT_EQ(journal.count(Event::OperationModifying), 1);

    children().push_back(b4);
    children().basicRemove(b4);
    // After the raw removal no slot holds the child, yet it still names the holder as its
    // container. Code that calls basicRemove has to do the detaching itself.
    EXPECT_EQ(b4.getImpl()->basicContainer(), holder.getImpl());  // no detaching
}

TEST_F(SequenceTest, RemovingFailures) {
    for (auto const& b : {b1, b2, b3}) {
        children().push_back(b);
    }
    {
        SCOPED_TRACE("detaching raises in erase: the slot stays");
        ThrowingListener failing(model, Event::ContainerSet);
        EXPECT_THROW(children().erase(children().begin()), testsupport::InjectedFailure);
        EXPECT_EQ(slots(children()), list(b1, b2, b3));
    }
    {
        SCOPED_TRACE("detaching raises at the second slot of a range: every slot stays, every child contained");
        // The first child is detached without trouble and the second raises. The first must then
        // get its container back, although its own step had succeeded.
        ThrowingListener failing(model, Event::ContainerSet, 2);
        EXPECT_THROW(children().erase(children().begin(), children().end()), testsupport::InjectedFailure);
        EXPECT_EQ(slots(children()), list(b1, b2, b3));
        EXPECT_EQ(b1.getImpl()->basicContainer(), holder.getImpl());
        EXPECT_EQ(b3.getImpl()->basicContainer(), holder.getImpl());
    }
}

// --- slot assignment -----------------------------------------------------------

TEST_F(SequenceTest, SlotAssignmentChecks) {
    peers().push_back(p1);
    peers().push_back(p2);
    using Ref = ElementSequence<Peer>::ElementReference;
    RecordingListener journal(model);
    // Assigning what already stands there is recognized before anything is announced.
    Ref(peers(), 0) = p1;  // its own element
    EXPECT_TRUE(journal.events.empty());
    EXPECT_TRUE(testsupport::raises([&] { Ref(peers(), 0) = Peer(); }, "kf0:messages", "CannotAddNonExistentObject"));
    // Refused because p2 stands in slot 1 and the sequence is unique. Both refusals come before
    // the first event, so the journal stays empty.
    EXPECT_TRUE(testsupport::raises([&] { Ref(peers(), 0) = p2; }, "kf0:messages", "CannotAddSecondObject"));
    EXPECT_EQ(slots(peers()), list(p1, p2));
    EXPECT_TRUE(journal.events.empty());

    Peer dead = Peer::create(model);
    dead.getImpl()->destroy();
    // The raw add is needed here because push_back ignores a dead element.
    peers().basicAdd(dead);
    // The comparison with the slot's own element comes before the test for a dead one, so this is
    // accepted while the same element is refused for slot 0 in the next line.
    Ref(peers(), 2) = dead;  // the slot's own element, even dead
    EXPECT_TRUE(testsupport::raises([&] { Ref(peers(), 0) = dead; }, "kf0:messages", "CannotAddNonExistentObject"));

    // A real replacement changes three things: the slot, the new element's list, which gains the
    // holder, and the old element's list, which loses it.
    Ref(peers(), 0) = p3;
    EXPECT_EQ(slots(peers()), list(p3, p2, dead));
    EXPECT_TRUE(lists(p3, holder));
    EXPECT_FALSE(lists(p1, holder));
}

TEST_F(SequenceTest, SlotAssignmentInSequencesThatAreNotUniqueOrHoldProxies) {
    plain.push_back(b1);
    plain.push_back(b2);
    using Ref = ElementSequence<Base>::ElementReference;
    // In a sequence that is not unique the second b2 is no reason to refuse.
    Ref(plain, 0) = b2;
    EXPECT_EQ(slots(plain), list(b2, b2));

    Peer proxy = peerProxyFor(Peer(), u"px");
    peers().push_back(p1);
    peers().push_back(proxy);
    // The check for a second slot goes through contains, which finds no proxies, so the same proxy
    // ends up in both slots of a unique sequence.
    ElementSequence<Peer>::ElementReference(peers(), 0) = proxy;  // a proxy elsewhere is not found
    EXPECT_EQ(slots(peers()), list(proxy, proxy));
}

// --- replace and proxies ----------------------------------------------------------

TEST_F(SequenceTest, ReplaceProxyOverwritesAndAttachesWithoutAnOperation) {
    peers().push_back(p1);
    peers().push_back(p2);
    RecordingListener journal(model);
    // Writes over slot 0 without looking for p2 in slot 1, so even a unique sequence ends with two
    // equal slots. Callers have to rule out duplicates and release the old element themselves.
    peers().replaceProxy(p2, 0);
    EXPECT_EQ(slots(peers()), list(p2, p2));
    EXPECT_TRUE(lists(p1, holder));  // no inverse remove for what stood there
    EXPECT_EQ(journal.count(Event::OperationBegun), 1);  // only the far end's own add
    // Two slots allow the indexes 0 and 1, so the index equal to the size is already refused.
    EXPECT_TRUE(testsupport::raises([&] { peers().replaceProxy(p3, 2); }, "kf0:messages", "InvalidValue"));
}

struct ReplaceCase {
    char const* name;
    bool oldIsProxy;
    // Read only when the old slot is a proxy; for a loaded element it has no effect.
    bool oldResolves;
    bool newIsProxy;
};

// The rule in all four rows is that loaded elements are told and unresolved proxies are not, on
// the removed side as on the added one.
TEST_F(SequenceTest, ReplaceWithAnOpposite) {
    ReplaceCase const cases[] = {
        {"loaded by loaded", false, false, false},
        {"resolving proxy by loaded", true, true, false},
        {"unresolved proxy by loaded", true, false, false},
        {"loaded by proxy", false, false, true},
    };
    std::u16string name = u"replace";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        name += u'.';
        // Each case gets a holder and elements of its own, so an entry left in a far list by one
        // case cannot satisfy the next.
        Holder h = Holder::create(model);
        Peer oldPeer = Peer::create(model);
        Peer newPeer = Peer::create(model);
        Peer oldSlot = oldPeer;
        // The holder is entered by hand in the list of the old element and, below, in that of its
        // proxy, so the test can see which of the two the replacement removes it from.
        oldPeer->holders.basicAdd(h);
        if (c.oldIsProxy) {
            oldSlot = peerProxyFor(c.oldResolves ? oldPeer : Peer(), name + u"old");
            oldSlot->holders.basicAdd(h);
        }
        Peer fresh = c.newIsProxy ? peerProxyFor(Peer(), name + u"new") : newPeer;
        h->peers.basicAdd(oldSlot);
        // Passes the stored entry through slot(). Dereferencing the iterator itself could resolve
        // the proxy first and turn the case into a different one.
        h->peers.replace(*h->peers.begin().slot(), fresh);
        EXPECT_EQ(slots(h->peers), list(fresh));
        // Picks the object whose list tells the result: an unresolved proxy itself, which must
        // keep the holder, or else the old element, which must have lost it.
        Peer removedFrom = c.oldIsProxy && !c.oldResolves ? oldSlot : oldPeer;
        bool const removed = !(c.oldIsProxy && !c.oldResolves);
        EXPECT_EQ(lists(removedFrom, h), !removed);
        EXPECT_EQ(lists(fresh, h), !c.newIsProxy);
    }
}

TEST_F(SequenceTest, ReplaceInACompositeMovesTheContainmentEvenForProxies) {
    Base proxy = proxyFor(Base(), u"old");
    children().push_back(proxy);
    Base fresh = proxyFor(Base(), u"new");
    children().replace(*children().begin().slot(), fresh);
    // In contrast to an opposite, containment is kept on the proxies themselves, so both the old
    // and the new one have their container changed.
    EXPECT_EQ(proxy.getImpl()->basicContainer(), nullptr);
    EXPECT_EQ(fresh.getImpl()->basicContainer(), holder.getImpl());
}

TEST_F(SequenceTest, ReplaceRefusedByTheModelCheckChangesNothing) {
    children().push_back(b1);
    Model other = Model::create();
    Base foreign = Base::create(other);
    RecordingListener journal(model);
    EXPECT_TRUE(testsupport::raises([&] { children().replace(*children().begin().slot(), foreign); }, "kf0:messages",
                                    "CannotCreateCrossModelAssociation"));
    // The element of the other model is refused before a transaction begins.
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(slots(children()), list(b1));
}

TEST_F(SequenceTest, ResolveAllAndResolveLocal) {
    Base local = proxyFor(b1, u"local");
    Base unbound = proxyFor(Base(), u"unbound");
    // The extra argument marks this proxy as one that resolveLocal must leave alone, although it
    // is bound and could be resolved.
    Base remote = proxyFor(b2, u"remote", true);
    Base last = proxyFor(b3, u"last");
    for (auto const& p : {local, unbound, remote, last}) {
        plain.basicAdd(p);
    }
    RecordingListener journal(model);
    plain.resolveLocal();
    // The pass skips slots 1 and 2 and still reaches slot 3, so an unresolved slot does not end
    // it.
    EXPECT_EQ(slots(plain), list(b1, unbound, remote, b3));
    plain.resolveAll();
    EXPECT_EQ(slots(plain), list(b1, unbound, b2, b3));
    // Putting an element in place of its proxy is not a modification, so reading a sequence raises
    // no events.
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(SequenceTest, BasicContainsProxyTo) {
    Peer first = peerProxyFor(p1, u"first");
    Peer second = peerProxyFor(p1, u"second");
    holder->peers.basicAdd(p2);
    holder->peers.basicAdd(first);
    holder->peers.basicAdd(second);
    EXPECT_FALSE(holder->peers.basicContainsProxyTo(p2));  // only proxy slots count
    // The question has a side effect: the matching proxy is replaced by p1. The search ends at the
    // first match, so the second proxy for the same element stays as it is.
    EXPECT_TRUE(holder->peers.basicContainsProxyTo(p1));
    EXPECT_EQ(slots(holder->peers), list(p2, p1, second));
    // The far end reaches it through the element plumbing.
    Peer third = peerProxyFor(p3, u"third");
    holder->peers.basicAdd(third);
    EXPECT_TRUE(holder->inverseContainsProxyTo(p3, meta().holderPeers));

    ElementSequence<Peer> snapshot(nullptr, true, meta().holderPeers.getImpl(), meta().peerHolders.getImpl());
    snapshot.basicAdd(second);
    // Its proxy does lead to p1, but a sequence without an owner answers no, as it takes no part
    // in links to a far end.
    EXPECT_FALSE(snapshot.basicContainsProxyTo(p1));

    // A resolution whose class does not conform is not taken.
    Derived derivedProxy = testmodel::makeProxy<Derived>(model, idOf(u"other-class"));
    // Binds a proxy of class Derived to an element created as Base, a resolution that must not be
    // stored in a sequence of Derived.
    model.getImpl()->bindProxy(idOf(u"other-class"), b1);
    ElementSequence<Derived> derived(holder.getImpl(), false, meta().derivedLink.getImpl(), nullptr);
    derived.basicAdd(derivedProxy);
    EXPECT_FALSE(derived.basicContainsProxyTo(b1));
    EXPECT_EQ(slots(derived), list(derivedProxy));
}

// --- raw clear and copy ----------------------------------------------------------

TEST_F(SequenceTest, BasicClearAnnouncesModifyingOnlyAndTellsNobody) {
    children().push_back(b1);
    peers().push_back(p1);
    RecordingListener journal(model);
    children().basicClear();
    peers().basicClear();
    // One announcement for each of the two clears, with neither an operation nor a transaction
    // around it. Containers and far ends are left as they were, so the caller is responsible for
    // them.
    EXPECT_EQ(journal.kinds(), (std::vector<Event>{Event::OperationModifying, Event::OperationModifying}));
    EXPECT_EQ(b1.getImpl()->basicContainer(), holder.getImpl());
    EXPECT_TRUE(lists(p1, holder));
}

TEST_F(SequenceTest, BasicCopyValuesCopiesSlotsAsTheyAre) {
    Base proxy = proxyFor(b2, u"copied");
    children().push_back(b1);
    children().basicAdd(proxy);
    ElementSequence<Base> snapshot(nullptr, false, meta().holderChildren.getImpl(), nullptr);
    snapshot.basicAdd(b3);
    // Counted just before the copy. The new slot must add exactly one reference; a larger or
    // smaller difference would leak the element or free it too early.
    long const b1Refs = b1.getImpl()->getRefCount();
    snapshot.basicCopyValues(children());
    // The copy replaces b3, which stood there before, and takes the proxy over unresolved.
    EXPECT_EQ(slots(snapshot), list(b1, proxy));
    EXPECT_EQ(b1.getImpl()->getRefCount(), b1Refs + 1);
    EXPECT_EQ(b1.getImpl()->basicContainer(), holder.getImpl());

    RecordingListener journal(model);
    // Copying a sequence onto itself must be noticed first: clearing the target before reading the
    // source would lose the values.
    children().basicCopyValues(children());
    children().copyContents(children());
    EXPECT_EQ(slots(children()), list(b1, proxy));
    EXPECT_TRUE(journal.events.empty());

    // Holds a different element type, so its slots cannot be taken over. The refusal comes before
    // the snapshot's own slots are touched.
    ElementSequence<Derived> otherKind(nullptr, false, meta().derivedLink.getImpl(), nullptr);
    EXPECT_TRUE(testsupport::raises([&] { snapshot.basicCopyValues(otherKind); }, "kf0:messages", "InvalidValue"));
    EXPECT_EQ(slots(snapshot), list(b1, proxy));
}

TEST_F(SequenceTest, BasicCopyValuesThatFailsLeavesTheTargetAsItWas) {
    children().push_back(b1);
    plain.basicAdd(b2);
    plain.basicAdd(b3);
    ThrowingListener failing(model, Event::OperationModifying);
    // The exception comes with the announcement, before the old slots are given up, so b1 is still
    // in place afterwards.
    EXPECT_THROW(children().basicCopyValues(plain), testsupport::InjectedFailure);
    EXPECT_EQ(slots(children()), list(b1));
}

// --- Bloom filter ------------------------------------------------------------------

TEST_F(SequenceTest, APresentFilterFollowsTheSlots) {
    auto& s = plain;
    // Installed while the sequence is empty; elements that were already in slots would be unknown
    // to it.
    s.bloomFilter = std::make_unique<SaturatedBloomFilter>();
    Base proxy = proxyFor(b4, u"filtered");
    s.push_back(b1);
    s.push_back(proxy);                 // basicAdd enters proxies too
    s.insert(s.begin(), b2);
    Base insertedProxy = proxyFor(Base(), u"inserted");
    s.insert(s.begin(), insertedProxy);  // insert enters no proxy
    auto const& f = *s.bloomFilter;
    EXPECT_TRUE(f.contains(b1.getImpl()->getUuid()));
    EXPECT_TRUE(f.contains(proxy.getImpl()->getUuid()));
    EXPECT_TRUE(f.contains(b2.getImpl()->getUuid()));
    EXPECT_FALSE(f.contains(insertedProxy.getImpl()->getUuid()));
    EXPECT_FALSE(s.contains(b3));
    EXPECT_TRUE(s.contains(b2));

    // The slots are now the inserted proxy, b2, b1 and the other proxy, so position 1 is b2. Both
    // removals below must also take the identifier out of the filter.
    s.erase(s.begin() + 1);  // b2
    EXPECT_FALSE(f.contains(b2.getImpl()->getUuid()));
    s.basicRemove(b1);
    EXPECT_FALSE(f.contains(b1.getImpl()->getUuid()));
}

// --- membership of a unique sequence ------------------------------------------------

// Slots added, removed, replaced, copied and cleared at random, duplicates
// through the raw operations included: the sequence holds an element
// exactly while some slot does, through the growth of its index and the
// removals that move its entries.
TEST_F(SequenceTest, AUniqueSequenceHoldsAnElementExactlyWhileASlotDoes) {
    // Large enough to make the membership index grow several times during the first rounds.
    std::vector<Base> pool;
    for (int i = 0; i < 1500; ++i) {
        pool.push_back(Base::create(model));
    }
    ElementSequence<Base> s{holder.getImpl(), true, meta().baseLink.getImpl(), nullptr};
    ElementSequence<Base> copy{holder.getImpl(), true, meta().baseLink.getImpl(), nullptr};
    // The fixed seed repeats the same steps in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    // Answers a number from 0 to n - 1. A zero must not be passed, since n - 1 would wrap round to
    // the largest value; the callers therefore add one to the size or check that it is above zero.
    auto any = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    // Builds the true membership by scanning the slots and asks contains about each element of the
    // pool, so both a lost and a stale index entry are caught. ASSERT_EQ leaves only this lambda,
    // not the test.
    auto expectExact = [&](ElementSequence<Base> const& sequence) {
        std::set<ModelElement::Impl const*> held;
        for (ModelElement const& slot : slots(sequence)) {
            held.insert(slot.getImpl());
        }
        for (Base const& element : pool) {
            ASSERT_EQ(sequence.contains(element), held.count(element.getImpl()) == 1);
        }
    };
    for (int round = 0; round < 40; ++round) {
        for (int step = 0; step < 250; ++step) {
            // The first 20 rounds draw from all 1500 elements and make the sequence grow. The
            // later ones draw from 200, so that removals and repeated adds hit elements that are
            // present more often.
            Base const& element = pool[any(round < 20 ? pool.size() : 200)];
            switch (any(6)) {
                case 0: s.push_back(element); break;
                // The extra one lets the drawn position reach end(), so appending by insert is
                // covered, and it keeps the draw valid for an empty sequence.
                case 1: s.insert(s.begin() + static_cast<std::ptrdiff_t>(any(s.size() + 1)), element); break;
                case 2: s.basicAdd(element); break;  // may stand twice
                case 3: s.basicRemove(element); break;
                case 4:
                    if (s.size() > 0) {
                        s.erase(s.begin() + static_cast<std::ptrdiff_t>(any(s.size())));
                    }
                    break;
                default:
                    // An element already held would be refused with an error in a unique sequence,
                    // so only absent ones are assigned.
                    if (s.size() > 0 && !s.contains(element)) {
                        ElementSequence<Base>::ElementReference(s, any(s.size())) = element;
                    }
            }
        }
        expectExact(s);
        // True in rounds 9, 19, 29 and 39. The copy then replaces older contents, and the erase of
        // the front half removes many index entries in one edit.
        if (round % 10 == 9) {
            copy.basicCopyValues(s);
            expectExact(copy);
            s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2));
            expectExact(s);
        }
    }
    s.basicClear();
    expectExact(s);
    copy.basicClear();
    EXPECT_TRUE(testsupport::consistent(model));
}

// Every path that changes what a sequence holds keeps a present filter: after
// each, `contains` answers what a scan of the slots answers, and what left
// the sequence left the filter.
struct FilterCase {
    char const* name;
    // Gets the fixture with plain holding b1 and b2 and a filter in place, and makes one kind of
    // change.
    std::function<void(SequenceTest&)> run;
    // The element that left and must leave the filter, if any.
    Base SequenceTest::*gone;
};

// A filter that misses a present element makes contains answer wrongly, while an entry that stays
// behind does not show there. Hence two checks: contains against a scan, and the filter asked
// directly about what left.
TEST_F(SequenceTest, AFilterFollowsEveryChangeOfTheMembers) {
    std::vector<FilterCase> const cases = {
        {"the raw clear", [](SequenceTest& t) { t.plain.basicClear(); }, &SequenceTest::b1},
        {"the reflective clear", [](SequenceTest& t) { t.plain.getGenericInterface()->genericClear(); },
         &SequenceTest::b1},
        {"copying the values",
         [](SequenceTest& t) {
             ElementSequence<Base> source(nullptr, false, meta().baseLink.getImpl(), nullptr);
             source.basicAdd(t.b3);
             source.basicAdd(t.b4);
             t.plain.basicCopyValues(source);
         },
         &SequenceTest::b1},
        {"taking the values",
         [](SequenceTest& t) {
             ElementSequence<Base> source(nullptr, false, meta().baseLink.getImpl(), nullptr);
             source.basicAdd(t.b3);
             t.plain.basicTakeValues(source);
         },
         &SequenceTest::b2},
        {"resolving an inserted proxy",
         [](SequenceTest& t) {
             t.plain.insert(t.plain.begin(), t.proxyFor(t.b4, u"late"));
             // Dereferencing resolves slot 0 to b4. The insert entered nothing in the filter for
             // the proxy, so b4 must be entered at this moment or contains would deny it.
             EXPECT_EQ((*t.plain.begin()).getImpl(), t.b4.getImpl());
         },
         nullptr},
        {"replacing a slot",
         [](SequenceTest& t) { ElementSequence<Base>::ElementReference(t.plain, 0) = t.b3; }, nullptr},
    };
    for (FilterCase const& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceTest& t = *this;
        // A new filter and a clear remove what the previous case left, after which both elements
        // are added again so that the filter knows them.
        plain.bloomFilter = std::make_unique<SaturatedBloomFilter>();
        plain.basicClear();
        plain.push_back(b1);
        plain.push_back(b2);
        c.run(t);
        for (Base const& element : {b1, b2, b3, b4}) {
            List const held = slots(plain);
            bool const there = std::find(held.begin(), held.end(), ModelElement(element)) != held.end();
            EXPECT_EQ(plain.contains(element), there);
        }
        // A null member pointer marks the cases that make no statement about a departed element.
        if (c.gone) {
            EXPECT_FALSE(plain.bloomFilter->contains((this->*c.gone).getImpl()->getUuid()));
        }
    }
    EXPECT_TRUE(testsupport::consistent(model));
}

}  // namespace
}  // namespace sequencetest
