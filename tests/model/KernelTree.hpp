#pragma once

// The tree of the kernel tests: one node in every containment shape.

#include <vector>

#include <kf0/Element.hpp>

#include "Owner.hpp"

namespace kerneltest {

using testmodel::Node;

inline auto& children(Node const& n) {
    return n->getMutable<Node::Children>();
}

inline auto& entries(Node const& n) {
    return n->getMutable<Node::Entries>();
}

// A tree in every containment shape: root holds `single` as its Child,
// `first` and `second` in Children (first with a child of its own) and
// `keyed` in Entries.
struct Tree {
    kf::zero::Model model = kf::zero::Model::create();
    Node root = testmodel::node(model, u"root");
    Node single = testmodel::node(model, u"single");
    Node first = testmodel::node(model, u"first");
    Node grandchild = testmodel::node(model, u"grandchild");
    Node second = testmodel::node(model, u"second");
    Node keyed = testmodel::node(model, u"keyed");

    Tree() {
        root->set<Node::Child>(single);
        children(root).push_back(first);
        children(root).push_back(second);
        children(first).push_back(grandchild);
        entries(root).insert(keyed, kf::zero::CollisionResolution::Fail);
    }
    std::vector<Node> all() const { return {root, single, first, grandchild, second, keyed}; }
};

}  // namespace kerneltest
