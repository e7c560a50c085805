#pragma once

// The framework's builder as the generated builders stand on it: a builder
// and the child builders it holds take a model together.

#include <kf0/Element.hpp>

namespace dashboard::model {

class TreeBuilder : public kf::zero::ModelElement::Builder {
public:
    using kf::zero::ModelElement::Builder::Builder;

    // Puts this builder and every child builder under it into the model.
    virtual void setModelOfTree(kf::zero::Model const& model) { setModel(model); }
};

// Puts the builder, and the child builders under it, into the model.
inline void setModelOfTree(kf::zero::ModelElement::Builder& builder, kf::zero::Model const& model) {
    if (auto* tree = dynamic_cast<TreeBuilder*>(&builder)) {
        tree->setModelOfTree(model);
    } else {
        builder.setModel(model);
    }
}

}  // namespace dashboard::model
