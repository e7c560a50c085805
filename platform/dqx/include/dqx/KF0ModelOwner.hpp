#pragma once

#include <kf0/Element.hpp>

#include <dqx/RecursiveSharedMutex.hpp>

namespace dqx {

// Owns a model, frozen from the start, and the mutex that guards it. The
// model is destroyed with its owner: its elements die then, whoever holds them.
class KF0ModelOwner {
public:
    KF0ModelOwner();
    KF0ModelOwner(KF0ModelOwner const&) = delete;
    KF0ModelOwner& operator=(KF0ModelOwner const&) = delete;
    virtual ~KF0ModelOwner();

    kf::zero::Model const& getModel() const noexcept { return m_model; }
    kf::zero::Model::Freezer& getFreezer() const noexcept { return m_model.getImpl()->getFreezer(); }
    RecursiveSharedMutex& getMutex() const noexcept { return m_mutex; }

private:
    kf::zero::Model m_model;
    mutable RecursiveSharedMutex m_mutex;
};

}  // namespace dqx
