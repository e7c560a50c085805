// Edits of every collection kind against listeners that change the collection
// while they are told, the primitive values of dead elements, and the one
// place of a child in its container.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Consistency.hpp"
#include "Owner.hpp"
#include "SequenceFixture.hpp"
#include "collections/UnorderedElementSet.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/SingleValues.hpp"

namespace sequencetest {
namespace {

using metric::data::AlgorithmDependency;
using metric::data::AlgorithmDynamicProperties;
using metric::data::DistributionValue;
using metric::data::DoubleValue;
using metric::data::DoubleVectorValue;
using metric::data::MetricValueMetaInfo;
using metric::data::Uint64VectorValue;
using testmodel::Node;
using testmodel::node;
using testsupport::consistent;
using testsupport::dump;

// --- listeners that change what is being edited ----------------------------------

// A model with one collection of each kind, filled: a node's children (a
// containment), its references (with an opposite), its entries (a keyed
// containment), a set of plain references and a vector value's values.
struct World {
    // The model comes first because the nodes, the set and the vector below are created from it:
    // members are initialized in the order of their declaration and destroyed in reverse, so the
    // model also outlives their handles.
    Model model = Model::create();
    Node root = node(model, u"root");
    Node n1 = node(model, u"n1");
    Node n2 = node(model, u"n2");
    Node n3 = node(model, u"n3");
    Node n4 = node(model, u"n4");
    Node r1 = node(model, u"r1");
    Node r2 = node(model, u"r2");
    Node r3 = node(model, u"r3");
    Node e1 = node(model, u"e1");
    Node e2 = node(model, u"e2");
    Node e3 = node(model, u"e3");
    // Carries the same name as e1, so it collides with e1 in the keyed entries. The replacing
    // insert depends on that collision; a rival with a name of its own would only be added.
    Node rival = node(model, u"e1");
    // A set built directly on root's implementation rather than read through a property getter. It
    // must stay declared after root.
    UnorderedElementSet<Node> refs{root.getImpl(), testmodel::nodeFavorite()};
    DoubleVectorValue vector = DoubleVectorValue::create(model);

    // Fills the collections but leaves n4, r3, e3 and rival out, so that the edits have something
    // to add that is not held yet. The positions used by the edits follow from this filling:
    // children are n1, n2, n3, peers are r1, r2, and the values are 1.0, 2.0, 3.0.
    World() {
        children().push_back(n1);
        children().push_back(n2);
        children().push_back(n3);
        peers().push_back(r1);
        peers().push_back(r2);
        entries().insert(e1, CollisionResolution::Fail);
        entries().insert(e2, CollisionResolution::Fail);
        refs.insert(n1);
        refs.insert(n2);
        values().assign({1.0, 2.0, 3.0});
    }

