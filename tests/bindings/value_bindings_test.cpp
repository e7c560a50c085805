// The bindings of the value classes: the abstract "metric.data.MetricDynamicValue"
// and the seven value classes under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/uuid/string_generator.hpp>

#include <fl/i18n.hpp>
#include <kf0/MetaRegistry.hpp>
#include <tobs/factory/Methods.hpp>

#include "BindingsHost.hpp"
#include "Consistency.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using namespace bindingtest;
using kf::zero::ModelEvent;
using metric::data::DistributionValue;
using metric::data::DoubleValue;
using metric::data::FractionValue;
using metric::data::MetricDynamicValue;

constexpr char const* Base = "metric.data.MetricDynamicValue";
constexpr char const* Fraction = "metric.data.FractionValue";
constexpr char const* Distribution = "metric.data.DistributionValue";
constexpr char const* UuidText = "0c4924d0-b919-32dd-90f3-0367fc4ffce5";

// The native collection that a collection's host object stands for.
void const* collectionOf(Value const& object, char const* className) {
    // The pointer is for comparing identity with the native collection; the class name says as
    // which class the object is bound.
    return object.object()->getBoundObject(name(className));
}

class ValueBindings : public BindingsHost {
protected:
    // The Type property is itself an object of class metric.data.ValueType, so its number takes a
    // second call. The class check does not end the test when it fails.
    std::int32_t typeOf(Value const& object) {
        Value const type = harness.get(object, "Type");
        EXPECT_TRUE(vxIsClass(type.array(), "metric.data.ValueType"));
        return call(type, "getValue").toInt32();
    }
};

// The expected description of one property: its declared type name and whether writing is refused.
struct Property {
    char const* name;
    char const* type;
    bool readOnly;
};

// Member names in definition order, and the properties whose types are checked. Unlike the names,
// the properties are looked up one by one, so their order does not matter.
struct Table {
    char const* className;
    std::vector<std::string> members;
    std::vector<Property> properties;
};

class ValueMembers : public ValueBindings, public ::testing::WithParamInterface<Table> {};

// Each value class stands on the abstract base, and its copy is declared to
// answer the base, whose copy it is.
TEST_P(ValueMembers, DefineTheirTableOnTheAbstractBase) {
    Table const& table = GetParam();
    // The abstract base shares this test but differs in its superclass and in having no
    // constructor.
    bool const isBase = std::string(table.className) == Base;
    tobs::COSClass& cls = harness.findClass(table.className);
    EXPECT_EQ(membersOf(cls), table.members);
    ASSERT_NO_FATAL_FAILURE(expectBoundClass(
        table.className, {.abstract = isBase, .superclass = isBase ? "kf.zero.ModelElement" : Base}));
    for (Property const& property : table.properties) {
        tobs::COSPropInfo const* info = cls.findProperty(name(property.name));
        // Ends the test on a missing property, since the next two checks go through the pointer.
        ASSERT_NE(info, nullptr) << property.name;
        EXPECT_STREQ(info->getTypeName(), property.type) << property.name;
        EXPECT_EQ(info->isReadOnly(), property.readOnly) << property.name;
    }

    tobs::COSMethodSignature const& copy = cls.findMethod(name("copy"))->getMethodSignature();
    // For instance methods the signature lists the object itself as the first input. The output is
    // the base even for a derived class, while that first input is the class of the table.
    EXPECT_EQ(copy.getOutputs()[0], name(Base));
    EXPECT_EQ(copy.getInputs()[0], name(table.className));
    EXPECT_EQ(copy.getInputs()[1], name("kf.zero.Model"));
    // The target model cannot be left out.
    EXPECT_EQ(copy.getOptionalInputs(), 0);
    if (isBase) {
        // Nothing can be constructed from the abstract class, so the checks on the constructor's
        // signature end here.
        EXPECT_EQ(cls.findConstructor(), nullptr);
        return;
    }
    tobs::COSMethodSignature const& constructor = cls.findConstructor()->getMethodSignature();
    EXPECT_EQ(constructor.getOutputs()[0], name(table.className));
    EXPECT_EQ(constructor.getInputs()[0], name("kf.zero.Model"));
    // The model is required; the two optional inputs are the initializer and the UUID.
    EXPECT_EQ(constructor.getOptionalInputs(), 2);
    // Type is the base's, reached through the superclass.
    EXPECT_EQ(cls.findProperty(name("Type")), harness.findClass(Base).findProperty(name("Type")));
}

