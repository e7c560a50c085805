// The element kernel under ordinary and hostile use: links that never
// outlive what they point to, destruction that cannot recurse, one container
// per child, transactions that undo everything, nested or not, and listeners
// that cannot corrupt a model. Every case ends with the consistency checker.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <kf0/Element.hpp>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "Owner.hpp"
#include "TestModel.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using namespace metric::data;
using kf::zero::CollisionResolution;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::ModelEvent;
using kf::zero::Transaction;
using testmodel::node;
using testmodel::Node;
using testmodel::Owner;
using testsupport::consistent;
using testsupport::deadAndUncontained;
using testsupport::dump;
using testsupport::raises;

auto& children(Node const& n) {
    return n->getMutable<Node::Children>();
}

auto& entries(Node const& n) {
    return n->getMutable<Node::Entries>();
}

// A tree in every containment shape: root holds `single` as its Child,
// `first` and `second` in Children (first with a child of its own) and
// `keyed` in Entries.
struct Tree {
    Model model = Model::create();
    Node root = node(model, u"root");
    Node single = node(model, u"single");
    Node first = node(model, u"first");
    Node grandchild = node(model, u"grandchild");
    Node second = node(model, u"second");
    Node keyed = node(model, u"keyed");

    Tree() {
        root->set<Node::Child>(single);
        children(root).push_back(first);
        children(root).push_back(second);
        children(first).push_back(grandchild);
        entries(root).insert(keyed, CollisionResolution::Fail);
    }
    std::vector<Node> all() const { return {root, single, first, grandchild, second, keyed}; }
};

// --- links -------------------------------------------------------------------------

TEST(Links, AChildThatOutlivesItsModelNamesNoContainer) {
    Model model = Model::create();
    ParameterValue owner = ParameterValue::Builder(model)
                               .set<ParameterValue::ID>(u"p")
                               .set<ParameterValue::Value>(std::make_unique<DoubleValue::Builder>())
                               .create();
    MetricDynamicValue value = owner->getValue();
    owner = ParameterValue();
    model = Model();
    EXPECT_TRUE(deadAndUncontained(value));
    EXPECT_FALSE(value.getImpl()->getModel());
}

TEST(Links, AChildDestroyedWithItsOwnerNamesNoContainerAndRefusesChanges) {
    Model const model = Model::create();
    Owner const owner = Owner::create(model);
    ParameterValue const kept = ParameterValue::Builder(model).set<ParameterValue::ID>(u"p").create();
    owner->getMutable<Owner::Parameters>().insert(kept, CollisionResolution::Fail);
    owner.getImpl()->destroy();
    EXPECT_TRUE(deadAndUncontained(kept));
    EXPECT_TRUE(raises([&] { kept->setID(u"q"); }, "kf0:messages", "InvalidValue"));
    EXPECT_EQ(kept->getID(), u"p");
    EXPECT_TRUE(consistent(model));
}

TEST(Links, AModelHandleOfAnEndedModelIsDeadAndSafe) {
    Model model = Model::create();
    Node const n = node(model);
    Model kept = n->getModel();
    model.getImpl()->destroy();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(n->getModel());  // an ended model is answered as none
    model = Model();
    EXPECT_FALSE(kept.getImpl()->isAlive());
    kept = Model();
    EXPECT_TRUE(deadAndUncontained(n));
}