    ElementSequence<Node>& children() { return root->getMutable<Node::Children>(); }
    ElementSequence<Node>& peers() { return root->getMutable<Node::Refs>(); }
    ElementMap<std::u16string, Node>& entries() { return root->getMutable<Node::Entries>(); }
    // The listener's action that destroys the owner compares addresses with this result, so
    // repeated calls have to answer the same object.
    PrimitiveSequence<double>& values() { return vector->getValueMutable(); }
};

// One row of the edit table. The target and the edit are functions of a World and not references,
// because each run builds a World of its own and a reference would dangle after the first.
struct Edit {
    char const* name;
    // The collection that the listener changes.
    std::function<AbstractOwnedCollection&(World&)> target;
    // Makes the edit on the given World. It may end in a refusal, which the test accepts when the
    // exception comes from the expected message catalog.
    std::function<void(World&)> run;
    // A raw edit keeps no containment: the model is not checked after it.
    bool raw = false;
};

// These five functions widen the typed collections to their common base, so that one listener
// action can serve sequences, maps, sets and primitive values. The actions find the kind again
// with dynamic_cast.
AbstractOwnedCollection& childrenOf(World& w) { return w.children(); }
AbstractOwnedCollection& peersOf(World& w) { return w.peers(); }
AbstractOwnedCollection& entriesOf(World& w) { return w.entries(); }
AbstractOwnedCollection& refsOf(World& w) { return w.refs; }
AbstractOwnedCollection& valuesOf(World& w) { return w.values(); }

using Nodes = ElementSequence<Node>;
using Children = ElementSequence<Base>;

// Several rows pass an argument that lives in the collection being edited, such as the peers' own
// first slot or the first value. Such a reference can dangle as soon as storage is replaced, so
// these rows show whether the edit keeps its argument alive across the listener's calls. The set
// rows have root as their owner, like the children, peers and entries.
std::vector<Edit> const edits = {
    {"sequence push_back", childrenOf, [](World& w) { w.children().push_back(w.n4); }},
    {"sequence push_back of its own slot", peersOf, [](World& w) { w.peers().push_back(*w.peers().begin().slot()); }},
    {"sequence insert", childrenOf, [](World& w) { w.children().insert(w.children().begin() + 1, w.n4); }},
    {"sequence insert with an opposite", peersOf, [](World& w) { w.peers().insert(w.peers().begin(), w.r3); }},
    {"sequence erase", childrenOf, [](World& w) { w.children().erase(w.children().begin() + 1); }},
    {"sequence erase with an opposite", peersOf, [](World& w) { w.peers().erase(w.peers().begin()); }},
    {"sequence erase of a range", childrenOf,
     [](World& w) { w.children().erase(w.children().begin(), w.children().end()); }},
    {"sequence erase of a range with an opposite", peersOf,
     [](World& w) { w.peers().erase(w.peers().begin(), w.peers().end()); }},
    {"sequence basicRemove", childrenOf, [](World& w) { w.children().basicRemove(w.n2); }, true},
    {"sequence slot assignment", childrenOf, [](World& w) { Nodes::ElementReference(w.children(), 1) = w.n4; }},
    {"sequence slot assignment with an opposite", peersOf,
     [](World& w) { Nodes::ElementReference(w.peers(), 0) = w.r3; }},
    {"sequence replace", childrenOf, [](World& w) { w.children().replace(*w.children().begin().slot(), w.n4); }},
    {"sequence ensure at", childrenOf,
     [](World& w) { w.children().getGenericInterface()->genericEnsureAt(w.n3, 0); }},
    {"map insert", entriesOf, [](World& w) { w.entries().insert(w.e3, CollisionResolution::Fail); }},
    {"map insert replacing", entriesOf,
     [](World& w) { w.entries().insert(w.rival, CollisionResolution::ReplaceExisting); }},
    {"map erase", entriesOf, [](World& w) { w.entries().erase(w.entries().begin()); }},
    {"map erase of a range", entriesOf, [](World& w) { w.entries().erase(w.entries().begin(), w.entries().end()); }},
    {"set insert", refsOf, [](World& w) { w.refs.insert(w.n4); }},
    {"set erase", refsOf, [](World& w) { w.refs.erase(w.refs.begin()); }},
    {"set erase of a range", refsOf, [](World& w) { w.refs.erase(w.refs.begin(), w.refs.end()); }},
    {"values push_back of its own value", valuesOf, [](World& w) { w.values().push_back(*w.values().begin()); }},
    {"values insert", valuesOf, [](World& w) { w.values().insert(w.values().end(), 4.0); }},
    {"values erase", valuesOf, [](World& w) { w.values().erase(w.values().end() - 1); }},
    {"values assign", valuesOf, [](World& w) { w.values().assign({5.0}); }},
    {"values clear", valuesOf, [](World& w) { w.values().clear(); }},
    {"values replace", valuesOf,
     [](World& w) {
         // Replacing by position is reached through the positional interface, hence the cast.
         // Index 2 is the last of the three values that World assigns, so 9.0 takes the place of
         // 3.0; a shorter filling would make this index invalid.
         auto* positional = dynamic_cast<GenericPrimitiveSequenceInterface*>(w.values().getGenericInterface());
         positional->genericReplace(typed::singleValue(w.values().getCollectionType(), 9.0), 2);
     }},
};

// What the listener does to the collection, in a transaction of its own.
struct Action {
    char const* name;
    // Runs inside a transaction that the test's listener has opened, and must not end that
    // transaction itself.
    std::function<void(World&, AbstractOwnedCollection&)> act;
    // When false, the transaction is left to its destructor, which abandons it and puts back what
    // the action changed. When true, the interrupted edit has to cope with a collection that
    // really is different.
    bool commit;
};

// Clears through the reflective interface for references and directly for primitive values. The
// second cast is to a reference, so a collection of neither kind raises std::bad_cast instead of
// passing unnoticed.
void emptyIt(World&, AbstractOwnedCollection& target) {
    if (auto* references = dynamic_cast<ReferenceCollection*>(&target)) {
        references->getGenericInterface()->genericClear();
    } else {
        dynamic_cast<AbstractPrimitiveCollection&>(target).clear();
    }
}

// Primitive values are no elements that could be destroyed, so for them the element that owns the
// values is destroyed instead.
void destroyTheFirst(World& w, AbstractOwnedCollection& target) {
    if (auto* references = dynamic_cast<ReferenceCollection*>(&target)) {
        // A copy of the handles, not a view: destroying the first element takes it out of the
        // collection while this vector still holds it.
        std::vector<ModelElement> const held = references->getAllValues();
        // The listener can be told after the edit has already emptied the collection, as in the
        // erase of a whole range; there is then nothing to destroy.
        if (!held.empty()) {
            held.front().getImpl()->destroy();
        }
    } else {
        w.vector.getImpl()->destroy();
    }
}

// The first four rows combine two changes with both endings of the transaction. The last row finds
// the owner by address: the vector value owns its values, and root owns the children, peers,
// entries and refs.
std::vector<Action> const actions = {
    {"empties it and abandons", emptyIt, false},
    {"destroys its first element and abandons", destroyTheFirst, false},
    {"empties it", emptyIt, true},
    {"destroys its first element", destroyTheFirst, true},
    {"destroys the owner", [](World& w, AbstractOwnedCollection& target) {
         (&target == &w.values() ? w.vector.getImpl() : w.root.getImpl())->destroy();
     }, true},
};

// The event kinds at which the listener strikes. They lie before, at and after the point where
// slots change: a composite push_back, for example, raises OperationModifying before its slot is
// added and ContainerSet after.
std::vector<Event> const moments = {Event::TransactionBegun, Event::OperationBegun, Event::OperationModifying,
                                    Event::ContainerSet, Event::ElementModifying};

// Whatever a listener does at any moment of an edit, no edit touches freed
// memory (the sanitizer pass checks) and the model stays consistent; a
// refusal is message-keyed.
TEST(ListenedEdits, SurviveAListenerThatChangesTheCollection) {
    // Runs the full product of the tables, 26 edits by 5 actions by 5 event kinds, which makes 650
    // combinations, each repeated for every occurrence of the event.
    for (Edit const& edit : edits) {
        for (Action const& action : actions) {
            for (Event const moment : moments) {
                // The loop has no bound because the number of events depends on the edit. If an
                // edit raises the event twice, the runs with nth 1 and 2 act, the run with nth 3
                // sees only two events, and the check at the end of the body leaves the loop.
                for (int nth = 1;; ++nth) {
                    SCOPED_TRACE(std::string(edit.name) + ": the listener " + action.name + " at event " +
                                 std::to_string(moment) + " #" + std::to_string(nth));
                    // A new World for each run, since the last run may have left its elements
                    // destroyed. It is filled before the listener exists, so the events of the
                    // filling are not counted.
                    World w;
                    AbstractOwnedCollection& target = edit.target(w);
                    int seen = 0;
                    bool acting = false;
                    testsupport::ActingListener const listener(w.model, moment, [&](ModelEvent const&) {
                        // The test of acting comes first, so events raised by the action itself
                        // neither start the action again nor advance the count.
                        if (acting || ++seen != nth) {
                            return;
                        }
                        acting = true;
                        // Opened while the edit is still under way, so it lies within the edit's
                        // own transaction if the edit has begun one.
                        Transaction transaction = w.model.getImpl()->beginTransaction(false);
                        action.act(w, target);
                        if (action.commit) {
                            transaction.commit(boost::none);
                        }
                        // An abandoned transaction ends only after this line, when the lambda
                        // returns, so its events are counted again. They cannot trigger a second
                        // action, because seen has already reached nth and only grows. If the
                        // action throws, the flag stays set and the listener is idle for the rest
                        // of the run.
                        acting = false;
                    });
                    // Both outcomes are accepted, a finished edit and a refusal. An exception of
                    // another type is not caught here and fails the test.
                    try {
                        edit.run(w);
                    } catch (foundation::core::except::IMsgIDException const& e) {
                        EXPECT_EQ(e.GetBaseMsgIDObj().getCatalog(), "kf0:messages");
                    }
                    // The raw basicRemove takes the slot away but leaves the child's container
                    // set, so the consistency check would report a mismatch that belongs to that
                    // operation.
                    if (!edit.raw) {
                        EXPECT_TRUE(consistent(w.model));
                    }
                    // Fewer events than nth means that the listener did not act in this run, so
                    // higher numbers would only repeat it.
                    if (seen < nth) {
                        break;
                    }
                }
            }
        }
    }
}

// The shape of the fault: told of an erase, a listener empties the sequence
// and abandons, which puts the slots back into new storage; the erase goes
// on in that storage.
TEST(ListenedEdits, AnEraseGoesOnInTheStorageThatAnAbandonedListenerLeft) {
    World w;
    auto& c = w.children();
    bool acted = false;
    testsupport::ActingListener const listener(w.model, Event::OperationModifying, [&](ModelEvent const& e) {
        // The clear below announces a modification of the same collection. The flag is set before
        // it, otherwise the listener would call itself without end.
        if (!acted && e.collection == &c) {
            acted = true;
            // There is no commit, so the clear is undone when this block ends, before the erase
            // resumes.
            Transaction transaction = w.model.getImpl()->beginTransaction(false);
            c.getGenericInterface()->genericClear();
        }
    });
    // The position was taken before the listener emptied and restored the sequence. It must still
    // mean the second slot, so n2 goes and n1 and n3 stay.
    c.erase(c.begin() + 1);
    // Without this check the test would also pass if the listener had not been told of the erase.
    EXPECT_TRUE(acted);
    EXPECT_EQ(slots(c), list(w.n1, w.n3));
    EXPECT_EQ(w.n2.getImpl()->basicContainer(), nullptr);
    EXPECT_TRUE(consistent(w.model));
}

// Told of an edit, a listener removes what the edit works on and commits:
// the edit is refused and the model is as before it.
TEST(ListenedEdits, AnEditWhoseSlotAListenerMovedIsRefusedWhole) {
    // Each of these edits works on the first element of its collection, and that is the one the
    // listener destroys. The replacing insert fits in as well, because rival collides with e1, the
    // first entry.
    std::vector<std::function<void(World&)>> const refused = {
        [](World& w) { w.children().erase(w.children().begin()); },
        [](World& w) { w.children().erase(w.children().begin(), w.children().end()); },
        [](World& w) { Nodes::ElementReference(w.children(), 0) = w.n4; },
        [](World& w) { w.peers().erase(w.peers().begin()); },
        [](World& w) { w.entries().erase(w.entries().begin()); },
        [](World& w) { w.entries().insert(w.rival, CollisionResolution::ReplaceExisting); },
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        // World and dump are renewed for each case and taken before the listener is attached, so
        // the comparison covers the edit alone.
        World w;
        std::string const before = dump(w.model);
        bool acted = false;
        testsupport::ActingListener const listener(w.model, Event::OperationModifying, [&](ModelEvent const& e) {
            auto* target = dynamic_cast<ReferenceCollection const*>(e.collection);
            // An edit with an opposite also announces a change at the far end. Asking for root as
            // the changed element keeps the listener to the collection under edit. An event
            // without a collection gives a null target and is passed over.
            if (!acted && target && e.element == w.root.getImpl()) {
                acted = true;
                // Destroyed without an explicit transaction, so the change counts as done and is
                // not taken back when the listener returns, unlike in the test before.
                target->getAllValues().front().getImpl()->destroy();
            }
        });
        EXPECT_TRUE(testsupport::raises([&] { refused[i](w); }, "kf0:messages", "InvalidValue")) << "case " << i;
        // The dump includes the element that the listener destroyed, so equality shows that the
        // refusal undoes the listener's work together with the edit.
        EXPECT_EQ(dump(w.model), before) << "case " << i;
        EXPECT_TRUE(consistent(w.model)) << "case " << i;
    }
}

// --- the primitive values of a dead element ---------------------------------------

struct DeadCase {
    // Combines a way to build an element with one change of its values. The element is passed as a
    // plain ModelElement so that four different value classes fit into one table.
    char const* name;
    // Makes the element with values; its values; changes them.
    std::function<ModelElement(Model const&)> make;
    // Called before and after the destruction, so it must also reach the values of a dead element.
    std::function<AbstractPrimitiveCollection&(ModelElement const&)> values;
    std::function<void(ModelElement const&)> change;
};

// The makers give each element two values. With an empty start, clear or an assignment of nothing
// would change nothing, and a lost value could not be noticed.
std::vector<DeadCase> deadCases() {
    auto doubles = [](Model const& m) {
        DoubleVectorValue const v = DoubleVectorValue::create(m);
        v->getValueMutable().assign({1.0, 2.0});
        return ModelElement(v);
    };
    auto uints = [](Model const& m) {
        Uint64VectorValue const v = Uint64VectorValue::create(m);
        v->getValueMutable().assign({1, 2});
        return ModelElement(v);
    };
    auto counts = [](Model const& m) {
        DistributionValue const v = DistributionValue::create(m);
        v->getBinCountsMutable().assign({1, 2});
        return ModelElement(v);
    };
    auto fields = [](Model const& m) {
        MetricValueMetaInfo const v = MetricValueMetaInfo::create(m);
        v->getFieldsMutable().assign({u"a", u"b"});
        return ModelElement(v);
    };
    // The explicit auto& return type matters in these four getters: plain auto would return the
    // collection by value, and the change would be made to a copy.
    auto d = [](ModelElement const& e) -> auto& { return dashboard::model::cast<DoubleVectorValue>(e)->getValueMutable(); };
    auto u = [](ModelElement const& e) -> auto& { return dashboard::model::cast<Uint64VectorValue>(e)->getValueMutable(); };
    auto c = [](ModelElement const& e) -> auto& { return dashboard::model::cast<DistributionValue>(e)->getBinCountsMutable(); };
    auto f = [](ModelElement const& e) -> auto& { return dashboard::model::cast<MetricValueMetaInfo>(e)->getFieldsMutable(); };
    // Adapts a typed getter to the common base that the table asks for. The getter is captured by
    // value because the returned cases outlive the local lambdas of this function.
    auto of = [](auto get) {
        return [get](ModelElement const& e) -> AbstractPrimitiveCollection& { return get(e); };
    };
    return {
        {"vector push_back", doubles, of(d), [d](ModelElement const& e) { d(e).push_back(3.0); }},
        {"vector assign", doubles, of(d), [d](ModelElement const& e) { d(e).assign({7.0}); }},
        {"vector insert", doubles, of(d), [d](ModelElement const& e) { d(e).insert(d(e).begin(), 0.5); }},
        {"vector erase", doubles, of(d), [d](ModelElement const& e) { d(e).erase(d(e).begin()); }},
        {"vector clear", doubles, of(d), [d](ModelElement const& e) { d(e).clear(); }},
        {"vector reflective add", doubles, of(d),
         [d](ModelElement const& e) { d(e).genericAdd(typed::singleValue(d(e).getCollectionType(), 4.0)); }},
        {"uint64 vector push_back", uints, of(u), [u](ModelElement const& e) { u(e).push_back(3); }},
        {"uint64 vector assign", uints, of(u), [u](ModelElement const& e) { u(e).assign({}); }},
        {"bin counts push_back", counts, of(c), [c](ModelElement const& e) { c(e).push_back(3); }},
        {"bin counts assign", counts, of(c), [c](ModelElement const& e) { c(e).assign({}); }},
        {"bin counts insert", counts, of(c), [c](ModelElement const& e) { c(e).insert(c(e).end(), 9); }},
        {"bin counts clear", counts, of(c), [c](ModelElement const& e) { c(e).clear(); }},
        {"fields push_back", fields, of(f), [f](ModelElement const& e) { f(e).push_back(u"c"); }},
        {"fields assign", fields, of(f), [f](ModelElement const& e) { f(e).assign({u"z"}); }},
        {"fields insert", fields, of(f), [f](ModelElement const& e) { f(e).insert(f(e).begin(), u"0"); }},
        {"fields clear", fields, of(f), [f](ModelElement const& e) { f(e).clear(); }},
    };
}

// A dead element's values are not changed, inside a transaction or not, and
// the transaction that destroyed it, abandoned, gives back exactly what it had.
TEST(DeadOwners, RefuseChangesOfTheirPrimitiveValues) {
    // Runs 16 changes twice, once with the destruction standing on its own and once with it inside
    // a transaction that is still open.
    for (DeadCase const& c : deadCases()) {
        for (bool const inTransaction : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inTransaction ? " in the destroying transaction" : ""));
            Model const model = Model::create();
            ModelElement const element = c.make(model);
            // Taken while the element is alive, as the yardstick for what can be read after its
            // death.
            std::vector<Value> const values = c.values(element).getAllValues();
            std::string const before = dump(model);
            // Optional, so that one body serves both runs and the transaction can be ended at a
            // chosen point before the final checks.
            std::optional<Transaction> transaction;
            if (inTransaction) {
                transaction.emplace(model.getImpl()->beginTransaction(false));
            }
            element.getImpl()->destroy();
            EXPECT_TRUE(testsupport::raises([&] { c.change(element); }, "kf0:messages", "InvalidValue"));
            // The values stay readable after the destruction, and the refused change has left no
            // trace in them.
            EXPECT_EQ(c.values(element).getAllValues(), values);
            transaction.reset();  // abandoned
            // Only the run with a transaction brings the element back. In the other run the
            // destruction is final and there is nothing to compare.
            if (inTransaction) {
                EXPECT_TRUE(element);
                EXPECT_EQ(dump(model), before);
            }
            EXPECT_TRUE(consistent(model));
        }
    }
}