// Five of the value classes have the same shape. The constructor bears the short name, so
// "DoubleValue" gives DoubleValue, Value, StaticMetaClass, copy.
std::vector<std::string> valueMembers(char const* shortName) {
    return {shortName, "Value", "StaticMetaClass", "copy"};
}

// Scalar values can be assigned, while collections are read-only and change through their
// contents. The Value of a fraction is a scalar but read-only too, because it is computed from
// Numerator and Denominator.
INSTANTIATE_TEST_SUITE_P(
    Classes, ValueMembers,
    ::testing::Values(
        Table{Base, {"Type", "StaticMetaClass", "copy"}, {{"Type", "metric.data.ValueType", true}}},
        Table{"metric.data.DoubleValue", valueMembers("DoubleValue"), {{"Value", "double scalar", false}}},
        Table{"metric.data.DoubleVectorValue", valueMembers("DoubleVectorValue"),
              {{"Value", "kf.zero.PrimitiveSet", true}}},
        Table{"metric.data.StringValue", valueMembers("StringValue"), {{"Value", "TobsFactoryString scalar", false}}},
        Table{"metric.data.Uint64Value", valueMembers("Uint64Value"), {{"Value", "uint64 scalar", false}}},
        Table{"metric.data.Uint64VectorValue", valueMembers("Uint64VectorValue"),
              {{"Value", "kf.zero.PrimitiveSet", true}}},
        Table{Fraction,
              {"FractionValue", "Numerator", "Denominator", "Value", "StaticMetaClass", "copy"},
              {{"Numerator", "uint64 scalar", false},
               {"Denominator", "uint64 scalar", false},
               {"Value", "double scalar", true}}},
        Table{Distribution,
              {"DistributionValue", "BinCounts", "BinEdges", "createIntoBinEdges", "StaticMetaClass", "copy"},
              {{"BinCounts", "kf.zero.PrimitiveSet", true}, {"BinEdges", "kf.zero.Set", true}}}),
    [](auto const& info) {
        // Test names may not contain dots, so the part after the last one is used.
        std::string const qualified = info.param.className;
        return qualified.substr(qualified.rfind('.') + 1);
    });

TEST_F(ValueBindings, TheBaseIsAbstract) {
    // The refusal comes as the host's own error for abstract classes, even though a live model is
    // at hand.
    EXPECT_EQ(hostErrorOf([&] { construct(Base); }), "Vestra:class:AbstractClass");
}

// Describes one concrete value class for the copy test. The type is the number that Type must
// answer, on the original and on its copies. The initializer is a function, so each test builds
// its own when it runs.
struct Kind {
    char const* className;
    std::int32_t type;
    // The constructor's initializer.
    std::function<Value()> init;
    // The element's content as text, to compare an original with its copy.
    std::function<std::string(kf::zero::ModelElement const&)> content;
};

template <class X>
std::string scalarContent(kf::zero::ModelElement const& element) {
    X const value = dashboard::model::cast<X>(element);
    // The choice has to be made at compile time: std::to_string has no overload for text, so a
    // plain if would not compile for StringValue.
    if constexpr (std::is_same_v<X, metric::data::StringValue>) {
        return fl::i18n::ustring_to_utf8(value->getValue());
    } else {
        return std::to_string(value->getValue());
    }
}

template <class X>
std::string vectorContent(kf::zero::ModelElement const& element) {
    std::string text;
    for (auto const& value : dashboard::model::cast<X>(element)->getValue().getValues()) {
        // The blank after each number keeps different rows apart: without it, {1, 23} and {12, 3}
        // would both read "123". The row {3, 4, 5} gives "3 4 5 " with the last blank kept.
        text += std::to_string(value) + " ";
    }
    return text;
}

