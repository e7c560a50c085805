// The members of the class-binding pattern that AlgorithmDependency does not
// have, on the test binding of testmodel.Node (module/TestBindings.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/uuid/string_generator.hpp>

#include "BindingsHost.hpp"

namespace {

using namespace bindingtest;

constexpr char const* Node = "testmodel.Node";
constexpr char const* UuidText = "6b9ecd50-6f47-32d1-b108-f0e895e7b197";

// Adds the test module to what BindingsHost sets up. The base is constructed first, so harness is
// ready when this constructor loads the module.
class NodeBinding : public BindingsHost {
protected:
    NodeBinding() { harness.loadModule(TEST_MODULE, "bindingtest"); }

    Value node(char16_t const* nodeName) { return make(Node, {{"Name", Value(nodeName)}}); }
    // Counts the elements of the host's model, including those that no other element contains. The
    // tests use it to find elements that were left behind or should not have been created.
    std::size_t elements() { return model().getImpl()->size(); }
};

TEST_F(NodeBinding, StructInitializersBuildContainedChildren) {
    // A 1-by-2 struct array stands for two children, one for each struct, in index order.
    vxArray* children = vxCreateStructMatrix(1, 2, {});
    vxSetField(children, 0, "Name", vxCreateString_UTF16(u"c1"));
    vxSetField(children, 1, "Name", vxCreateString_UTF16(u"c2"));
    Value const parent = make(Node, {{"Name", Value(u"p")},
                                     {"Child", Value::structure({{"Name", Value(u"c")}})},
                                     {"Children", Value::adopt(children)}});
    EXPECT_EQ(text(harness.get(parent, "Child"), "Name"), u"c");
    EXPECT_EQ(harness.get(parent, "Size").toUint64(), 2u);
    // The parent, the single child c, and c1 and c2 from the array.
    EXPECT_EQ(elements(), 4u);
    EXPECT_TRUE(consistent());
}

TEST_F(NodeBinding, CreateIntoAContainedChildReplacesTheOldOne) {
    Value const parent = node(u"p");
    // Without inputs a child is still created, only with no name given; the second call then finds
    // the place taken.
    Value const first = call(parent, "createIntoChild");
    Value const second = call(parent, "createIntoChild", {Value::structure({{"Name", Value(u"b")}})});
    EXPECT_TRUE(harness.get(parent, "Child").sameObject(second));
    EXPECT_EQ(text(second, "Name"), u"b");
    // The replaced child loses its container but isn't destroyed, which is why the count below is
    // 3: parent, first and second.
    EXPECT_FALSE(elementOf(first).getImpl()->basicContainer());
    EXPECT_EQ(elementOf(second).getImpl()->basicContainer(), elementOf(parent).getImpl());
    EXPECT_EQ(elements(), 3u);
    EXPECT_TRUE(consistent());
}

TEST_F(NodeBinding, CreateIntoASequenceAppends) {
    Value const parent = node(u"p");
    // The optional second input fixes the new element's UUID; the struct with the initial values
    // comes before it.
    Value const a = call(parent, "createIntoChildren", {Value::structure({{"Name", Value(u"a")}}), Value(UuidText)});
    Value const b = call(parent, "createIntoChildren");
    EXPECT_EQ(harness.get(parent, "Size").toUint64(), 2u);
    EXPECT_EQ(elementOf(a).getImpl()->getUuid(), boost::uuids::string_generator()(UuidText));
    // With no UUID passed the element still gets one of its own, never the nil UUID.
    EXPECT_FALSE(elementOf(b).getImpl()->getUuid().is_nil());
    EXPECT_TRUE(consistent());
}

// The map is keyed by Name, so two entries named "k" collide even though they are different
// elements with different UUIDs.
TEST_F(NodeBinding, CreateIntoAMapRefusesAKeyThatAnotherElementHolds) {
    Value const parent = node(u"p");
    Value const first = call(parent, "createIntoEntries", {Value::structure({{"Name", Value(u"k")}})});
    EXPECT_EQ(hostErrorOf([&] { call(parent, "createIntoEntries", {Value::structure({{"Name", Value(u"k")}})}); }),
              "kf0:messages:UniquenessConstraint");
    // The refused element was created before and stays in the model, outside the map.
    EXPECT_EQ(elements(), 3u);
    // The entry that held the key first keeps its place in the parent; the refusal doesn't push it
    // out.
    EXPECT_EQ(elementOf(first).getImpl()->basicContainer(), elementOf(parent).getImpl());
    EXPECT_TRUE(consistent());
}

// Inputs that createIntoChildren must refuse; name becomes the last part of the test's name.
struct BadInputs {
    char const* name;
    std::vector<Value> inputs;
};

class RefusedCreateInto : public NodeBinding, public ::testing::WithParamInterface<BadInputs> {};

TEST_P(RefusedCreateInto, CreatesNothing) {
    Value const parent = node(u"p");
    // The inputs are checked before an element is made, so the count stays at 1, the parent alone.
    // This differs from the refused map key, which is only noticed once the element exists.
    EXPECT_EQ(hostErrorOf([&] { harness.call(parent, "createIntoChildren", GetParam().inputs); }),
              "kf0:messages:InvalidValue");
    EXPECT_EQ(elements(), 1u);
}

// Two cases start with a number, which is neither a struct nor a UUID text, and a valid UUID after
// it doesn't help. A struct array with no elements isn't taken as "no initial values". In
// StructAndBadUuid the struct is acceptable, but "0c4924d0" has only 8 of a UUID's 32 hex digits.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedCreateInto,
    ::testing::Values(BadInputs{"Number", {Value(1.0)}}, BadInputs{"NotAUuid", {Value(u"abc")}},
                      BadInputs{"EmptyStructArray", {Value::adopt(vxCreateStructMatrix(0, 0, {}))}},
                      BadInputs{"StructAndBadUuid", {Value::structure({}), Value(u"0c4924d0")}},
                      BadInputs{"NumberAndUuid", {Value(1.0), Value(UuidText)}}),
    [](auto const& info) { return std::string(info.param.name); });

