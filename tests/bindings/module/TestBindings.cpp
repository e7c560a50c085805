// A module that binds the tests' class testmodel.Node with the library's
// class-binding pattern, so that every kind of member the pattern offers
// (text key, contained and referred elements, a derived value, a sequence,
// a keyed map and their "createInto" methods) can be used as the host would.

#include <memory>

#include <kf0/hq/Packages.hpp>
#include <kf0/hq/Wrappers.hpp>

#include "Owner.hpp"
#include "bindings/pattern/ClassBinding.hpp"

namespace {

using testmodel::Node;

class NodeWrapper final : public kf::zero::hq::KF0WrapperInfo<Node> {
public:
    NodeWrapper() : KF0WrapperInfo("Node", "testmodel.Node") {}

    bool isAbstract() const override { return false; }

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        metric::data::hq::detail::Definition<Node>(cls)
            .property<Node::Name>()
            .property<Node::Child>()
            .property<Node::Favorite>()
            .property<Node::Size>()
            .property<Node::Children>()
            .property<Node::Entries>()
            .createInto<Node::Child>()
            .createInto<Node::Children>()
            .createInto<Node::Entries>()
            .staticMetaClass();
    }
};

class TestPackage final : public kf::zero::hq::EmptyParentPackage {
public:
    TestPackage() : EmptyParentPackage("testmodel") {}

    void initializePackage(tobs::COSPackage& package) override {
        testmodel::registerTestClasses();
        metric::data::hq::detail::registerWrapper<NodeWrapper>(package);
    }
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void QLInitialize_bindingtest() {
    kf::zero::hq::EmptyParentPackage::registerPackage(std::make_unique<TestPackage>());
}

__attribute__((visibility("default"))) void QLTerminate_bindingtest() {}

}
