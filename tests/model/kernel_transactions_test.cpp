// The element kernel under hostile use: transactions that undo everything,
// nested or not, listeners that cannot corrupt a model, and maps, proxies
// and slots. Every case ends with the consistency checker.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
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
#include "model/data/SingleValues.hpp"

namespace {

using kf::zero::CollisionResolution;
using metric::data::DoubleValue;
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

// --- abandoned transactions ---------------------------------------------------------

TEST(Abandon, DestroyedElementsLiveAgainWithTheirValuesInTheirPlaces) {
    // The elements under test all hang from the tree's root, so destroying the root later empties
    // the model, and the handles kept in `tree` can be asked afterwards whether their elements
    // live again.
    Tree tree;
    std::string const before = dump(tree.model);
    {
        // This transaction is not committed, so the end of the block abandons it, and everything
        // done inside has to be undone there.
        Transaction transaction = tree.model.getImpl()->beginTransaction();
        tree.grandchild->set<Node::Name>(u"renamed");
        tree.first.getImpl()->destroy();
        Node const fresh = node(tree.model, u"fresh");
        // The new node goes below the root so that the root's destruction takes it along. It
        // therefore has to vanish through two undone steps, its destruction and its creation, or
        // the dump would show it.
        children(tree.root).push_back(fresh);
        tree.root.getImpl()->destroy();
        EXPECT_EQ(tree.model.getImpl()->size(), 0u);
    }
    // These handles were taken before the destruction, so they test that the same elements came
    // back, which equal dumps alone would not prove.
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
    // Two traces from the starting value 1. In `o2o3ac` the outer level sets 2 and the inner one
    // 3; abandoning the inner gives 2 back and the outer commits it. In `oo2ao3ca` the 2 is undone
    // to 1, a new inner level commits 3 into the outer one, and abandoning that returns to 1.
    std::vector<Case> const cases = {
        {"o2o3ac", 2}, {"o2o3aa", 1}, {"ooo2c3ac", 1}, {"ooo2c3ca", 1}, {"ooo2a3cc", 3},
        {"oo2co3ac", 2}, {"oo2co3aa", 1}, {"oo2ao3ca", 1}, {"oo2ao3cc", 3},
    };
    for (Case const& c : cases) {
        Model const model = Model::create();
        // The value 1 is set before the script opens anything, so it is what remains when no step
        // of the script survives.
        DoubleValue const value = DoubleValue::Builder(model).set<DoubleValue::Value>(1).create();
        // Used as a stack: `back()` is the innermost open transaction, and levels are closed from
        // there outwards.
        std::vector<std::unique_ptr<Transaction>> open;
        for (char const* step = c.script; *step; ++step) {
            if (*step == 'o') {
                open.push_back(std::make_unique<Transaction>(model.getImpl()->beginTransaction()));
            } else if (*step == 'c' || *step == 'a') {
                // Both letters end the innermost transaction by destroying its object. A commit
                // beforehand is what makes the difference, since destruction without one abandons
                // it.
                if (*step == 'c') {
                    open.back()->commit(boost::none);
                }
                open.pop_back();
            } else {
                // Turns the script's digit into its number, '3' into 3.
                value->setValue(*step - '0');
            }
        }
        EXPECT_EQ(value->getValue(), c.after) << c.script;
        EXPECT_TRUE(consistent(model)) << c.script;
    }
}

// The same for a destroyed owner and its children, which its snapshot may
// take instead of copying: each abandoned transaction gets them back as it
// began with them, whether the owner was renamed (r) in it or in one around
// it first, or not at all, before its destruction (x). The root records its
// single child first, `first` its children.
TEST(Abandon, EachNestedTransactionGetsBackTheChildrenItBeganWith) {
    struct Case {
        char const* script;
        bool lives;
    };
    // `oroxcc` renames in the outer level, destroys in the inner one and commits both, so the
    // owner is gone. In `orooxcca` the destruction is committed through two levels, but the
    // outermost is abandoned, so the children must come back after having been handed outwards
    // twice.
    std::vector<Case> const cases = {
        {"oxa", true},     {"oxc", false},    {"ooxaa", true},   {"ooxca", true},    {"ooxac", true},
        {"oroxaa", true},  {"oroxca", true},  {"oroxac", true},  {"oroxcc", false},  {"ororxaa", true},
        {"ororxca", true}, {"orooxcca", true}, {"ooorxaca", true},
    };
    // A pointer to member lets the same scripts run with either owner. `first` and `grandchild`
    // lie below both, so the same `lives` answer holds for the two runs.
    for (Node Tree::*owner : {&Tree::root, &Tree::first}) {
        for (Case const& c : cases) {
            std::string const label = std::string(owner == &Tree::root ? "root, " : "first, ") + c.script;
            Tree tree;
            std::vector<std::unique_ptr<Transaction>> open;
            for (char const* step = c.script; *step; ++step) {
                if (*step == 'o') {
                    open.push_back(std::make_unique<Transaction>(tree.model.getImpl()->beginTransaction()));
                } else if (*step == 'r') {
                    (tree.*owner)->set<Node::Name>(u"renamed");
                } else if (*step == 'x') {
                    (tree.*owner).getImpl()->destroy();
                } else {
                    // As in the value scripts, `c` commits before the object goes, while `a` just
                    // lets it go.
                    if (*step == 'c') {
                        open.back()->commit(boost::none);
                    }
                    open.pop_back();
                }
            }
            EXPECT_EQ(static_cast<bool>(tree.first), c.lives) << label;
            EXPECT_EQ(static_cast<bool>(tree.grandchild), c.lives) << label;
            // Being alive is not enough: the children must also be back in their old slots and in
            // their old order, `first` before `second`, and the single child in its own slot.
            if (c.lives) {
                std::vector<ModelElement> const both = {tree.first, tree.second};
                EXPECT_EQ(children(tree.root).getAllValues(), both) << label;
                EXPECT_EQ(children(tree.first).getAllValues(), std::vector<ModelElement>{tree.grandchild}) << label;
                EXPECT_EQ(tree.root->get<Node::Child>(), tree.single) << label;
            } else if (owner == &Tree::first) {
                // When `first` is gone for good, its sibling must remain as the root's one child.
                // With the root as owner there is no living container left to look at.
                EXPECT_EQ(children(tree.root).getAllValues(), std::vector<ModelElement>{tree.second}) << label;
            }
            EXPECT_TRUE(consistent(tree.model)) << label;
        }
    }
}

// The index lets go of destroyed elements when the destruction ends; during
// it they are not found, and the model does not count them.
TEST(Abandon, ElementsDestroyedSoFarAreNotFoundWhileTheDestructionRuns) {
    // Declared before the watcher, so the watcher is destroyed first and can still take itself off
    // the model's listeners.
    Tree tree;
    // At each destroyed event after the root's: whether the elements whose
    // destruction is done are still found, and whether the model counts them.
    struct Watcher : kf::zero::ModelListener {
        Tree& tree;
        // Elements whose destroyed event has already arrived, the root excepted. The raw pointers
        // stay usable after the destruction because `tree` still holds handles to the same
        // elements.
        std::vector<kf::zero::ElementImpl const*> before;
        std::size_t found = 0;
        std::size_t wrongSizes = 0;
        explicit Watcher(Tree& t) : tree(t) { tree.model.getImpl()->addListener(this); }
        ~Watcher() override { tree.model.getImpl()->removeListener(this); }
        void onEvent(ModelEvent const& event) override {
            // The root is left out of `before` and of the counting. An event for it would say
            // nothing about elements finished earlier.
            if (event.kind != ModelEvent::ElementDestroyed || event.element == tree.root.getImpl()) {
                return;
            }
            std::size_t done = 0;
            for (kf::zero::ElementImpl const* element : before) {
                // Having been reported is not taken as proof that an element is finished, so its
                // state is asked for again at each later event.
                if (!element->isAlive()) {
                    ++done;
                    found += tree.model.getImpl()->findElement(element->getUuid()) ? 1 : 0;
                }
            }
            // With three elements done, the model must count three fewer than the whole tree. The
            // sum holds just when the root and the element now being reported are still counted,
            // since neither is in `done`.
            wrongSizes += tree.model.getImpl()->size() + done == tree.all().size() ? 0 : 1;
            // Added after the checks, so an element is not tested during its own event, but from
            // the next one on.
            before.push_back(event.element);
        }
    } watcher(tree);
    {
        Transaction transaction = tree.model.getImpl()->beginTransaction();
        tree.root.getImpl()->destroy();
        // The transaction is still open here: the index must have let go of the elements when the
        // destruction ended, without waiting for the commit or abandonment.
        EXPECT_EQ(tree.model.getImpl()->size(), 0u);
        EXPECT_FALSE(tree.model.getImpl()->findElement(tree.root.getImpl()->getUuid()));
    }
    // Guards the two zeros below, which would also hold if no event had come. The exact number
    // shows as well that abandoning the transaction reported no further destroyed events to the
    // watcher.
    EXPECT_EQ(watcher.before.size(), tree.all().size() - 1);
    EXPECT_EQ(watcher.found, 0u);
    EXPECT_EQ(watcher.wrongSizes, 0u);
    EXPECT_EQ(tree.model.getImpl()->size(), tree.all().size());  // abandoned: all back
    for (Node const& n : tree.all()) {
        // Compares the implementation pointers, so the index must lead to the original element and
        // not to an equal one with the same UUID.
        EXPECT_EQ(tree.model.getImpl()->findElement(n.getImpl()->getUuid()).getImpl(), n.getImpl());
    }
    EXPECT_TRUE(consistent(tree.model));
}

// A listener's exception makes one change fail inside an open outer transaction. The change must
// undo its own steps completely, because the outer transaction then commits, and anything left
// behind would become permanent.
TEST(Abandon, ANestedTransactionUndoesItsStepsWhileTheOuterOneCommits) {
    struct Failure {
        char const* name;
        ModelEvent::Kind at;
        std::function<void(Tree&)> change;
    };
    // Pairs a change with an event raised in the midst of it, so that the exception strikes at
    // different stages: before a key is replaced, while a node moves to another slot, at an
    // operation's commit, or part way through a creation or destruction.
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
             // The child builder inside makes this a creation of two elements, so there is a
             // second created event for the listener to refuse.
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
            // For creation the listener waits for the second event, when one element has already
            // been made and there is something to undo. In the other cases the first event serves.
            testsupport::ThrowingListener refusing(tree.model, failure.at, failure.at == ModelEvent::ElementCreated ? 2 : 1);
            EXPECT_THROW(failure.change(tree), testsupport::InjectedFailure) << failure.name;
            // The listener is still registered here, so this commit also relies on its having
            // thrown already and not doing so again.
            outer.commit(boost::none);
        }
        EXPECT_EQ(dump(tree.model), before) << failure.name;
        EXPECT_TRUE(consistent(tree.model)) << failure.name;
    }
}