// A listener that destroys the owner while told of the change refuses it.
TEST(DeadOwners, AChangeWhoseOwnerAListenerDestroysIsRefused) {
    Model const model = Model::create();
    DoubleVectorValue const v = DoubleVectorValue::create(model);
    v->getValueMutable().assign({1.0});
    testsupport::ActingListener const listener(model, Event::OperationModifying, [&](ModelEvent const&) {
        // A handle tests false once its element is dead, so events that follow the destruction do
        // not destroy it again.
        if (v) {
            v.getImpl()->destroy();
        }
    });
    EXPECT_TRUE(testsupport::raises([&] { v->getValueMutable().push_back(2.0); }, "kf0:messages", "InvalidValue"));
    EXPECT_EQ(v->getValue().getValues(), std::vector<double>{1.0});
    EXPECT_TRUE(consistent(model));
}

// --- one place for a child in its container ----------------------------------------

struct Placing {
    char const* name;
    std::function<void(Children&, Base const&)> place;
    // True when the placing must raise an error, false when it must quietly do nothing.
    bool refused;
};

// A child that a containment holds already stays where it is when it is
// added again; assigned to another slot it is refused.
TEST_F(SequenceTest, AContainmentHoldsAChildOnce) {
    // Each placing offers b2, which already stands in slot 1. The inserts name position 0, so a
    // wrong implementation would show either as a second slot or as a moved one.
    std::vector<Placing> const placings = {
        {"push_back", [](Children& s, Base const& b) { s.push_back(b); }, false},
        {"insert", [](Children& s, Base const& b) { s.insert(s.begin(), b); }, false},
        {"reflective add", [](Children& s, Base const& b) { s.getGenericInterface()->genericAdd(b); }, false},
        {"reflective insert",
         [](Children& s, Base const& b) { dynamic_cast<GenericSequenceInterface*>(s.getGenericInterface())->genericInsert(b, 0); },
         false},
        {"slot assignment", [](Children& s, Base const& b) { Children::ElementReference(s, 0) = b; }, true},
    };
    children().push_back(b1);
    children().push_back(b2);
    for (Placing const& placing : placings) {
        SCOPED_TRACE(placing.name);
        // Because each placing must leave the model as it was, the cases can share one filling and
        // run in sequence.
        std::string const before = testsupport::dump(model);
        if (placing.refused) {
            EXPECT_TRUE(testsupport::raises([&] { placing.place(children(), b2); }, "kf0:messages",
                                            "CannotAddSecondObject"));
        } else {
            placing.place(children(), b2);
        }
        EXPECT_EQ(slots(children()), list(b1, b2));
        EXPECT_EQ(testsupport::dump(model), before);
    }
    // A hidden second slot for b2 would survive this single erase, so b1 standing alone afterwards
    // confirms that b2 was held once.
    children().erase(children().begin() + 1);
    EXPECT_TRUE(children().getAllValues() == list(b1));
    EXPECT_TRUE(consistent(model));
}

