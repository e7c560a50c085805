/*
 * Tests the host binding of one model class from both sides: objects are created, read, written
 * and copied through the harness, and the model elements behind them are then inspected directly.
 * Two parameterized suites cover the constructor, one with input patterns it accepts and one with
 * inputs it refuses, where the model must stay empty. The remaining tests cover the member table,
 * properties, copying, the meta class, reference counting and the errors raised once a model is
 * destroyed. Where input and output counts matter, methods are invoked directly with raw argument
 * arrays instead of through the harness.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <tobs/factory/Methods.hpp>

#include "BindingsHost.hpp"
#include "Consistency.hpp"
#include "Messages.hpp"
#include "model/data/AlgorithmDependency.hpp"

namespace {

using namespace bindingtest;
using metric::data::AlgorithmDependency;

constexpr char const* Dependency = "metric.data.AlgorithmDependency";
constexpr char const* UuidText = "0c4924d0-b919-32dd-90f3-0367fc4ffce5";
// The parsed form of UuidText, to compare with what getUuid returns.
boost::uuids::uuid const uuid = boost::uuids::string_generator()(UuidText);

// The handle returned holds its own reference, so the element can be examined after the host
// object is gone.
AlgorithmDependency dependencyOf(Value const& object) {
    return dashboard::model::cast<AlgorithmDependency>(elementOf(object));
}

class AlgorithmDependencyBinding : public BindingsHost {};

TEST_F(AlgorithmDependencyBinding, DefinesItsMembersInTheOrderOfItsTable) {
    tobs::COSClass& cls = harness.findClass(Dependency);
    EXPECT_EQ(membersOf(cls), (std::vector<std::string>{"AlgorithmDependency", "ID", "StaticMetaClass", "copy"}));
    tobs::COSMethodSignature const& constructor = cls.findConstructor()->getMethodSignature();
    EXPECT_EQ(constructor.getInputs().size(), 3u);
    EXPECT_EQ(constructor.getInputs()[0], name("kf.zero.Model"));
    // Two of the three inputs are optional, so only the model, the first input, is mandatory.
    EXPECT_EQ(constructor.getOptionalInputs(), 2);
    EXPECT_EQ(constructor.getArgumentNames().size(), 3u);
    EXPECT_EQ(constructor.getOutputs()[0], name(Dependency));
    auto const* metaClass = dynamic_cast<tobs::factory::TobsMethod const*>(cls.findMethod(name("StaticMetaClass")));
    // The cast gives null for a method of another implementation type, so this must stop the test
    // before the pointer is used.
    ASSERT_NE(metaClass, nullptr);
    EXPECT_TRUE(metaClass->isStatic());
    EXPECT_TRUE(metaClass->doesMethodOverrideAllSignatures());
    EXPECT_FALSE(cls.findMethod(name("copy"))->isStatic());
    EXPECT_STREQ(cls.findProperty(name("ID"))->getTypeName(), "TobsFactoryString scalar");
}

// One accepted input list and the element expected from it. The inputs are a function so that the
// host values are made while the test runs; the table itself is built before any fixture exists.
struct Pattern {
    char const* name;
    // The constructor's inputs after the model.
    std::function<std::vector<Value>()> inputs;
    std::u16string id;
    bool givenUuid;
};

class Construction : public AlgorithmDependencyBinding, public ::testing::WithParamInterface<Pattern> {};

TEST_P(Construction, AcceptsEachInputPattern) {
    std::vector<Value> inputs{hostModel};
    for (Value const& input : GetParam().inputs()) {
        inputs.push_back(input);
    }
    Value const object = harness.construct(Dependency, inputs);
    EXPECT_TRUE(vxIsClass(object.array(), Dependency));
    EXPECT_EQ(text(object, "ID"), GetParam().id);
    AlgorithmDependency const made = dependencyOf(object);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getModel(), model());
    // Without a UUID among the inputs the element still gets one. Its value cannot be predicted,
    // so only nil is ruled out.
    if (GetParam().givenUuid) {
        EXPECT_EQ(made->getUuid(), uuid);
    } else {
        EXPECT_FALSE(made->getUuid().is_nil());
    }
    EXPECT_TRUE(testsupport::consistent(model()));
}

// The struct shared by the tests, with the single field ID set to "a". Rows that pass it therefore
// expect the id "a", and rows without it expect an empty id.
Value init() {
    return Value::structure({{"ID", Value(u"a")}});
}

// The struct and the UUID may come in either order, so both orders expect the same element.
// Upper-case digits parse to the same UUID. The number after both is ignored, although a number in
// the place of either is refused in the suite below.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Construction,
    ::testing::Values(Pattern{"ModelOnly", [] { return std::vector<Value>{}; }, u"", false},
                      Pattern{"Struct", [] { return std::vector<Value>{init()}; }, u"a", false},
                      Pattern{"Uuid", [] { return std::vector<Value>{Value(UuidText)}; }, u"", true},
                      Pattern{"UpperCaseUuid", [] { return std::vector<Value>{Value("0C4924D0-B919-32DD-90F3-0367FC4FFCE5")}; }, u"", true},
                      Pattern{"StructThenUuid", [] { return std::vector<Value>{init(), Value(UuidText)}; }, u"a", true},
                      Pattern{"UuidThenStruct", [] { return std::vector<Value>{Value(UuidText), init()}; }, u"a", true},
                      Pattern{"FurtherInputsIgnored", [] { return std::vector<Value>{init(), Value(UuidText), Value(1.0)}; },
                              u"a", true}),
    [](auto const& info) { return std::string(info.param.name); });

// One refused input list and the full error identifier. The function receives the model because
// the fixture makes it, and some rows deliberately leave it out.
struct Refusal {
    char const* name;
    std::function<std::vector<Value>(Value const& model)> inputs;
    char const* error;
};

class RefusedConstruction : public AlgorithmDependencyBinding, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedConstruction, CreatesNothing) {
    EXPECT_EQ(hostErrorOf([&] { harness.construct(Dependency, GetParam().inputs(hostModel)); }), GetParam().error);
    // The count covers the whole model, so this also shows that a failure in a struct's field
    // leaves no half-built element behind.
    EXPECT_EQ(model().getImpl()->size(), 0u);
}

std::vector<Value> with(Value const& model, std::vector<Value> const& rest) {
    std::vector<Value> inputs{model};
    inputs.insert(inputs.end(), rest.begin(), rest.end());
    return inputs;
}

// A struct array of `count` elements, each with the field ID.
Value structs(std::size_t count) {
    // A count of 0 gives a 0 by 0 matrix and a count of 2 gives a 1 by 2 matrix. Both are structs,
    // yet the constructor takes only a struct of exactly one element.
    vxArray* array = vxCreateStructMatrix(count == 0 ? 0 : 1, count, {});
    for (std::size_t i = 0; i < count; ++i) {
        vxSetField(array, i, "ID", vxCreateString_UTF16(u"a"));
    }
    return Value::adopt(array);
}

// The error depends on what is wrong: a first input that is no model, a later input that cannot be
// taken as one struct or one UUID, or a field of the struct. A second struct or a second UUID is
// refused rather than replacing the first. The braces around the malformed UUID are a form that
// boost's string_generator accepts but the binding does not.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedConstruction,
    ::testing::Values(
        Refusal{"NoModel", [](Value const&) { return std::vector<Value>{Value()}; }, "kf0:messages:CannotCreateWithoutModel"},
        Refusal{"TextForModel", [](Value const&) { return std::vector<Value>{Value(u"m")}; },
                "kf0:messages:CannotCreateWithoutModel"},
        Refusal{"NumberAfterModel", [](Value const& m) { return with(m, {Value(1.0)}); }, "kf0:messages:InvalidValue"},
        Refusal{"TwoStructs", [](Value const& m) { return with(m, {init(), init()}); }, "kf0:messages:InvalidValue"},
        Refusal{"TwoUuids", [](Value const& m) { return with(m, {Value(UuidText), Value(UuidText)}); },
                "kf0:messages:InvalidValue"},
        Refusal{"UuidThenNumber", [](Value const& m) { return with(m, {Value(UuidText), Value(2.0)}); },
                "kf0:messages:InvalidValue"},
        Refusal{"EmptyStructArray", [](Value const& m) { return with(m, {structs(0)}); }, "kf0:messages:InvalidValue"},
        Refusal{"StructArrayOfTwo", [](Value const& m) { return with(m, {structs(2)}); }, "kf0:messages:InvalidValue"},
        Refusal{"MalformedUuid", [](Value const& m) { return with(m, {Value("{0c4924d0-b919-32dd-90f3-0367fc4ffce5}")}); },
                "kf0:messages:InvalidValue"},
        Refusal{"UnknownField", [](Value const& m) { return with(m, {Value::structure({{"Nope", Value(u"a")}})}); },
                "kf0:messages:NoSuchProperty"},
        Refusal{"FieldOfAnotherType", [](Value const& m) { return with(m, {Value::structure({{"ID", Value(3.0)}})}); },
                "kf0:messages:CannotCastIncompatibleTypes"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(AlgorithmDependencyBinding, NeedsALiveModel) {
    // With no input at all the count is refused. After the model is destroyed the count is right,
    // and the error is the one given for a missing model.
    EXPECT_EQ(hostErrorOf([&] { harness.construct(Dependency); }), "Vestra:class:NotEnoughInputs");
    destroyModel(hostModel);
    EXPECT_EQ(hostErrorOf([&] { construct(Dependency); }),
              "kf0:messages:CannotCreateWithoutModel");
}

TEST_F(AlgorithmDependencyBinding, PropertiesReachTheElement) {
    Value const object = construct(Dependency);
    harness.set(object, "ID", Value(u"Zo\u00eb"));
    EXPECT_EQ(dependencyOf(object)->getID(), u"Zo\u00eb");
    EXPECT_EQ(text(object, "ID"), u"Zo\u00eb");
    // The same mistake in a constructor's struct gives another error, CannotCastIncompatibleTypes.
    EXPECT_EQ(hostErrorOf([&] { harness.set(object, "ID", Value(1.0)); }), "Vestra:factory:NotText");
    EXPECT_TRUE(testsupport::consistent(model()));
}

// Nothing reaches a dead element: properties and methods answer the host's
// invalid-handle error.
TEST_F(AlgorithmDependencyBinding, ADeadElementIsAnInvalidHandle) {
    Value const object = harness.construct(Dependency, {hostModel, init()});
    // A second, live model gives copy a valid target, so the dead element is the only reason for
    // the refusal.
    Value const other = newModel();
    destroyModel(hostModel);
    EXPECT_EQ(hostErrorOf([&] { harness.get(object, "ID"); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.set(object, "ID", Value(u"b")); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.call(object, "copy", {other}); }), "Vestra:class:InvalidHandle");
    // An empty value in the place of the object is refused in the same way as a dead element.
    EXPECT_EQ(hostErrorOf([&] { harness.callStatic(Dependency, "copy", {Value(), other}); }),
              "Vestra:class:InvalidHandle");
    EXPECT_EQ(modelOf(other).getImpl()->size(), 0u);
}

// A caller that gives fewer inputs than a method reads is refused; one that
// wants no outputs gets none.
TEST_F(AlgorithmDependencyBinding, MethodsCheckTheirCountsOfInputsAndOutputs) {
    Value const object = harness.construct(Dependency, {hostModel, init()});
    tobs::COSClass& cls = harness.findClass(Dependency);
    // The object comes first and the model second, as copy expects them. Both are present in every
    // call, so only the count passed as nrhs decides what the method may read.
    tobs::COSValue const inputs[] = {tobs::COSValue(object.array()), tobs::COSValue(hostModel.array())};
    int nlhs = 0;
    tobs::COSMethodInfo& copy = *cls.findMethod(name("copy"));
    for (int nrhs : {0, 1}) {
        EXPECT_TRUE(testsupport::raises([&] { copy.invoke(harness.client(), nlhs, nullptr, nrhs, inputs); },
                                        "kf0:messages", "InvalidValue"));
    }
    // With no output requested and a null output array the copy is still made: nlhs changes from 0
    // to 1 and the model grows from one element to two.
    copy.invoke(harness.client(), nlhs, nullptr, 2, inputs);
    EXPECT_EQ(nlhs, 1);
    EXPECT_EQ(model().getImpl()->size(), 2u);
    // The pointer skips the object, leaving the model as the single input. That is enough when
    // constructing through the harness, but not for a direct invocation.
    EXPECT_TRUE(testsupport::raises(
        [&] { cls.findConstructor()->invoke(harness.client(), nlhs, nullptr, 1, &inputs[1]); }, "kf0:messages",
        "InvalidValue"));
    // The copy above left nlhs at 1, so it is reset before StaticMetaClass is shown to leave it at
    // 0.
    nlhs = 0;
    cls.findMethod(name("StaticMetaClass"))->invoke(harness.client(), nlhs, nullptr, 0, nullptr);
    EXPECT_EQ(nlhs, 0);
    EXPECT_EQ(model().getImpl()->size(), 2u);
}

TEST_F(AlgorithmDependencyBinding, CopiesIntoTheModelGiven) {
    Value const object = harness.construct(Dependency, {hostModel, init()});
    Value const target = newModel();
    std::vector<Value> const copies = harness.call(object, "copy", {target});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(vxIsClass(copies[0].array(), Dependency));
    EXPECT_FALSE(copies[0].sameObject(object));
    EXPECT_EQ(text(copies[0], "ID"), u"a");
    EXPECT_EQ(dependencyOf(copies[0])->getModel(), modelOf(target));
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));
    // An empty array is an empty model, which the copy refuses.
    EXPECT_EQ(hostErrorOf([&] { harness.call(object, "copy", {Value()}); }), "kf0:messages:CannotCreateWithoutModel");
}

TEST_F(AlgorithmDependencyBinding, StaticMetaClassAnswersOneObjectOfTheMetaClass) {
    std::vector<Value> const first = harness.callStatic(Dependency, "StaticMetaClass", {}, 0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(vxIsClass(first[0].array(), "kf.zero.meta.Class"));
    void* bound = first[0].object()->getBoundObject(name("kf.zero.meta.Class"));
    // The bound pointer is untyped, so the implementation is first cast to the base type under
    // which it was bound. Without the cast the two addresses could differ for the same object.
    EXPECT_EQ(bound, static_cast<kf::zero::ModelElement::Impl*>(AlgorithmDependency::metaClass().getImpl()));
    std::vector<Value> const second = harness.callStatic(Dependency, "StaticMetaClass");
    EXPECT_TRUE(second.at(0).sameObject(first[0]));
}

// The host object holds one reference on its element, dropped with it.
TEST_F(AlgorithmDependencyBinding, ReleasingTheObjectDropsItsReference) {
    AlgorithmDependency held;
    long withHostObject = 0;
    {
        Value const object = construct(Dependency);
        held = dependencyOf(object);
        // Counts are compared relative to this one, since the absolute number also includes the
        // handle in held and any references inside the model.
        withHostObject = held.getImpl()->getRefCount();
        // Copying the Value shares the host object and so must add no reference to the element.
        Value const copy = object;
        EXPECT_EQ(held.getImpl()->getRefCount(), withHostObject);
    }
    // Both values are gone here, yet the count falls by one only, because they stood for one host
    // object.
    EXPECT_EQ(held.getImpl()->getRefCount(), withHostObject - 1);
    EXPECT_TRUE(held);
}

}  // namespace