// An element outlives every record that names it, at every depth: a node,
// with a child or without, is created before the transactions or in one of
// two or three nested levels, renamed in none or one of them, and destroyed
// in one, found by its UUID, its last handle gone; each level is committed
// or abandoned. A step survives when its level and all around it commit.
TEST(Abandon, AnElementOutlivesItsRecordsWhereverItIsMadeChangedAndDestroyed) {
    for (bool const withChild : {false, true}) {
    for (int depth : {2, 3}) {
        for (int created = 0; created <= depth; ++created) {
            for (int changed = 0; changed <= depth; ++changed) {
                // Level 0 means before the transactions for `created` and no rename for `changed`.
                // The destruction always has a level, and none earlier than the other two steps:
                // created in 1 and renamed in 2, it can happen in 2 or 3 at depth 3.
                for (int destroyed = std::max({1, created, changed}); destroyed <= depth; ++destroyed) {
                    // A node cannot be renamed in a level outside the one that creates it, so
                    // these combinations are passed over.
                    if (changed != 0 && changed < created) {
                        continue;
                    }
                    // Bit `level - 1` says whether that level commits. At depth 2, the value 1
                    // commits the outer level and abandons the inner, and 2 does the opposite,
                    // which loses the steps of both.
                    for (unsigned commits = 0; commits < (1u << depth); ++commits) {
                        // Whether the steps of this level survive: it and every level around it commit.
                        auto survives = [&](int level) {
                            for (int k = 1; k <= level; ++k) {
                                if ((commits & (1u << (k - 1))) == 0) {
                                    return false;
                                }
                            }
                            return true;
                        };
                        std::string const label = std::string(withChild ? "with a child, " : "") + "depth " +
                                                  std::to_string(depth) + ", created " +
                                                  std::to_string(created) + ", renamed " + std::to_string(changed) +
                                                  ", destroyed " + std::to_string(destroyed) + ", commits " +
                                                  std::to_string(commits);
                        Model const model = Model::create();
                        boost::uuids::uuid uuid{};
                        // The handle `made` ends with the lambda and the UUID alone is kept, so
                        // from then on no handle in the test keeps the element alive. Holding one
                        // would defeat the purpose of the case.
                        auto make = [&] {
                            Node const made = node(model, u"made");
                            if (withChild) {
                                children(made).push_back(node(model, u"child"));
                            }
                            uuid = made.getImpl()->getUuid();
                        };
                        if (created == 0) {
                            make();
                        }
                        std::vector<std::unique_ptr<Transaction>> open;
                        for (int level = 1; level <= depth; ++level) {
                            open.push_back(std::make_unique<Transaction>(model.getImpl()->beginTransaction()));
                            // Within one level the order is creation, rename, destruction, which
                            // is why the three level numbers may be equal.
                            if (level == created) {
                                make();
                            }
                            if (level == changed) {
                                dashboard::model::cast<Node>(model.getImpl()->findElement(uuid))
                                    ->set<Node::Name>(u"renamed");
                            }
                            if (level == destroyed) {
                                // The temporary handle returned by `findElement` ends with this
                                // statement. After that the element depends on what the open
                                // transactions hold.
                                model.getImpl()->findElement(uuid).getImpl()->destroy();
                            }
                        }
                        // Levels end from the innermost outwards, so `back()` always belongs to
                        // the level whose bit is being read.
                        for (int level = depth; level >= 1; --level) {
                            if (commits & (1u << (level - 1))) {
                                open.back()->commit(boost::none);
                            }
                            open.pop_back();
                        }
                        bool const made = created == 0 || survives(created);
                        Node const found = dashboard::model::cast<Node>(model.getImpl()->findElement(uuid));
                        // With depth 2, created in 1, destroyed in 2 and `commits` 1, the creation
                        // survives and the destruction does not, so the node is found. With
                        // `commits` 3 both survive and it is gone; with 0 it was never made.
                        EXPECT_EQ(static_cast<bool>(found), made && !survives(destroyed)) << label;
                        if (found) {
                            // An abandoned rename must give back the first name even when the
                            // destruction that followed it was undone too.
                            EXPECT_EQ(found->get<Node::Name>(), changed != 0 && survives(changed) ? u"renamed" : u"made")
                                << label;
                            EXPECT_EQ(children(found).size(), withChild ? 1u : 0u) << label;
                        }
                        EXPECT_EQ(model.getImpl()->getTransactionDepth(), 0) << label;
                        EXPECT_TRUE(consistent(model)) << label;
                    }
                }
            }
        }
    }
    }
}