// The registry holds one host object per element: every read answers it, and
// only the read that makes it takes a reference.
TEST_F(NodeBinding, ReadingAnElementTwiceGivesTheSameHostObject) {
    Value const parent = node(u"p");
    kf::zero::ModelElement child = elementOf(call(parent, "createIntoChild"));
    // Taken while no Value holds the child: the one that createIntoChild returned was a temporary
    // and ended with the statement above. Keeping it in a variable would mean that the first read
    // below makes no new host object.
    long const unread = child.getImpl()->getRefCount();
    Value const first = harness.get(parent, "Child");
    Value const second = harness.get(parent, "Child");
    EXPECT_TRUE(first.sameObject(second));
    // One more, not two: the second read found the host object of the first.
    EXPECT_EQ(child.getImpl()->getRefCount(), unread + 1);
}

TEST_F(NodeBinding, ElementPropertiesTakeHostObjectsAndEmptyArrays) {
    Value const a = node(u"a");
    Value const b = node(u"b");
    harness.set(a, "Favorite", b);
    EXPECT_TRUE(harness.get(a, "Favorite").sameObject(b));
    // An empty array clears the reference. Reading it afterwards gives an empty array of class
    // testmodel.Node, so the host still sees the property's type.
    harness.set(a, "Favorite", Value());
    Value const none = harness.get(a, "Favorite");
    EXPECT_TRUE(vxIsEmpty(none.array()));
    EXPECT_TRUE(vxIsClass(none.array(), Node));
    EXPECT_TRUE(consistent());
}

// A collection's host object holds one reference on its owner while it lives.
TEST_F(NodeBinding, CollectionsTravelAsThemselvesByTheirKind) {
    Value const parent = node(u"p");
    kf::zero::ModelElement const owner = elementOf(parent);
    long const before = owner.getImpl()->getRefCount();
    {
        // The inner block ends the lifetime of both collection values, so that the count can be
        // compared while they live and after they are gone.
        Value const children = harness.get(parent, "Children");
        EXPECT_TRUE(vxIsClass(children.array(), "kf.zero.Sequence"));
        EXPECT_TRUE(vxIsA(children.array(), "kf.zero.Set"));
        EXPECT_TRUE(harness.get(parent, "Children").sameObject(children));
        Value const entries = harness.get(parent, "Entries");
        EXPECT_TRUE(vxIsClass(entries.array(), "kf.zero.Map"));
        // One reference for Children and one for Entries. The repeated read of Children above
        // answered the same object and added none.
        EXPECT_EQ(owner.getImpl()->getRefCount(), before + 2);
    }
    EXPECT_EQ(owner.getImpl()->getRefCount(), before);
    // A collection is changed through its own contents or a createInto method, not by assigning
    // the property, not even with an empty array.
    EXPECT_EQ(hostErrorOf([&] { harness.set(parent, "Children", Value()); }), "Vestra:class:ReadOnlyProperty");
}

TEST_F(NodeBinding, ADerivedValueIsReadOnly) {
    Value const parent = node(u"p");
    // Size has no setter, so the test changes the value by adding a child: it must read 1
    // afterwards.
    call(parent, "createIntoChildren");
    Value const size = harness.get(parent, "Size");
    EXPECT_EQ(size.kind(), Value::Kind::Uint64);
    EXPECT_EQ(size.toUint64(), 1u);
    EXPECT_EQ(hostErrorOf([&] { harness.set(parent, "Size", Value(2.0)); }), "Vestra:class:ReadOnlyProperty");
}

TEST_F(NodeBinding, ADeadSelfIsAnInvalidHandle) {
    Value const parent = node(u"p");
    // The host object outlives its element here. A method call, a read and a write must each
    // notice that, rather than reach for the destroyed element.
    destroyModel(hostModel);
    EXPECT_EQ(hostErrorOf([&] { harness.call(parent, "createIntoChild"); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.get(parent, "Children"); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.set(parent, "Favorite", Value()); }), "Vestra:class:InvalidHandle");
}

}  // namespace
