// The element kernel under ordinary and hostile use: links that never
// outlive what they point to, destruction that cannot recurse and one
// container per child. Every case ends with the consistency checker.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <kf0/Element.hpp>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "KernelTree.hpp"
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
using kerneltest::children;
using kerneltest::entries;
using kerneltest::Tree;
using testmodel::node;
using testmodel::Node;
using testmodel::Owner;
using testsupport::consistent;
using testsupport::deadAndUncontained;
using testsupport::dump;
using testsupport::raises;

// --- links -------------------------------------------------------------------------

TEST(Links, AChildThatOutlivesItsModelNamesNoContainer) {
    Model model = Model::create();
    ParameterValue owner = ParameterValue::Builder(model)
                               .set<ParameterValue::ID>(u"p")
                               .set<ParameterValue::Value>(std::make_unique<DoubleValue::Builder>())
                               .create();
    // Taken while the owner is alive. Once the next two lines drop the other handles, this is the
    // only one left in the test, and it alone keeps the child's body readable.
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
    // Insertion makes the owner contain this element, so destroying the owner below reaches it
    // although no destroy call names it. The model handle stays open, which lets the checker run
    // afterwards.
    owner->getMutable<Owner::Parameters>().insert(kept, CollisionResolution::Fail);
    owner.getImpl()->destroy();
    EXPECT_TRUE(deadAndUncontained(kept));
    EXPECT_TRUE(raises([&] { kept->setID(u"q"); }, "kf0:messages", "InvalidValue"));
    // The old value must survive the refused call: the setter has to raise before it writes
    // anything.
    EXPECT_EQ(kept->getID(), u"p");
    EXPECT_TRUE(consistent(model));
}

TEST(Links, AModelHandleOfAnEndedModelIsDeadAndSafe) {
    Model model = Model::create();
    Node const n = node(model);
    Model kept = n->getModel();
    // The model is ended explicitly while two handles to it remain. Both then test false, but
    // their body can still be asked for its state.
    model.getImpl()->destroy();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(n->getModel());  // an ended model is answered as none
    // This leaves the other handle as the last one, so the next line reads a body that nothing
    // else in the test holds.
    model = Model();
    EXPECT_FALSE(kept.getImpl()->isAlive());
    kept = Model();
    EXPECT_TRUE(deadAndUncontained(n));
}