// The same when the model ends with the transactions open: a node renamed
// in the outermost level and destroyed in an inner one, its last handle
// gone, is held by the inner level only, while the outer one records it.
TEST(Abandon, AnElementOutlivesItsRecordsWhenTheModelEndsInsideTransactions) {
    // The destruction starts at level 2, so the record of the rename and the hold on the destroyed
    // node always lie in different levels.
    for (int depth : {2, 3}) {
        for (int destroyed = 2; destroyed <= depth; ++destroyed) {
            std::string const label = "depth " + std::to_string(depth) + ", destroyed " + std::to_string(destroyed);
            Model const model = Model::create();
            // The handle is a temporary and ends here, so just the UUID remains for finding the
            // node again.
            boost::uuids::uuid const uuid = node(model, u"made").getImpl()->getUuid();
            std::vector<std::unique_ptr<Transaction>> open;
            for (int level = 1; level <= depth; ++level) {
                open.push_back(std::make_unique<Transaction>(model.getImpl()->beginTransaction()));
                if (level == 1) {
                    dashboard::model::cast<Node>(model.getImpl()->findElement(uuid))->set<Node::Name>(u"renamed");
                }
                if (level == destroyed) {
                    model.getImpl()->findElement(uuid).getImpl()->destroy();
                }
            }
            // The model ends while its transactions are open. Their objects are destroyed
            // afterwards, at `clear()`, and must cope with records of elements whose model is
            // already dead.
            model.getImpl()->destroy();
            EXPECT_FALSE(model) << label;
            open.clear();
            EXPECT_EQ(model.getImpl()->getTransactionDepth(), 0) << label;
        }
    }
}

