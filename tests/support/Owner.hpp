#pragma once

// Test classes built on the library's element pattern. Owner owns library
// elements: two maps of parameter values keyed by their ID, a map of
// parameter names and a sequence of dependencies. Node contains nodes in
// each containment shape, so that trees, moves and cycles can be built.

#include <string>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>

#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"

namespace testmodel {

kf::zero::meta::Class const& ownerClass();
kf::zero::meta::Property const& ownerParameters();    // index 1
kf::zero::meta::Property const& ownerDefaults();      // index 2
kf::zero::meta::Property const& ownerNames();         // index 3
kf::zero::meta::Property const& ownerDependencies();  // index 4

class Owner : public dashboard::model::HandleOf<Owner, &ownerClass> {
public:
    class Impl;
    using Parameters = dashboard::model::Map<&ownerParameters, std::u16string, metric::data::ParameterValue,
                                             &metric::data::ParameterValue::Impl::getID>;
    using Defaults = dashboard::model::Map<&ownerDefaults, std::u16string, metric::data::ParameterValue,
                                           &metric::data::ParameterValue::Impl::getID>;
    using Names = dashboard::model::Map<&ownerNames, std::u16string, metric::data::ParameterMetaInfo,
                                        &metric::data::ParameterMetaInfo::Impl::getID>;
    using Dependencies = dashboard::model::Sequence<&ownerDependencies, metric::data::AlgorithmDependency>;
    using Properties = dashboard::model::PropertyList<Parameters, Defaults, Names, Dependencies>;
    using Builder = dashboard::model::BuilderOf<Owner>;
    using HandleOf::HandleOf;
};

class Owner::Impl : public dashboard::model::ElementImplOf<Owner, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
};

kf::zero::meta::Class const& nodeClass();
kf::zero::meta::Property const& nodeName();      // index 1, keys Entries
kf::zero::meta::Property const& nodeChild();     // index 2
kf::zero::meta::Property const& nodeChildren();  // index 3
kf::zero::meta::Property const& nodeEntries();   // index 4
kf::zero::meta::Property const& nodeFavorite();  // index 5, a plain reference
kf::zero::meta::Property const& nodeRefs();      // index 6, opposite RefBy
kf::zero::meta::Property const& nodeRefBy();     // index 7, opposite Refs
kf::zero::meta::Property const& nodeSize();      // derived: the number of Children
// Registers the collection and builder factories of Node and Owner, once.
void registerTestClasses();

// A node holds nodes in every shape: as its Child, in Children and in
// Entries (keyed by Name), refers to one as Favorite, and to others through
// the opposite pair Refs and RefBy.
class Node : public dashboard::model::HandleOf<Node, &nodeClass> {
public:
    class Impl;
    static std::u16string keyOf(Impl* node);
    static unsigned long sizeOf(Impl const& node);
    using Name = dashboard::model::Key<&nodeName, std::u16string>;
    using Size = dashboard::model::Derived<&nodeSize, unsigned long, &Node::sizeOf>;
    using Child = dashboard::model::Contained<&nodeChild, Node>;
    using Children = dashboard::model::Sequence<&nodeChildren, Node>;
    using Entries = dashboard::model::Map<&nodeEntries, std::u16string, Node, &Node::keyOf>;
    using Favorite = dashboard::model::Reference<&nodeFavorite, Node>;
    using Refs = dashboard::model::References<&nodeRefs, Node>;
    using RefBy = dashboard::model::References<&nodeRefBy, Node>;
    using Properties = dashboard::model::PropertyList<Name, Size, Child, Children, Entries, Favorite, Refs, RefBy>;
    using Builder = dashboard::model::BuilderOf<Node>;
    using HandleOf::HandleOf;

    static auto& name() { return term<Name>(); }
    static auto& favorite() { return term<Favorite>(); }
};

class Node::Impl : public dashboard::model::ElementImplOf<Node, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
};

inline std::u16string Node::keyOf(Impl* node) {
    return node->get<Name>();
}

inline unsigned long Node::sizeOf(Impl const& node) {
    return node.get<Children>().size();
}

// A new top-level node of the model with the name.
inline Node node(kf::zero::Model const& model, std::u16string const& name = {}) {
    return Node::Builder(model).set<Node::Name>(name).create();
}

}  // namespace testmodel

DASHBOARD_ELEMENT_INSTANCES(extern, testmodel::Node, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, testmodel::Node);
DASHBOARD_MAP_INSTANCES(extern, std::u16string, testmodel::Node);
DASHBOARD_ELEMENT_INSTANCES(extern, testmodel::Owner, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, testmodel::Owner);