TEST(Links, DeadElementsRefuseChangesSoThatTheyCannotLinkUp) {
    Node a;
    Node b;
    {
        Model const model = Model::create();
        a = node(model, u"a");
        b = node(model, u"b");
    }
    EXPECT_TRUE(raises([&] { a->set<Node::Child>(b); }, "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(raises([&] { a->set<Node::Name>(u"x"); }, "kf0:messages", "InvalidValue"));
    children(b).push_back(a);  // a dead element is turned away
    entries(b).insert(a, CollisionResolution::Fail);
    EXPECT_FALSE(a->get<Node::Child>().getImpl());
    EXPECT_EQ(a->get<Node::Name>(), u"a");
    EXPECT_TRUE(children(b).empty());
    EXPECT_TRUE(entries(b).empty());
}

// --- destruction -------------------------------------------------------------------

TEST(Destruction, AListenerThatDestroysTheElementOrItsContainerAgainChangesNothing) {
    for (bool container : {false, true}) {
        Tree tree;
        testsupport::ActingListener again(tree.model, ModelEvent::ElementDestroyed, [&](ModelEvent const& event) {
            if (event.element == tree.first.getImpl()) {
                (container ? tree.root : tree.first).getImpl()->destroy();
            }
        });
        tree.first.getImpl()->destroy();
        EXPECT_FALSE(tree.first);
        EXPECT_FALSE(tree.grandchild);
        EXPECT_EQ(static_cast<bool>(tree.root), !container);
        EXPECT_TRUE(consistent(tree.model));
    }
}

TEST(Destruction, AnElementIsNeverPlacedInsideItsOwnContainmentSubtree) {
    Tree tree;
    std::string const before = dump(tree.model);
    std::vector<std::function<void()>> const cycles = {
        [&] { tree.root->set<Node::Child>(tree.root); },
        [&] { tree.single->set<Node::Child>(tree.root); },
        [&] { children(tree.grandchild).push_back(tree.root); },
        [&] { children(tree.grandchild).insert(children(tree.grandchild).begin(), tree.first); },
        [&] { entries(tree.grandchild).insert(tree.root, CollisionResolution::Fail); },
        [&] { kf::zero::ElementSequence<Node>::ElementReference(children(tree.first), 0) = tree.root; },
    };
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        EXPECT_TRUE(raises(cycles[i], "kf0:messages", "InvalidValue")) << "case " << i;
        EXPECT_EQ(dump(tree.model), before) << "case " << i;
    }
    EXPECT_TRUE(consistent(tree.model));
}

// --- one container per child --------------------------------------------------------

// The ways of placing an element into a container.
struct Placement {
    char const* name;
    std::function<void(Node const& container, Node const& child)> place;
};

std::vector<Placement> const placements = {
    {"single setter", [](Node const& c, Node const& child) { c->set<Node::Child>(child); }},
    {"push_back", [](Node const& c, Node const& child) { children(c).push_back(child); }},
    {"insert", [](Node const& c, Node const& child) { children(c).insert(children(c).begin(), child); }},
    {"map insert", [](Node const& c, Node const& child) { entries(c).insert(child, CollisionResolution::Fail); }},
    {"slot assignment",
     [](Node const& c, Node const& child) {
         children(c).push_back(node(c->getModel(), u"placeholder"));
         kf::zero::ElementSequence<Node>::ElementReference(children(c), children(c).size() - 1) = child;
     }},
};

// From one placement to another: in another owner, or in another property
// of the same owner.
struct Move {
    std::size_t from;
    std::size_t to;
    bool sameOwner;
};

void PrintTo(Move const& move, std::ostream* out) {
    *out << placements[move.from].name << " then " << placements[move.to].name
         << (move.sameOwner ? " in the same owner" : " in another owner");
}

std::vector<Move> moves() {
    std::vector<Move> result;
    for (std::size_t from = 0; from < placements.size(); ++from) {
        for (std::size_t to = 0; to < placements.size(); ++to) {
            result.push_back({from, to, false});
            if (from != to) {
                result.push_back({from, to, true});
            }
        }
    }
    return result;
}

class OneContainer : public testing::TestWithParam<Move> {};

TEST_P(OneContainer, PlacingAChildTakesItFromItsOldContainer) {
    auto const [from, to, sameOwner] = GetParam();
    Model const model = Model::create();
    Node const oldOwner = node(model, u"old");
    Node const newOwner = sameOwner ? oldOwner : node(model, u"new");
    Node const child = node(model, u"child");
    placements[from].place(oldOwner, child);
    {
        Transaction transaction = model.getImpl()->beginTransaction();
        placements[to].place(newOwner, child);
        transaction.commit(boost::none);
    }
    EXPECT_EQ(child.getImpl()->basicContainer(), newOwner.getImpl());
    EXPECT_TRUE(consistent(model)) << placements[from].name << " then " << placements[to].name;
    if (!sameOwner) {
        oldOwner.getImpl()->destroy();
        EXPECT_TRUE(child);
        EXPECT_TRUE(consistent(model));
    }
}

INSTANTIATE_TEST_SUITE_P(FiveWays, OneContainer, testing::ValuesIn(moves()));

TEST(OneContainerUndo, AbandoningAMovePutsTheChildBackInItsOldContainer) {
    Tree tree;
    std::string const before = dump(tree.model);
    {
        Transaction transaction = tree.model.getImpl()->beginTransaction();
        entries(tree.grandchild).insert(tree.second, CollisionResolution::Fail);
        tree.grandchild->set<Node::Child>(tree.keyed);
    }
    EXPECT_EQ(dump(tree.model), before);
    EXPECT_TRUE(consistent(tree.model));
}

// --- abandoned transactions ---------------------------------------------------------

TEST(Abandon, DestroyedElementsLiveAgainWithTheirValuesInTheirPlaces) {
    Tree tree;
    std::string const before = dump(tree.model);
    {
        Transaction transaction = tree.model.getImpl()->beginTransaction();
        tree.grandchild->set<Node::Name>(u"renamed");
        tree.first.getImpl()->destroy();
        Node const fresh = node(tree.model, u"fresh");
        children(tree.root).push_back(fresh);
        tree.root.getImpl()->destroy();
        EXPECT_EQ(tree.model.getImpl()->size(), 0u);
    }
    for (Node const& n : tree.all()) {
        EXPECT_TRUE(n);
    }
    EXPECT_EQ(dump(tree.model), before);
    EXPECT_TRUE(consistent(tree.model));
}

// Nested transactions that record a value first at the same moment, or one
// after another: each abandoned one puts back the value it began with. A
// script opens (o), sets the value to a digit, commits (c) or abandons (a).
TEST(Abandon, EachNestedTransactionPutsBackTheValueItBeganWith) {
    struct Case {
        char const* script;
        double after;
    };
    std::vector<Case> const cases = {
        {"o2o3ac", 2}, {"o2o3aa", 1}, {"ooo2c3ac", 1}, {"ooo2c3ca", 1}, {"ooo2a3cc", 3},
        {"oo2co3ac", 2}, {"oo2co3aa", 1}, {"oo2ao3ca", 1}, {"oo2ao3cc", 3},
    };
    for (Case const& c : cases) {
        Model const model = Model::create();
        DoubleValue const value = DoubleValue::Builder(model).set<DoubleValue::Value>(1).create();
        std::vector<std::unique_ptr<Transaction>> open;
        for (char const* step = c.script; *step; ++step) {
            if (*step == 'o') {
                open.push_back(std::make_unique<Transaction>(model.getImpl()->beginTransaction()));
            } else if (*step == 'c' || *step == 'a') {
                if (*step == 'c') {
                    open.back()->commit(boost::none);
                }
                open.pop_back();
            } else {
                value->setValue(*step - '0');
            }
        }
        EXPECT_EQ(value->getValue(), c.after) << c.script;
        EXPECT_TRUE(consistent(model)) << c.script;
    }
}

// The index lets go of destroyed elements when the destruction ends; during
// it they are not found, and the model does not count them.
TEST(Abandon, ElementsDestroyedSoFarAreNotFoundWhileTheDestructionRuns) {
    Tree tree;
    // At each destroyed event after the root's: whether the elements whose
    // destruction is done are still found, and whether the model counts them.
    struct Watcher : kf::zero::ModelListener {
        Tree& tree;
        std::vector<kf::zero::ElementImpl const*> before;
        std::size_t found = 0;
        std::size_t wrongSizes = 0;
        explicit Watcher(Tree& t) : tree(t) { tree.model.getImpl()->addListener(this); }
        ~Watcher() override { tree.model.getImpl()->removeListener(this); }
        void onEvent(ModelEvent const& event) override {
            if (event.kind != ModelEvent::ElementDestroyed || event.element == tree.root.getImpl()) {
                return;
            }
            std::size_t done = 0;
            for (kf::zero::ElementImpl const* element : before) {
                if (!element->isAlive()) {
                    ++done;
                    found += tree.model.getImpl()->findElement(element->getUuid()) ? 1 : 0;
                }
            }
            wrongSizes += tree.model.getImpl()->size() + done == tree.all().size() ? 0 : 1;
            before.push_back(event.element);
        }
    } watcher(tree);
    {
        Transaction transaction = tree.model.getImpl()->beginTransaction();
        tree.root.getImpl()->destroy();
        EXPECT_EQ(tree.model.getImpl()->size(), 0u);
        EXPECT_FALSE(tree.model.getImpl()->findElement(tree.root.getImpl()->getUuid()));
    }
    EXPECT_EQ(watcher.before.size(), tree.all().size() - 1);
    EXPECT_EQ(watcher.found, 0u);
    EXPECT_EQ(watcher.wrongSizes, 0u);
    EXPECT_EQ(tree.model.getImpl()->size(), tree.all().size());  // abandoned: all back
    for (Node const& n : tree.all()) {
        EXPECT_EQ(tree.model.getImpl()->findElement(n.getImpl()->getUuid()).getImpl(), n.getImpl());
    }
    EXPECT_TRUE(consistent(tree.model));
}

TEST(Abandon, ANestedTransactionUndoesItsStepsWhileTheOuterOneCommits) {
    struct Failure {
        char const* name;
        ModelEvent::Kind at;
        std::function<void(Tree&)> change;
    };
    std::vector<Failure> const failures = {
        {"key setter", ModelEvent::ElementModifying, [](Tree& t) { t.keyed->set<Node::Name>(u"other"); }},
        {"single setter", ModelEvent::ContainerSet, [](Tree& t) { t.root->set<Node::Child>(t.second); }},
        {"push_back refused at its commit", ModelEvent::OperationCommitted,
         [](Tree& t) {
             Node::Builder builder;
             t.first->createInto<Node::Children>(builder);
         }},
        {"creation of a child", ModelEvent::ElementCreated,
         [](Tree& t) {
             Node::Builder builder;
             builder.add<Node::Children>(std::make_unique<Node::Builder>());
             t.first->createInto<Node::Children>(builder);
         }},
        {"destruction", ModelEvent::ElementDestroyed, [](Tree& t) { t.first.getImpl()->destroy(); }},
    };
    for (Failure const& failure : failures) {
        Tree tree;
        std::string const before = dump(tree.model);
        {
            Transaction outer = tree.model.getImpl()->beginTransaction();
            testsupport::ThrowingListener refusing(tree.model, failure.at, failure.at == ModelEvent::ElementCreated ? 2 : 1);
            EXPECT_THROW(failure.change(tree), testsupport::InjectedFailure) << failure.name;
            outer.commit(boost::none);
        }
        EXPECT_EQ(dump(tree.model), before) << failure.name;
        EXPECT_TRUE(consistent(tree.model)) << failure.name;
    }
}

TEST(Abandon, ARefusedNestedCreationLeavesNothingBehind) {
    Tree tree;
    std::string const before = dump(tree.model);
    Transaction outer = tree.model.getImpl()->beginTransaction();
    Node::Builder builder(tree.model);
    builder.add<Node::Entries>(std::make_unique<Node::Builder>()).add<Node::Entries>(std::make_unique<Node::Builder>());
    EXPECT_TRUE(raises([&] { builder.create(); }, "kf0:messages", "UniquenessConstraint"));
    outer.commit(boost::none);
    EXPECT_EQ(dump(tree.model), before);
}

TEST(Abandon, AChildBuilderOfAnotherModelIsRefusedBeforeItIsCreated) {
    Model const mine = Model::create();
    Model const other = Model::create();
    Node::Builder builder(mine);
    builder.add<Node::Children>(std::make_unique<Node::Builder>(other));
    EXPECT_TRUE(raises([&] { builder.create(); }, "kf0:messages", "CannotCreateCrossModelAssociation"));
    EXPECT_EQ(mine.getImpl()->size(), 0u);
    EXPECT_EQ(other.getImpl()->size(), 0u);
}

// --- listeners ------------------------------------------------------------------------

TEST(Listeners, OneThatUnregistersItselfDoesNotMakeTheNextMissTheEvent) {
    Model const model = Model::create();
    struct Leaving : kf::zero::ModelListener {
        Model model;
        void onEvent(ModelEvent const&) override { model.getImpl()->removeListener(this); }
    } leaving;
    leaving.model = model;
    model.getImpl()->addListener(&leaving);
    testsupport::RecordingListener journal(model);
    node(model);
    node(model);
    EXPECT_EQ(journal.count(ModelEvent::ElementCreated), 2);
}

TEST(Listeners, OneThatThrowsDuringADestructionGetsItUndoneAsAWhole) {
    for (int nth : {1, 2, 4}) {
        Tree tree;
        std::string const before = dump(tree.model);
        testsupport::ThrowingListener refusing(tree.model, ModelEvent::ElementDestroyed, nth);
        EXPECT_THROW(tree.root.getImpl()->destroy(), testsupport::InjectedFailure);
        EXPECT_EQ(dump(tree.model), before) << nth;
        EXPECT_TRUE(consistent(tree.model)) << nth;
    }
}

TEST(Listeners, OneThatThrowsDuringARestoreCannotStopIt) {
    for (ModelEvent::Kind kind :
         {ModelEvent::ElementDestroyed, ModelEvent::OperationBegun, ModelEvent::TransactionAbandoned}) {
        Tree tree;
        std::string const before = dump(tree.model);
        {
            std::unique_ptr<testsupport::ThrowingListener> refusing;  // outlives the transaction
            Transaction transaction = tree.model.getImpl()->beginTransaction();
            children(tree.second).push_back(node(tree.model, u"new"));
            tree.keyed->set<Node::Name>(u"rekeyed");
            tree.first.getImpl()->destroy();
            tree.single->set<Node::Child>(tree.second);
            refusing = std::make_unique<testsupport::ThrowingListener>(tree.model, kind);
        }
        EXPECT_EQ(dump(tree.model), before) << kind;
        EXPECT_TRUE(consistent(tree.model)) << kind;
    }
}

TEST(Listeners, OneThatDestroysAnElementDuringItsKeyChangeLeavesNoDeadElementInTheMap) {
    Tree tree;
    testsupport::ActingListener destroying(tree.model, ModelEvent::ElementModifying, [&](ModelEvent const& event) {
        if (event.element == tree.keyed.getImpl()) {
            tree.keyed.getImpl()->destroy();
        }
    });
    tree.keyed->set<Node::Name>(u"other");
    EXPECT_TRUE(deadAndUncontained(tree.keyed));
    EXPECT_TRUE(entries(tree.root).empty());
    EXPECT_TRUE(consistent(tree.model));
}

// --- maps, proxies and slots --------------------------------------------------------------

TEST(Maps, AKeyHeldByADeadElementIsHeld) {
    Tree tree;
    Node const dead = node(tree.model, u"dead");
    entries(tree.root).insert(dead, CollisionResolution::Fail);
    dead.getImpl()->destroyRecursively(false, false, false);  // left in its map, as by a failed container
    EXPECT_TRUE(raises([&] { tree.keyed->set<Node::Name>(u"dead"); }, "kf0:messages", "UniquenessConstraint"));
    EXPECT_EQ(tree.keyed->get<Node::Name>(), u"keyed");
    EXPECT_EQ(entries(tree.root)[u"keyed"], tree.keyed);
    EXPECT_EQ(tree.keyed.getImpl()->basicContainer(), tree.root.getImpl());
}

TEST(Proxies, AResolutionOfAnotherClassIsNotTaken) {
    Tree tree;
    kf::zero::ProxyId const id(u"testmodel.Node", u"elsewhere", boost::none);
    Node const proxy = testmodel::makeProxy<Node>(tree.model, id);
    Owner const stranger = Owner::create(tree.model);
    tree.model.getImpl()->bindProxy(id, stranger);
    children(tree.grandchild).push_back(proxy);
    entries(tree.grandchild).insert(proxy, CollisionResolution::Fail);
    EXPECT_EQ((*children(tree.grandchild).begin()).getImpl(), proxy.getImpl());
    EXPECT_TRUE(children(tree.grandchild).getAllValues().empty());
    entries(tree.grandchild).resolveAll();
    EXPECT_TRUE(entries(tree.grandchild).getAllValues().empty());
    EXPECT_EQ(entries(tree.grandchild).getAllValuesAndProxies().size(), 1u);
}

TEST(Slots, AddingOneOfTheSequencesOwnSlotsIsSafeWhileItGrows) {
    Tree tree;
    auto& sequence = children(tree.root);
    for (int i = 0; i < 40; ++i) {
        sequence.push_back(*sequence.begin().slot());
        sequence.insert(sequence.begin(), *(sequence.end() - 1).slot());
    }
    EXPECT_EQ(sequence.size(), 82u);
    EXPECT_TRUE(consistent(tree.model));
}

TEST(Slots, ReplacingAProxyByNothingIsRefused) {
    Tree tree;
    std::string const before = dump(tree.model);
    EXPECT_TRUE(raises([&] { children(tree.root).replaceProxy(ModelElement(), 0); }, "kf0:messages", "InvalidValue"));
    EXPECT_EQ(dump(tree.model), before);
}

}  // namespace