// The two entries get no names and so have the same key in the new node's map, which refuses the
// second. The creation fails as a whole, and the outer commit must find nothing of it to keep.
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

// The child builder is bound to another model than its parent. Both models must stay empty, so the
// refusal has to leave neither the parent nor the child behind.
TEST(Abandon, AChildBuilderOfAnotherModelIsRefusedBeforeItIsCreated) {
    Model const mine = Model::create();
    Model const other = Model::create();
    Node::Builder builder(mine);
    builder.add<Node::Children>(std::make_unique<Node::Builder>(other));
    EXPECT_TRUE(raises([&] { builder.create(); }, "kf0:messages", "CannotCreateCrossModelAssociation"));
    EXPECT_EQ(mine.getImpl()->size(), 0u);
    EXPECT_EQ(other.getImpl()->size(), 0u);
}

// A value change and a destruction, with and without a listener (which
// makes each run in a transaction of its own), alone or in a transaction
// that commits or is abandoned: abandoning puts the tree back, committing
// keeps the steps, and the listener sees each step's own transaction.
TEST(Abandon, ChangesAndDestructionsAreUndoneWithOrWithoutListeners) {
    for (bool const listened : {false, true}) {
        for (char const outer : {'-', 'c', 'a'}) {
            std::string const label = std::string(listened ? "listened, " : "unseen, ") + outer;
            Tree tree;
            std::string const before = dump(tree.model);
            // Optional, because the mere presence of a listener changes how the steps run. The
            // unseen case must have none registered.
            std::optional<testsupport::RecordingListener> journal;
            if (listened) {
                journal.emplace(tree.model);
            }
            std::optional<Transaction> transaction;
            if (outer != '-') {
                transaction.emplace(tree.model.getImpl()->beginTransaction());
            }
            tree.second->set<Node::Name>(u"renamed");
            tree.first.getImpl()->destroy();
            // The handles are already dead while the outer transaction is open; the destruction
            // does not wait for its end.
            EXPECT_FALSE(tree.first) << label;
            EXPECT_FALSE(tree.grandchild) << label;
            if (outer == 'c') {
                transaction->commit(boost::none);
            }
            // Ends the outer transaction, which abandons it unless it was committed just above.
            // Without an outer transaction this does nothing.
            transaction.reset();
            if (outer == 'a') {
                EXPECT_EQ(dump(tree.model), before) << label;
            } else {
                EXPECT_EQ(tree.second->get<Node::Name>(), u"renamed") << label;
                EXPECT_FALSE(tree.first) << label;
                EXPECT_EQ(children(tree.root).size(), 1u) << label;
            }
            if (journal) {
                // The rename and the destruction begin one transaction apiece, which makes 2, and
                // an outer one makes 3. The journal was attached before the outer transaction
                // began, so it sees that one too.
                EXPECT_EQ(journal->count(ModelEvent::TransactionBegun), outer == '-' ? 2 : 3) << label;
            }
            EXPECT_TRUE(consistent(tree.model)) << label;
        }
    }
}