Value row(std::vector<double> const& numbers) {
    // A 1-by-n real double matrix, with room for exactly the numbers copied into it. Rows for
    // unsigned values are built as doubles too.
    vxArray* array = vxCreateNumericMatrix(1, numbers.size(), vxDOUBLE_CLASS, vxREAL);
    std::copy(numbers.begin(), numbers.end(), vxGetDoubles(array));
    return Value::adopt(array);
}

class ValueKinds : public ValueBindings, public ::testing::WithParamInterface<Kind> {};

// Every value answers its kind through the base's Type, and a copy through
// either class's "copy" arrives as an object of its own class.
TEST_P(ValueKinds, AnswerTheirTypeAndCopyIntoTheModelGiven) {
    Value const object = harness.construct(GetParam().className, {hostModel, GetParam().init()});
    EXPECT_EQ(typeOf(object), GetParam().type);
    // Taken before any copy is made, so a copy that altered its source could not hide it.
    std::string const content = GetParam().content(elementOf(object));

    Value const target = newModel();
    // Both copies exist before the loop body first runs. One goes through the object's own class,
    // the other through the base's method with the object passed as an input, and that one must
    // still find the concrete class.
    for (Value const& copy : {call(object, "copy", {target}),
                              harness.callStatic(Base, "copy", {object, target}).at(0)}) {
        EXPECT_TRUE(vxIsClass(copy.array(), GetParam().className));
        EXPECT_FALSE(copy.sameObject(object));
        // A copy belongs to the model given and not to the one that holds its source.
        EXPECT_EQ(elementOf(copy).getImpl()->getModel(), modelOf(target));
        EXPECT_EQ(typeOf(copy), GetParam().type);
        EXPECT_EQ(GetParam().content(elementOf(copy)), content);
    }
    // One element per copy; anything more would be a leftover in the target.
    EXPECT_EQ(modelOf(target).getImpl()->size(), 2u);
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));

    // No model, or a dead one, is refused by every kind's copy.
    std::string const before = dump();
    Value const dead = newModel();
    destroyModel(dead);
    // An empty value, something that is not a model, and a model already destroyed all give the
    // same error.
    for (Value const& refused : {Value(), Value(u"m"), dead}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(object, "copy", {refused}); }),
                  "kf0:messages:CannotCreateWithoutModel");
    }
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(consistent());
}

std::string fractionContent(kf::zero::ModelElement const& element) {
    FractionValue const fraction = dashboard::model::cast<FractionValue>(element);
    // Compares the two parts and not the quotient, since 1/4 and 2/8 would both give 0.25.
    return std::to_string(fraction->getNumerator()) + "/" + std::to_string(fraction->getDenominator());
}

std::string distributionContent(kf::zero::ModelElement const& element) {
    // The text is the number of bins, so the counts {2, 0, 9} give "3".
    return std::to_string(dashboard::model::cast<DistributionValue>(element)->getBinCounts().size());
}

// The type numbers run from 1 to 7 and are written out here so that a renumbering in the model
// shows. The unsigned kinds are initialized from doubles, such as 7.0, which the constructor has
// to convert.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueKinds,
    ::testing::Values(
        Kind{"metric.data.DoubleValue", 1, [] { return Value::structure({{"Value", Value(2.5)}}); },
             scalarContent<DoubleValue>},
        Kind{"metric.data.DoubleVectorValue", 2, [] { return Value::structure({{"Value", row({1.5, -2.0})}}); },
             vectorContent<metric::data::DoubleVectorValue>},
        Kind{"metric.data.Uint64Value", 3, [] { return Value::structure({{"Value", Value(7.0)}}); },
             scalarContent<metric::data::Uint64Value>},
        Kind{"metric.data.Uint64VectorValue", 4, [] { return Value::structure({{"Value", row({3, 4, 5})}}); },
             vectorContent<metric::data::Uint64VectorValue>},
        Kind{Fraction, 5,
             [] { return Value::structure({{"Numerator", Value(1.0)}, {"Denominator", Value(4.0)}}); },
             fractionContent},
        Kind{"metric.data.StringValue", 6, [] { return Value::structure({{"Value", Value(u"Zo\u00eb")}}); },
             scalarContent<metric::data::StringValue>},
        Kind{Distribution, 7, [] { return Value::structure({{"BinCounts", row({2, 0, 9})}}); },
             distributionContent}),
    [](auto const& info) {
        std::string const qualified = info.param.className;
        return qualified.substr(qualified.rfind('.') + 1);
    });

