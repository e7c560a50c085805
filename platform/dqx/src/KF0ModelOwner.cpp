/*
 * Creates a model, freezes through its freezer and destroys the model on destruction.
 */
#include <dqx/KF0ModelOwner.hpp>

namespace dqx {

KF0ModelOwner::KF0ModelOwner() : m_model(kf::zero::Model::create()) {
    getFreezer().freeze();
}

KF0ModelOwner::~KF0ModelOwner() {
    m_model.getImpl()->destroy();
}

}  // namespace dqx