// --- listeners ------------------------------------------------------------------------

TEST(Listeners, OneThatUnregistersItselfDoesNotMakeTheNextMissTheEvent) {
    Model const model = Model::create();
    struct Leaving : kf::zero::ModelListener {
        Model model;
        void onEvent(ModelEvent const&) override { model.getImpl()->removeListener(this); }
    } leaving;
    // Must be set before the listener is registered, since its handler reaches the model through
    // this field at the first event.
    leaving.model = model;
    // The order of registration matters: the journal comes right after this listener and is the
    // one that would be passed over if removal during delivery shifted the list.
    model.getImpl()->addListener(&leaving);
    testsupport::RecordingListener journal(model);
    node(model);
    node(model);
    EXPECT_EQ(journal.count(ModelEvent::ElementCreated), 2);
}

TEST(Listeners, OneThatThrowsDuringADestructionGetsItUndoneAsAWhole) {
    // Refusing the first, second or fourth destroyed event stops the destruction at different
    // depths, with more of the tree already taken apart each time. No outer transaction is open,
    // so the destruction must undo itself.
    for (int nth : {1, 2, 4}) {
        Tree tree;
        std::string const before = dump(tree.model);
        testsupport::ThrowingListener refusing(tree.model, ModelEvent::ElementDestroyed, nth);
        EXPECT_THROW(tree.root.getImpl()->destroy(), testsupport::InjectedFailure);
        EXPECT_EQ(dump(tree.model), before) << nth;
        EXPECT_TRUE(consistent(tree.model)) << nth;
    }
}

