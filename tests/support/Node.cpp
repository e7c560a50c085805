// The test class Node, beside Owner, in a unit of its own: each instantiates
// the element pattern for its class.
#include "Owner.hpp"

#include <kf0/MetaRegistry.hpp>

#include "TestModel.hpp"

namespace testmodel {

namespace {

using namespace kf::zero::meta;

// Holds the handles that the accessors below return by reference, so it has to outlive their
// callers; nodeMeta() keeps the one instance.
struct NodeMeta {
    Class node;
    Property name;
    Property child;
    Property children;
    Property entries;
    Property favorite;
    Property refs;
    Property refBy;
    Property size;
};

NodeMeta buildNode() {
    // Runs first because the class made below is placed in the test package that this call builds.
    meta();
    NodeMeta m;
    m.node = AbstractMetaPackage::createClass(u"Node", "testmodel.Node", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca460");
    m.node->setOwningPackage(meta().package);
    m.node->setSuperclass(kf::zero::ModelElement::metaClass());
    // The shown calls pass flags 1 for a single value, 2 for a sequence or reference list, and 6
    // for the keyed map. The lambda reads m.node, so the class must exist before the first
    // property is made.
    auto property = [&](char16_t const* name, Type const& type, std::uint32_t flags, bool composite,
                        std::uint32_t index, char const* uuid) {
        Property p = AbstractMetaPackage::createProperty(name, flags, composite, uuid);
        p->setOwningType(m.node);
        p->setType(type);
        AbstractMetaPackage::setPropertyIndex(p, index);
        return p;
    };
    m.name = property(u"Name", internal::getPrimitiveTypeFromMetaRegistry(u"String"), 1, false, 1,
                      "1b4e28ba-2fa1-11d2-883f-0016d3cca461");
    m.child = property(u"Child", m.node, 1, true, 2, "1b4e28ba-2fa1-11d2-883f-0016d3cca462");
    m.children = property(u"Children", m.node, 2, true, 3, "1b4e28ba-2fa1-11d2-883f-0016d3cca463");
    m.children->setIsOrdered(true);
    m.children->setUpper(-1);
    m.entries = property(u"Entries", m.node, 6, true, 4, "1b4e28ba-2fa1-11d2-883f-0016d3cca464");
    m.entries->setUpper(-1);
    // Name qualifies Entries, so m.name has to be built before this line; until then it is only a
    // default-constructed handle.
    m.entries->setQualifiedBy(m.name);
    m.entries->setIsQualificationUnique(true);
    m.favorite = property(u"Favorite", m.node, 1, false, 5, "1b4e28ba-2fa1-11d2-883f-0016d3cca465");
    m.refs = property(u"Refs", m.node, 2, false, 6, "1b4e28ba-2fa1-11d2-883f-0016d3cca466");
    m.refBy = property(u"RefBy", m.node, 2, false, 7, "1b4e28ba-2fa1-11d2-883f-0016d3cca467");
    for (Property const* p : {&m.refs, &m.refBy}) {
        (*p)->setIsOrdered(true);
        (*p)->setIsUnique(true);
        (*p)->setUpper(-1);
    }
    // Each end names the other, so both properties must exist before either is linked.
    m.refs->setOpposite(m.refBy);
    m.refBy->setOpposite(m.refs);
    // Size takes index 0 while the other properties take 1 to 7. Its value is computed from
    // Children by Node::sizeOf and not stored, which the three settings below declare.
    m.size = property(u"Size", internal::getPrimitiveTypeFromMetaRegistry(u"UInteger64"), 1, false, 0,
                      "1b4e28ba-2fa1-11d2-883f-0016d3cca468");
    m.size->setIsDerived(true);
    m.size->setIsReadOnly(true);
    m.size->setIsTransient(true);
    MetaRegistry::getInstance()->registerTypeNames(m.node, "testmodel::Node", "testmodel.Node", "");
    return m;
}

// The function-local static runs buildNode() on the first call only, so every accessor hands out
// parts of the same metaclass, and the references stay valid after return.
NodeMeta const& nodeMeta() {
    static NodeMeta const instance = buildNode();
    return instance;
}

}  // namespace

Class const& nodeClass() {
    return nodeMeta().node;
}

Property const& nodeName() {
    return nodeMeta().name;
}
Property const& nodeChild() {
    return nodeMeta().child;
}
Property const& nodeChildren() {
    return nodeMeta().children;
}
Property const& nodeEntries() {
    return nodeMeta().entries;
}
Property const& nodeFavorite() {
    return nodeMeta().favorite;
}
Property const& nodeRefs() {
    return nodeMeta().refs;
}
Property const& nodeRefBy() {
    return nodeMeta().refBy;
}
Property const& nodeSize() {
    return nodeMeta().size;
}

}  // namespace testmodel

// Owner.hpp names the same macros with extern as their first argument; the empty argument here
// makes this the unit that supplies the instantiations.
DASHBOARD_ELEMENT_INSTANCES(, testmodel::Node, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, testmodel::Node);
DASHBOARD_MAP_INSTANCES(, std::u16string, testmodel::Node);
