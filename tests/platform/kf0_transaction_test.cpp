// Transactions of the framework stand-in: nesting, the change set of a
// commit, and what an abandoned transaction undoes; freezing.

#include <optional>

#include <gtest/gtest.h>

#include <kf0/Element.hpp>

#include "Journal.hpp"
#include "Messages.hpp"
#include "TestModel.hpp"

namespace {

using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::ModelEvent;
using testmodel::Base;
using testmodel::Holder;

TEST(Transaction, InnerTransactionsJoinTheOutermost) {
    Model const model = Model::create();
    testsupport::RecordingListener journal(model);
    {
        kf::zero::Transaction outer = model.getImpl()->beginTransaction();
        {
            kf::zero::Transaction inner = model.getImpl()->beginTransaction();
            EXPECT_EQ(model.getImpl()->getTransactionDepth(), 2);
            // Committing the inner transaction only steps back one level; the outer one stays open
            // and still has to be committed itself.
            inner.commit(boost::none);
        }
        EXPECT_TRUE(outer.isOpen());
        outer.commit(boost::none);
    }
    ASSERT_EQ(journal.events.size(), 4u);
    EXPECT_EQ(journal.events[3].kind, ModelEvent::TransactionCommitted);
    EXPECT_EQ(journal.events[3].index, 1u);
    // The change set arrives with the outermost commit, the last of the four events; the second
    // event carries none.
    EXPECT_NE(journal.events[3].changes, nullptr);
    EXPECT_EQ(journal.events[1].changes, nullptr);
}

TEST(Transaction, AbandoningTheOutermostDestroysWhatItCreated) {
    Model const model = Model::create();
    Base const before = Base::create(model);
    Base made;
    {
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        {
            kf::zero::Transaction inner = model.getImpl()->beginTransaction();
            made = Base::create(model);
            // This commit does not make the new element permanent. The outer transaction then
            // leaves its scope uncommitted, which undoes the work of both levels.
            inner.commit(boost::none);
        }
    }
    // The handle is declared outside the scopes so that it can be seen turning null once its
    // element is destroyed. The remaining size of 1 is the element created before the transaction.
    EXPECT_FALSE(made);
    EXPECT_TRUE(before);
    EXPECT_EQ(model.getImpl()->size(), 1u);
}

TEST(Transaction, AbandoningPutsMovedElementsBackInTheirContainers) {
    Model const model = Model::create();
    Holder const holder = Holder::create(model);
    Base const child = Base::create(model);
    holder->children.push_back(child);
    {
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        // Both elements predate the transaction, so undoing it keeps them alive and has only this
        // detachment to reverse.
        ModelElement::Impl::_basicSetUncontained(child.getImpl());
        EXPECT_EQ(child.getImpl()->basicContainer(), nullptr);
    }
    EXPECT_EQ(child.getImpl()->basicContainer(), holder.getImpl());
    // The containment feature must come back together with the container, or the child would not
    // know which property of the holder it sits in.
    EXPECT_EQ(child.getImpl()->containmentFeature(), testmodel::meta().holderChildren);
}

}  // namespace

// --- freezing ---------------------------------------------------------------

TEST(Freezer, AFrozenModelTakesNewElementsOnlyWhileAThawerLives) {
    Model const model = Model::create();
    model.getImpl()->getFreezer().freeze();
    EXPECT_TRUE(testsupport::raises([&] { Base::create(model); }, "kf0:messages", "ModelIsFrozen"));
    {
        Model::Thawer const outer = model.getImpl()->getFreezer().thaw();
        {
            Model::Thawer const inner = model.getImpl()->getFreezer().thaw();
        }
        // The inner thawer has ended, yet the model stays thawed because the outer one is alive.
        // Freezing resumes only when the last thawer goes.
        EXPECT_FALSE(model.getImpl()->getFreezer().isFrozen());
        EXPECT_TRUE(Base::create(model));
    }
    EXPECT_TRUE(model.getImpl()->getFreezer().isFrozen());
}

// The thawer is the last to go, after the model and its elements ended.
TEST(Freezer, AThawerMayOutliveItsModel) {
    // Declared before the model's scope, so that the thawer and the element handle are both still
    // there when the last model handle is gone.
    std::optional<Model::Thawer> thawer;
    Base element;
    {
        Model const model = Model::create();
        model.getImpl()->getFreezer().freeze();
        thawer.emplace(model.getImpl()->getFreezer().thaw());
        element = Base::create(model);
    }
    EXPECT_FALSE(element);
    // Resetting a handle whose element has already ended must work too.
    element.reset();
    Model::Thawer moved = std::move(*thawer);
    // This destroys the moved-from thawer, which has nothing left to release. The release falls to
    // moved at the end of the test, when the model no longer exists.
    thawer.reset();
}