// The report of a commit goes out while its transaction is open: a listener
// that refuses it refuses the commit, and the transaction is abandoned, alone
// or inside a caller's transaction that commits afterwards.
TEST(Listeners, OneThatRefusesTheReportOfACommitRefusesTheCommit) {
    for (bool const nested : {false, true}) {
        Tree tree;
        std::string const before = dump(tree.model);
        std::optional<Transaction> callers;
        if (nested) {
            callers.emplace(tree.model.getImpl()->beginTransaction());
        }
        {
            // The block takes the listener away again before the caller's commit below, which
            // would otherwise be reported to it as well.
            testsupport::ThrowingListener refusing(tree.model, ModelEvent::TransactionCommitted);
            EXPECT_THROW(tree.second->set<Node::Name>(u"renamed"), testsupport::InjectedFailure) << nested;
        }
        // The refused transaction must be closed by now, leaving the caller's as the one open
        // level, or none.
        EXPECT_EQ(tree.model.getImpl()->getTransactionDepth(), nested ? 1 : 0) << nested;
        if (callers) {
            callers->commit(boost::none);
        }
        EXPECT_EQ(dump(tree.model), before) << nested;
        EXPECT_TRUE(consistent(tree.model)) << nested;
    }
}

// The exceptions come while a transaction is being abandoned from its destructor. They must not
// leave it, since that would end the program, and must not cut the restore short, since the tree
// would stay half changed.
TEST(Listeners, OneThatThrowsDuringARestoreCannotStopIt) {
    for (ModelEvent::Kind kind :
         {ModelEvent::ElementDestroyed, ModelEvent::OperationBegun, ModelEvent::TransactionAbandoned}) {
        Tree tree;
        std::string const before = dump(tree.model);
        {
            std::unique_ptr<testsupport::ThrowingListener> refusing;  // outlives the transaction
            // The changes below touch a child sequence, a map key, a whole subtree and a single
            // slot, so the restore has to work through several kinds of record. `second` is moved
            // after it has gained a child, so the order of undoing matters too.
            Transaction transaction = tree.model.getImpl()->beginTransaction();
            children(tree.second).push_back(node(tree.model, u"new"));
            tree.keyed->set<Node::Name>(u"rekeyed");
            tree.first.getImpl()->destroy();
            tree.single->set<Node::Child>(tree.second);
            // Registered last, so that the changes themselves go through and the listener meets
            // the events of the restore alone.
            refusing = std::make_unique<testsupport::ThrowingListener>(tree.model, kind);
        }
        EXPECT_EQ(dump(tree.model), before) << kind;
        EXPECT_TRUE(consistent(tree.model)) << kind;
    }
}