// A copy needs a live model, and both copies a live value of their class.
TEST_F(ValueBindings, CopyRefusesAnEmptyOrDeadModelAndSelf) {
    Value const fraction = construct(Fraction);
    // A live element in the same model, but not a value: it stands for a self of the wrong class
    // further down.
    Value const dependency = construct("metric.data.AlgorithmDependency");
    Value const dead = newModel();
    destroyModel(dead);
    for (Value const& target : {Value(), Value(u"m"), dead}) {
        // The fraction is live here, so the error can come only from the target.
        EXPECT_EQ(hostErrorOf([&] { harness.callStatic(Base, "copy", {fraction, target}); }),
                  "kf0:messages:CannotCreateWithoutModel");
    }
    Value const target = newModel();
    // The target is live this time, which leaves the self as the one bad input. The base's method
    // and the derived class's refuse it alike.
    for (Value const& self : {Value(), dependency}) {
        EXPECT_EQ(hostErrorOf([&] { harness.callStatic(Base, "copy", {self, target}); }),
                  "Vestra:class:InvalidHandle");
        EXPECT_EQ(hostErrorOf([&] { harness.callStatic(Fraction, "copy", {self, target}); }),
                  "Vestra:class:InvalidHandle");
    }
    // Destroying the model leaves the host object of the fraction without a live element. From
    // here on copying, reading and writing all fail as an invalid handle, although the target
    // model still lives.
    destroyModel(hostModel);
    EXPECT_EQ(hostErrorOf([&] { harness.call(fraction, "copy", {target}); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.callStatic(Base, "copy", {fraction, target}); }),
              "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.get(fraction, "Type"); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.set(fraction, "Numerator", Value(std::uint64_t{1})); }),
              "Vestra:class:InvalidHandle");
    // None of the refused copies may leave a partly made element behind.
    EXPECT_EQ(modelOf(target).getImpl()->size(), 0u);

    // Calls the method below the harness with the self alone. A model that is missing from the
    // inputs is an InvalidValue, unlike one that is passed but unusable, which gives
    // CannotCreateWithoutModel.
    tobs::COSValue const inputs[] = {tobs::COSValue(fraction.array())};
    int nlhs = 0;
    EXPECT_TRUE(testsupport::raises(
        [&] { harness.findClass(Base).findMethod(name("copy"))->invoke(harness.client(), nlhs, nullptr, 0, inputs); },
        "kf0:messages", "InvalidValue"));
}

// The check is a predicate because the value reads back as a double, an unsigned number or a text,
// depending on the class.
struct Assignment {
    char const* className;
    Value value;
    std::function<bool(Value const& read)> readsBack;
};

class ScalarValues : public ValueBindings, public ::testing::WithParamInterface<Assignment> {};

// The value reaches the model's setter unchanged; the same value again
// changes nothing and opens no transaction.
TEST_P(ScalarValues, AssignTheirValueUnchanged) {
    // Constructed without an initializer, so the value read back can come only from the
    // assignment.
    Value const object = harness.construct(GetParam().className, {hostModel});
    harness.set(object, "Value", GetParam().value);
    EXPECT_TRUE(GetParam().readsBack(harness.get(object, "Value")));
    std::string const before = dump();
    // Attached after the first assignment, so that it records the second one alone. An empty
    // journal therefore means that neither a change nor a transaction was reported.
    testsupport::RecordingListener journal(model());
    harness.set(object, "Value", GetParam().value);
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(consistent());
}

