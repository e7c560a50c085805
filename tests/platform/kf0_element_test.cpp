/*
 * Checks the life of an element: its reference count, its place in the model's UUID index, and its
 * death by its own destroy, by the model's destroy or with the last model handle. A dead element
 * stays reachable through its handles, which test as false while getImpl is still not null. The
 * tests therefore keep handles beyond the block in which the model lives and inspect what is left.
 */
#include <gtest/gtest.h>

#include <kf0/Element.hpp>
#include <kf0/MetaRegistry.hpp>

#include "Messages.hpp"
#include "TestModel.hpp"

namespace {

using kf::zero::Model;
using kf::zero::ModelElement;
using testmodel::Base;
using testmodel::Derived;

// All bytes but the last are zero, so uuidOf(0) would be the nil UUID; callers start at 1.
boost::uuids::uuid uuidOf(unsigned char last) {
    boost::uuids::uuid id{};
    id.data[15] = last;
    return id;
}

TEST(Element, HandlesCountReferencesAndTheModelHoldsOne) {
    Model model = Model::create();
    Base a = Base::create(model);
    // One reference is the handle's and one is the model's.
    EXPECT_EQ(a.getImpl()->getRefCount(), 2);
    {
        Base copy = a;
        EXPECT_EQ(a.getImpl()->getRefCount(), 3);
        Base moved = std::move(copy);
        // Reads the moved-from handle on purpose: a move hands the reference over, so the source
        // is empty and the count stays at 3.
        EXPECT_EQ(copy.getImpl(), nullptr);
        EXPECT_EQ(a.getImpl()->getRefCount(), 3);
    }
    EXPECT_EQ(a.getImpl()->getRefCount(), 2);
    EXPECT_TRUE(a);
    EXPECT_FALSE(Base());
}

TEST(Element, NilUuidBecomesRandomVersion4) {
    Model model = Model::create();
    Base a = Base::create(model);
    Base b = Base::create(model);
    EXPECT_FALSE(a.getImpl()->getUuid().is_nil());
    EXPECT_EQ(a.getImpl()->getUuid().version(), boost::uuids::uuid::version_random_number_based);
    EXPECT_NE(a.getImpl()->getUuid(), b.getImpl()->getUuid());
}

TEST(Element, ModelIndexesByUuidAndRefusesASecondElementWithIt) {
    Model model = Model::create();
    Base a = Base::create(model, uuidOf(1));
    EXPECT_EQ(model.getImpl()->findElement(uuidOf(1)), a);
    EXPECT_FALSE(model.getImpl()->findElement(uuidOf(2)));
    EXPECT_TRUE(testsupport::raises([&] { Base::create(model, uuidOf(1)); }, "kf0:messages", "DuplicateElementId"));
    // The refused creation left nothing behind in the model.
    EXPECT_EQ(model.getImpl()->size(), 1u);
    // The same UUID is free in another model.
    Model other = Model::create();
    EXPECT_TRUE(Base::create(other, uuidOf(1)));
}

TEST(Element, CreationNeedsALiveModel) {
    Model dead = Model::create();
    dead.getImpl()->destroy();
    // An empty handle and a destroyed model are refused alike.
    for (Model const& model : {Model(), dead}) {
        EXPECT_TRUE(testsupport::raises([&] { Base::create(model); }, "kf0:messages", "CannotCreateWithoutModel"));
    }
}

TEST(Element, DestroyKillsTheElementAndFreesItsUuid) {
    Model model = Model::create();
    Base a = Base::create(model, uuidOf(1));
    a.getImpl()->destroy();
    EXPECT_FALSE(a);
    EXPECT_NE(a.getImpl(), nullptr);
    // The model has let go of its reference, but the element still links to the model while that
    // lives.
    EXPECT_EQ(a.getImpl()->getRefCount(), 1);
    EXPECT_EQ(a.getImpl()->getModelImpl(), model.getImpl());
    EXPECT_FALSE(model.getImpl()->findElement(uuidOf(1)));
    EXPECT_TRUE(Base::create(model, uuidOf(1)));
}

TEST(Element, ElementsDieWithTheirModel) {
    Base kept;
    {
        Model model = Model::create();
        kept = Base::create(model);
        // Its handle is dropped at once, so this element lives by the model's reference alone.
        Base::create(model);
        EXPECT_TRUE(model);
        model.getImpl()->destroy();
        EXPECT_FALSE(model);
        EXPECT_FALSE(kept);
    }
    // The model is gone; the element no longer links to it.
    EXPECT_EQ(kept.getImpl()->getModelImpl(), nullptr);
    EXPECT_EQ(kept.getImpl()->getRefCount(), 1);
}

TEST(Element, ReleasingTheLastModelHandleEndsTheModel) {
    Base kept;
    {
        Model model = Model::create();
        // Nothing calls destroy here; the end of the block releases the only model handle.
        kept = Base::create(model);
    }
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept.getImpl()->getModelImpl(), nullptr);
}

TEST(Element, ModelListsLiveElementsInCreationOrder) {
    Model model = Model::create();
    std::vector<Base> made;
    // Odd numbers make a Base and even ones a Derived, to show that one order covers both classes.
    for (unsigned char i = 1; i <= 200; ++i) {
        made.push_back(i % 2 ? Base::create(model, uuidOf(i)) : Derived::create(model, uuidOf(i)));
    }
    std::vector<ModelElement> expected;
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Keeps the indexes 0, 3, up to 198: 67 elements stay and 133 are destroyed.
        if (i % 3 == 0) {
            expected.push_back(made[i]);
        } else {
            made[i].getImpl()->destroy();  // enough holes to compact the order
        }
    }
    EXPECT_EQ(model.getImpl()->getElements(), expected);
    // An element made after the holes were closed must still come last.
    Base late = Base::create(model);
    expected.push_back(late);
    EXPECT_EQ(model.getImpl()->getElements(), expected);
}

}  // namespace