// The listener destroys the element while its key is about to change. The setter must then finish
// without putting the element into the root's map, neither under the old key nor under the new
// one.
TEST(Listeners, OneThatDestroysAnElementDuringItsKeyChangeLeavesNoDeadElementInTheMap) {
    Tree tree;
    testsupport::ActingListener destroying(tree.model, ModelEvent::ElementModifying, [&](ModelEvent const& event) {
        // Limits the destruction to the element being renamed, as other elements may report a
        // modification too.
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
    // A dead element left in the map still occupies its key, so a living one cannot take it. The
    // checks after this show that the refused rename kept the name, the map entry and the
    // container as they were.
    EXPECT_TRUE(raises([&] { tree.keyed->set<Node::Name>(u"dead"); }, "kf0:messages", "UniquenessConstraint"));
    EXPECT_EQ(tree.keyed->get<Node::Name>(), u"keyed");
    EXPECT_EQ(entries(tree.root)[u"keyed"], tree.keyed);
    EXPECT_EQ(tree.keyed.getImpl()->basicContainer(), tree.root.getImpl());
}

// The identifier names the class Node but is bound to an Owner. The typed sequence and map must
// keep the proxy unresolved instead of handing out an element of the wrong class.
TEST(Proxies, AResolutionOfAnotherClassIsNotTaken) {
    Tree tree;
    kf::zero::ProxyId const id(u"testmodel.Node", u"elsewhere", boost::none);
    Node const proxy = testmodel::makeProxy<Node>(tree.model, id);
    Owner const stranger = Owner::create(tree.model);
    tree.model.getImpl()->bindProxy(id, stranger);
    children(tree.grandchild).push_back(proxy);
    entries(tree.grandchild).insert(proxy, CollisionResolution::Fail);
    // Reading through the iterator tries the resolution and must give the proxy itself, while
    // `getAllValues` leaves an unresolved proxy out.
    EXPECT_EQ((*children(tree.grandchild).begin()).getImpl(), proxy.getImpl());
    EXPECT_TRUE(children(tree.grandchild).getAllValues().empty());
    entries(tree.grandchild).resolveAll();
    EXPECT_TRUE(entries(tree.grandchild).getAllValues().empty());
    // Refusing the resolution must not drop the entry: the proxy is absent from the values but
    // still held by the map.
    EXPECT_EQ(entries(tree.grandchild).getAllValuesAndProxies().size(), 1u);
}

// The argument is a reference into the sequence's own storage, which growing may move and
// inserting may shift. The sequence has to secure the element before it touches that storage.
TEST(Slots, AddingOneOfTheSequencesOwnSlotsIsSafeWhileItGrows) {
    Tree tree;
    kf::zero::ElementSequence<Node> sequence(tree.root.getImpl(), false, testmodel::nodeFavorite().getImpl(), nullptr);
    sequence.push_back(tree.first);
    sequence.push_back(tree.second);
    auto& contained = children(tree.root);
    for (int i = 0; i < 40; ++i) {
        sequence.push_back(*sequence.begin().slot());
        // Inserting at the front moves the other slots along, including the last one, from which
        // the argument is being read.
        sequence.insert(sequence.begin(), *(sequence.end() - 1).slot());
        contained.push_back(*contained.begin().slot());  // a child held already stays where it is
        contained.insert(contained.begin(), *(contained.end() - 1).slot());
    }
    // Two elements at the start and two more in each of 40 rounds give 82, so this sequence keeps
    // duplicates, while the contained one still has its two children in order.
    EXPECT_EQ(sequence.size(), 82u);
    EXPECT_EQ(contained.getAllValuesAndProxies(), (std::vector<ModelElement>{tree.first, tree.second}));
    EXPECT_TRUE(consistent(tree.model));
}

// An empty replacement would leave a slot without an element, so it is refused with an error, and
// the equal dumps show that the sequence was not touched before the refusal.
TEST(Slots, ReplacingAProxyByNothingIsRefused) {
    Tree tree;
    std::string const before = dump(tree.model);
    EXPECT_TRUE(raises([&] { children(tree.root).replaceProxy(ModelElement(), 0); }, "kf0:messages", "InvalidValue"));
    EXPECT_EQ(dump(tree.model), before);
}

}  // namespace