// Does not fit a double exactly: 2^64 - 1 would round to 2^64, so a detour through floating point
// would show.
constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();

// The smallest positive double, a subnormal, turns to zero if any step flushes it, and Largest
// changes if it passes through a double. The text holds a character beyond ASCII, so a lost
// encoding shows as well.
INSTANTIATE_TEST_SUITE_P(
    Values, ScalarValues,
    ::testing::Values(
        Assignment{"metric.data.DoubleValue", Value(2.5), [](Value const& v) { return v.toDouble() == 2.5; }},
        Assignment{"metric.data.DoubleValue", Value(std::numeric_limits<double>::denorm_min()),
                   [](Value const& v) { return v.toDouble() == std::numeric_limits<double>::denorm_min(); }},
        Assignment{"metric.data.Uint64Value", Value(Largest), [](Value const& v) { return v.toUint64() == Largest; }},
        Assignment{"metric.data.StringValue", Value(u"Zo\u00eb"),
                   [](Value const& v) { return v.toText() == u"Zo\u00eb"; }}),
    [](auto const& info) { return "Case" + std::to_string(info.index); });

// A vector's Value is its collection, read-only, as a primitive sequence
// that holds one reference on the value while it lives.
TEST_F(ValueBindings, VectorValuesTravelAsTheirSequence) {
    for (char const* className : {"metric.data.DoubleVectorValue", "metric.data.Uint64VectorValue"}) {
        Value const object = construct(className);
        kf::zero::ModelElement const element = elementOf(object);
        // Counted with the object and the local handle already holding the element, so the checks
        // below see just what reading the collection adds.
        long const unread = element.getImpl()->getRefCount();
        {
            Value const values = harness.get(object, "Value");
            EXPECT_TRUE(vxIsClass(values.array(), "kf.zero.PrimitiveSequence")) << className;
            // A second read answers the same object while the first one lives. That is why the
            // count rises by one and not by two.
            EXPECT_TRUE(harness.get(object, "Value").sameObject(values));
            EXPECT_EQ(element.getImpl()->getRefCount(), unread + 1);
        }
        // The scope has ended and released the sequence, so its reference on the element must be
        // gone.
        EXPECT_EQ(element.getImpl()->getRefCount(), unread);
        EXPECT_EQ(hostErrorOf([&] { harness.set(object, "Value", row({1.0})); }), "Vestra:class:ReadOnlyProperty");
    }
    Value const doubles = construct("metric.data.DoubleVectorValue");
    // The pointers are compared as untyped addresses, so the native one is first converted to the
    // class the sequence is bound as. A base within a larger object may lie at another address
    // than the object itself.
    EXPECT_EQ(collectionOf(harness.get(doubles, "Value"), "kf.zero.PrimitiveSequence"),
              static_cast<kf::zero::AbstractPrimitiveCollection const*>(
                  &handleOf<metric::data::DoubleVectorValue>(doubles)->getValue()));
}

TEST_F(ValueBindings, AFractionsValueIsItsQuotientOnEveryRead) {
    Value const fraction = construct(Fraction);
    // A new fraction has a quotient of zero and raises no error.
    EXPECT_EQ(harness.get(fraction, "Value").toDouble(), 0.0);
    harness.set(fraction, "Numerator", Value(std::uint64_t{3}));
    harness.set(fraction, "Denominator", Value(std::uint64_t{4}));
    EXPECT_EQ(harness.get(fraction, "Numerator").toUint64(), 3u);
    EXPECT_EQ(harness.get(fraction, "Value").toDouble(), 0.75);
    // Set on the native element, past the host object. The next read gives 0.0 in place of 3 / 0,
    // which shows both that the quotient is not kept from the earlier 0.75 and that a zero
    // denominator is handled.
    handleOf<FractionValue>(fraction)->setDenominator(0);
    EXPECT_EQ(harness.get(fraction, "Value").toDouble(), 0.0);
    harness.set(fraction, "Numerator", Value(Largest));
    // Read from the native side, so a loss on the way in cannot be undone on the way out.
    EXPECT_EQ(handleOf<FractionValue>(fraction)->getNumerator(), Largest);
    EXPECT_EQ(hostErrorOf([&] { harness.set(fraction, "Value", Value(1.0)); }), "Vestra:class:ReadOnlyProperty");
    EXPECT_TRUE(consistent());
}