// The lists that the schema does not mark unique write each child once, and
// what they write reads back.
TEST(ContainmentLists, WriteEachChildOnceAndReadBack) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const algorithm = AlgorithmDynamicProperties::create(model);
    AlgorithmDependency const dependency = AlgorithmDependency::create(model);
    // Added twice on purpose, and the edge below once by push_back and once by insert, to cover
    // both ways in. Containment alone must keep the second add out here.
    algorithm->getAlgorithmDependenciesMutable().push_back(dependency);
    algorithm->getAlgorithmDependenciesMutable().push_back(dependency);
    DistributionValue const distribution = DistributionValue::create(model);
    DoubleValue const edge = DoubleValue::create(model);
    distribution->getBinEdgesMutable().push_back(edge);
    distribution->getBinEdgesMutable().insert(distribution->getBinEdgesMutable().begin(), edge);
    EXPECT_EQ(algorithm->getAlgorithmDependencies().size(), 1u);
    EXPECT_EQ(distribution->getBinEdges().size(), 1u);
    EXPECT_TRUE(consistent(model));

    std::string const text = kf::zero::io::serializeModel(model).dump();
    Model const read = Model::create();
    kf::zero::io::JSONParser parser;
    parser.setTargetModel(read);
    parser.parseText(text);
    // Writing the parsed model again must give the identical text, which would differ if a child
    // had been written twice or dropped while reading.
    EXPECT_EQ(kf::zero::io::serializeModel(read).dump(), text);
    EXPECT_TRUE(consistent(read));
}

}  // namespace
}  // namespace sequencetest