TEST(Links, DeadElementsRefuseChangesSoThatTheyCannotLinkUp) {
    // Declared outside the block so that both handles outlive the model, whose only named handle
    // goes away at the closing brace.
    Node a;
    Node b;
    {
        Model const model = Model::create();
        a = node(model, u"a");
        b = node(model, u"b");
    }
    EXPECT_TRUE(raises([&] { a->set<Node::Child>(b); }, "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(raises([&] { a->set<Node::Name>(u"x"); }, "kf0:messages", "InvalidValue"));
    // Unlike the setters above, the list and the map are expected to ignore the call without
    // raising; an exception escaping here would fail the test.
    children(b).push_back(a);  // a dead element is turned away
    entries(b).insert(a, CollisionResolution::Fail);
    // The body pointer is tested, not the handle: a handle to a dead element is false as well, so
    // only a null pointer shows that no link was stored.
    EXPECT_FALSE(a->get<Node::Child>().getImpl());
    EXPECT_EQ(a->get<Node::Name>(), u"a");
    EXPECT_TRUE(children(b).empty());
    EXPECT_TRUE(entries(b).empty());
}

// --- destruction -------------------------------------------------------------------

TEST(Destruction, AListenerThatDestroysTheElementOrItsContainerAgainChangesNothing) {
    // On the first pass the listener destroys the element already being destroyed, on the second
    // the root that contains it.
    for (bool container : {false, true}) {
        Tree tree;
        testsupport::ActingListener again(tree.model, ModelEvent::ElementDestroyed, [&](ModelEvent const& event) {
            // Destroying a subtree can report other elements too; the filter ties the nested call
            // to the event of this one element.
            if (event.element == tree.first.getImpl()) {
                (container ? tree.root : tree.first).getImpl()->destroy();
            }
        });
        tree.first.getImpl()->destroy();
        EXPECT_FALSE(tree.first);
        EXPECT_FALSE(tree.grandchild);
        // The root dies only when the listener destroyed it: with container false it must be
        // alive, with container true it must be dead.
        EXPECT_EQ(static_cast<bool>(tree.root), !container);
        EXPECT_TRUE(consistent(tree.model));
    }
}

// The index lets go of a destroyed subtree element by element, or starts
// anew from the survivors when most of it leaves: both keep the survivors
// found by UUID and free the UUIDs of the dead, and an abandoned
// destruction brings every element back.
TEST(Destruction, TheIndexKeepsTheSurvivorsWhateverShareOfTheModelDies) {
    struct Case {
        int kept;
        int destroyed;
    };
    // The root dies with its children, so one more element leaves than the case says: 41 of 44 for
    // {3, 40}, 4 of 44 for {40, 3} and 301 of 501 for {200, 300}. The cases thus lie on both sides
    // of one half, and {0, 40} leaves the model empty.
    for (Case const c : {Case{0, 40}, Case{3, 40}, Case{40, 40}, Case{40, 3}, Case{200, 300}}) {
        for (bool abandoned : {false, true}) {
            SCOPED_TRACE(std::to_string(c.kept) + " kept, " + std::to_string(c.destroyed) + " destroyed" +
                         (abandoned ? ", abandoned" : ""));
            Model const model = Model::create();
            std::vector<Node> kept;
            std::vector<Node> doomed;
            Node const root = node(model, u"root");
            // Survivors lie on both sides of the children in creation order.
            auto keep = [&](int count) {
                for (int i = 0; i < count; ++i) {
                    kept.push_back(node(model));
                }
            };
            keep(c.kept / 2);
            for (int i = 0; i < c.destroyed; ++i) {
                doomed.push_back(node(model));
                children(root).push_back(doomed.back());
            }
            // Subtracting the half already made keeps odd counts whole: for 3, one survivor comes
            // before the children and two after.
            keep(c.kept - c.kept / 2);
            std::string const before = dump(model);
            if (abandoned) {
                // Never committed, so leaving this block abandons the transaction and must undo
                // the destruction.
                Transaction transaction = model.getImpl()->beginTransaction();
                root.getImpl()->destroy();
                // Checked while the transaction is still open: the UUID is already gone from the
                // index, so undoing has to put it back rather than merely leave it there.
                EXPECT_FALSE(model.getImpl()->findElement(doomed.back().getImpl()->getUuid()));
            } else {
                root.getImpl()->destroy();
            }
            for (Node const& n : kept) {
                EXPECT_EQ(model.getImpl()->findElement(n.getImpl()->getUuid()), n);
            }
            for (Node const& n : doomed) {
                ModelElement const found = model.getImpl()->findElement(n.getImpl()->getUuid());
                EXPECT_EQ(found, abandoned ? ModelElement(n) : ModelElement());
            }
            EXPECT_TRUE(consistent(model));
            if (abandoned) {
                EXPECT_EQ(dump(model), before);
            } else {
                // The root is in neither vector, so an exact match with the survivors also proves
                // that the root has left the model.
                EXPECT_EQ(model.getImpl()->size(), kept.size());
                // Creating an element under a dead one's UUID works only if the index has released
                // it. This adds to the model, so it must follow the size check.
                EXPECT_TRUE(Node::create(model, doomed.front().getImpl()->getUuid()));
            }
        }
    }
}

TEST(Destruction, AnElementIsNeverPlacedInsideItsOwnContainmentSubtree) {
    Tree tree;
    std::string const before = dump(tree.model);
    // The first case puts the root into itself, the others put an ancestor below one of its
    // descendants, through the single property, the list, the map and a list slot. The last one
    // assigns to slot 0, so that list must already hold an element.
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
        // Every attempt is compared with the same first dump, so a refused call that left a trace
        // would show at its own case number.
        EXPECT_EQ(dump(tree.model), before) << "case " << i;
    }
    EXPECT_TRUE(consistent(tree.model));
}

// --- one container per child --------------------------------------------------------

// The ways of placing an element into a container.
struct Placement {
    // The move test compares this text with "slot assignment" to choose its expectation, so
    // renaming that entry means changing the comparison too.
    char const* name;
    std::function<void(Node const& container, Node const& child)> place;
    // True for the ways that end in the children list. Two such ways with the same owner meet in
    // one list, so no change of container takes place.
    bool intoChildren = false;
};

std::vector<Placement> const placements = {
    {"single setter", [](Node const& c, Node const& child) { c->set<Node::Child>(child); }},
    {"push_back", [](Node const& c, Node const& child) { children(c).push_back(child); }, true},
    {"insert", [](Node const& c, Node const& child) { children(c).insert(children(c).begin(), child); }, true},
    {"map insert", [](Node const& c, Node const& child) { entries(c).insert(child, CollisionResolution::Fail); }},
    {"slot assignment",
     [](Node const& c, Node const& child) {
         // Assignment needs an existing slot, so a placeholder is appended and then replaced. If
         // the child is already at slot 0, the placeholder takes slot 1 and the assignment would
         // list the child twice.
         children(c).push_back(node(c->getModel(), u"placeholder"));
         kf::zero::ElementSequence<Node>::ElementReference(children(c), children(c).size() - 1) = child;
     },
     true},
};

// From one placement to another: in another owner, or in another property
// of the same owner.
struct Move {
    // Both numbers are positions in the placements vector.
    std::size_t from;
    std::size_t to;
    bool sameOwner;
};

// GoogleTest finds this overload through the namespace of Move and uses it to describe a parameter
// in its output.
void PrintTo(Move const& move, std::ostream* out) {
    *out << placements[move.from].name << " then " << placements[move.to].name
         << (move.sameOwner ? " in the same owner" : " in another owner");
}

std::vector<Move> moves() {
    std::vector<Move> result;
    for (std::size_t from = 0; from < placements.size(); ++from) {
        for (std::size_t to = 0; to < placements.size(); ++to) {
            result.push_back({from, to, false});
            // The same way in the same owner would be no move and is left out. Five placements
            // give 25 moves between owners and 20 within one, 45 in all.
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
    // A child has one place in its list: added there again, it stays where
    // it is; assigned to another slot of it, it is refused.
    bool const sameList = sameOwner && placements[from].intoChildren && placements[to].intoChildren;
    // Taken after the first placement, so it records the child inside its old container.
    std::string const before = dump(model);
    // Two of the moves come here: push_back and insert, each followed by slot assignment in the
    // same owner.
    if (sameList && std::string(placements[to].name) == "slot assignment") {
        EXPECT_TRUE(raises(
            [&] {
                // Opened inside the lambda so that the exception skips the commit and abandons the
                // transaction. That also removes the placeholder appended before the refusal,
                // without which the dump below would differ.
                Transaction transaction = model.getImpl()->beginTransaction();
                placements[to].place(newOwner, child);
                transaction.commit(boost::none);
            },
            "kf0:messages", "CannotAddSecondObject"));
        EXPECT_EQ(dump(model), before);
    } else {
        Transaction transaction = model.getImpl()->beginTransaction();
        placements[to].place(newOwner, child);
        transaction.commit(boost::none);
    }
    if (sameList) {
        // Holds on both paths: adding again makes no second entry, and the refused assignment
        // leaves neither a duplicate nor its placeholder.
        EXPECT_EQ(children(newOwner).getAllValuesAndProxies().size(), 1u);
    }
    EXPECT_EQ(child.getImpl()->basicContainer(), newOwner.getImpl());
    EXPECT_TRUE(consistent(model)) << placements[from].name << " then " << placements[to].name;
    if (!sameOwner) {
        // A leftover link from the old owner would take the child down with it. With a shared
        // owner this step is skipped, since it would destroy the child's present container.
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
        // Two moves share one transaction that is never committed, so the end of the block must
        // undo both and restore the places the children held before.
        Transaction transaction = tree.model.getImpl()->beginTransaction();
        entries(tree.grandchild).insert(tree.second, CollisionResolution::Fail);
        tree.grandchild->set<Node::Child>(tree.keyed);
    }
    EXPECT_EQ(dump(tree.model), before);
    EXPECT_TRUE(consistent(tree.model));
}

}  // namespace