// Counts and edges are read-only collections; the edges the model holds
// are the ones the host sees.
TEST_F(ValueBindings, ADistributionsCollectionsTravelAsThemselves) {
    Value const distribution = construct(Distribution);
    DistributionValue const element = handleOf<DistributionValue>(distribution);
    Value const counts = harness.get(distribution, "BinCounts");
    EXPECT_TRUE(vxIsClass(counts.array(), "kf.zero.PrimitiveSequence"));
    Value const edges = harness.get(distribution, "BinEdges");
    EXPECT_TRUE(vxIsClass(edges.array(), "kf.zero.Sequence"));
    // The native collection is converted to the class it is bound as before the addresses are
    // compared. Equality means that the host works on the model's own edges and not on a copy.
    EXPECT_EQ(collectionOf(edges, "kf.zero.Sequence"),
              static_cast<kf::zero::AbstractOwnedCollection const*>(&element->getBinEdges()));
    EXPECT_TRUE(element->getBinEdges().empty());
    for (char const* property : {"BinCounts", "BinEdges"}) {
        EXPECT_EQ(hostErrorOf([&] { harness.set(distribution, property, Value()); }), "Vestra:class:ReadOnlyProperty");
    }

    // Edges that the model adds are copied with the distribution, in order.
    element->getBinEdgesMutable().push_back(DoubleValue::Builder(model()).set<DoubleValue::Value>(1.0).create());
    // The second edge is of another class than the first, so that the types read below show the
    // order as well as the number.
    element->getBinEdgesMutable().push_back(FractionValue::Builder(model()).create());
    Value const target = newModel();
    // The copy's static type is the base, but the object is a distribution, which the handle
    // requires.
    DistributionValue const copy = handleOf<DistributionValue>(call(distribution, "copy", {target}));
    // Has to hold before the iterators below are followed.
    ASSERT_EQ(copy->getBinEdges().size(), 2u);
    EXPECT_EQ((*copy->getBinEdges().begin())->getType(), metric::data::ValueType::Double);
    EXPECT_EQ((*(copy->getBinEdges().begin() + 1))->getType(), metric::data::ValueType::Fraction);
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));
    EXPECT_TRUE(consistent());
}

// The framework has no builder of the abstract class: whatever the inputs,
// no edge is made and the edges stay as they were.
TEST_F(ValueBindings, CreateIntoBinEdgesWithoutABuilderIsAnInvalidValue) {
    Value const distribution = construct(Distribution);
    // A well-formed initializer, so that the failure cannot be put down to the input.
    Value const init = Value::structure({{"Value", Value(1.0)}});
    Value const uuid(UuidText);
    for (std::vector<Value> const& inputs : std::vector<std::vector<Value>>{{}, {init}, {uuid}, {init, uuid}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(distribution, "createIntoBinEdges", inputs); }),
                  "kf0:messages:InvalidValue");
    }
    // Just the distribution is left in the model, so no edge was made and then dropped from the
    // collection.
    EXPECT_EQ(model().getImpl()->size(), 1u);
    EXPECT_TRUE(handleOf<DistributionValue>(distribution)->getBinEdges().empty());
    destroyModel(hostModel);
    // The dead handle is noticed before the missing builder, which would have given InvalidValue.
    EXPECT_EQ(hostErrorOf([&] { harness.call(distribution, "createIntoBinEdges"); }), "Vestra:class:InvalidHandle");
}

