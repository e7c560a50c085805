/*
 * Tests an owner that hands out a model, its freezer and a mutex. The freezer starts frozen, so
 * creating an element throws until a thawer is held, and the model is frozen again when that
 * thawer leaves its scope. Handles to the model or its elements do not keep them alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include <dqx/KF0ModelOwner.hpp>
#include <dqx/gdb/QueryConfiguration.hpp>

namespace {

TEST(KF0ModelOwner, OwnsALiveFrozenModel) {
    dqx::KF0ModelOwner const owner;
    EXPECT_TRUE(owner.getModel());
    EXPECT_TRUE(owner.getFreezer().isFrozen());
    EXPECT_EQ(&owner.getFreezer(), &owner.getModel().getImpl()->getFreezer());
    EXPECT_EQ(&owner.getMutex(), &owner.getMutex());
    std::lock_guard exclusive(owner.getMutex());
}

TEST(KF0ModelOwner, ModelChangesOnlyWhileThawed) {
    dqx::KF0ModelOwner owner;
    EXPECT_ANY_THROW(dqx::gdb::QueryConfiguration::create(owner.getModel()));
    {
        auto const thawer = owner.getFreezer().thaw();
        EXPECT_FALSE(owner.getFreezer().isFrozen());
        EXPECT_TRUE(dqx::gdb::QueryConfiguration::create(owner.getModel()));
    }
    EXPECT_TRUE(owner.getFreezer().isFrozen());
    EXPECT_EQ(owner.getModel().getImpl()->size(), 1u);
}

TEST(KF0ModelOwner, ModelAndItsElementsDieWithTheOwner) {
    auto owner = std::make_unique<dqx::KF0ModelOwner>();
    kf::zero::Model const model = owner->getModel();
    dqx::gdb::QueryConfiguration element;
    {
        auto const thawer = owner->getFreezer().thaw();
        element = dqx::gdb::QueryConfiguration::create(model);
    }
    ASSERT_TRUE(element);
    // Both handles are still in scope here, so they must turn false through the owner's end alone.
    owner.reset();
    EXPECT_FALSE(model);
    EXPECT_FALSE(element);
}

}  // namespace