// The framework answering the abstract class's builder with one of
// DoubleValue while it lives; its registration is restored after.
class FrameworkBuildsDoubles {
public:
    // Both factories are read before the body registers anything. Registration takes the two
    // together, so the collection factory is handed back as it was and only the builder is
    // replaced.
    FrameworkBuildsDoubles()
        : m_collections(registry().getCollectionFactory(MetricDynamicValue::metaClass())),
          m_builders(registry().getBuilderFactory(MetricDynamicValue::metaClass())) {
        registry().registerType(MetricDynamicValue::metaClass(), m_collections,
                                [](kf::zero::Model const& model) -> std::unique_ptr<kf::zero::ModelElement::Builder> {
                                    return std::make_unique<DoubleValue::Builder>(model);
                                });
    }
    // Runs on every way out of the test, including a failed assertion that returns early.
    ~FrameworkBuildsDoubles() { registry().registerType(MetricDynamicValue::metaClass(), m_collections, m_builders); }
    // A copy would restore the registration a second time, at the end of its own life.
    FrameworkBuildsDoubles(FrameworkBuildsDoubles const&) = delete;
    FrameworkBuildsDoubles& operator=(FrameworkBuildsDoubles const&) = delete;

private:
    // The registry is one instance shared by the process, so a registration left in place would
    // change what later tests see, such as the one that expects no builder.
    static kf::zero::meta::MetaRegistry& registry() { return *kf::zero::meta::MetaRegistry::getInstance(); }

    kf::zero::meta::CollectionFactory m_collections;
    kf::zero::meta::BuilderFactory m_builders;
};

// Each call appends the element of the class that the framework builds,
// with the UUID given or a random one; inputs that give no UUID add none.
TEST_F(ValueBindings, CreateIntoBinEdgesAppendsWhatTheFrameworkBuilds) {
    // Declared first, so the replacement is in force before any edge is made and is undone after
    // the other locals are gone.
    FrameworkBuildsDoubles const framework;
    Value const distribution = construct(Distribution);
    Value const uuid(UuidText);
    auto createInto = [&](std::vector<Value> const& inputs) {
        return call(distribution, "createIntoBinEdges", inputs);
    };
    // The elements of a braced list are evaluated from left to right, so the entries of made are
    // in the order in which the edges were appended.
    std::vector<Value> const made = {createInto({}), createInto({Value::structure({})}),
                                     createInto({Value::structure({}), uuid})};
    // A number is no initializer, with or without a valid UUID behind it, and "x" is no UUID even
    // after a valid initializer.
    for (std::vector<Value> const& inputs :
         std::vector<std::vector<Value>>{{Value(1.0)}, {Value(1.0), uuid}, {Value::structure({}), Value(u"x")}}) {
        EXPECT_EQ(hostErrorOf([&] { createInto(inputs); }), "kf0:messages:InvalidValue");
    }

    auto const& edges = handleOf<DistributionValue>(distribution)->getBinEdges();
    // Three edges for three accepted calls: the refused ones added nothing. It also guards the
    // loop, which steps through both lists with one index.
    ASSERT_EQ(edges.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_TRUE(vxIsClass(made[i].array(), "metric.data.DoubleValue"));
        // The object returned to the host stands for the very edge in the collection, not for a
        // copy of it.
        EXPECT_EQ(*(edges.begin() + static_cast<std::ptrdiff_t>(i)), handleOf<MetricDynamicValue>(made[i]));
        // The edge is owned by the distribution and does not stand on its own in the model.
        EXPECT_EQ(elementOf(made[i]).getImpl()->basicContainer(), elementOf(distribution).getImpl());
        EXPECT_EQ(typeOf(made[i]), 1);
    }
    // Without a UUID input the element gets a generated one, neither nil nor repeated between
    // calls.
    EXPECT_FALSE(elementOf(made[0]).getImpl()->getUuid().is_nil());
    EXPECT_NE(elementOf(made[0]).getImpl()->getUuid(), elementOf(made[1]).getImpl()->getUuid());
    EXPECT_EQ(elementOf(made[2]).getImpl()->getUuid(), boost::uuids::string_generator()(UuidText));
    // The distribution and its three edges; an element left over from a refused call would raise
    // the count.
    EXPECT_EQ(model().getImpl()->size(), 4u);
    EXPECT_TRUE(consistent());
}

}  // namespace
