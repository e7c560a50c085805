// The value marshalers of Context, ValueType and ResultStatus, as the
// framework's host support uses them inside a host session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/uuid/string_generator.hpp>

#include <kf0/hq/Packages.hpp>
#include <kf0/hq/ValueMarshaler.hpp>

#include "BindingsHost.hpp"
#include "Messages.hpp"
#include "Package.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/Context.hpp"
#include "model/data/ResultStatus.hpp"
#include "model/data/ValueType.hpp"
#include "runtime/TypedValue.hpp"

namespace {

using namespace bindingtest;
using kf::zero::ValueMeta;
using kf::zero::hq::EmptyParentPackage;
using kf::zero::hq::ValueMarshaler;
using metric::data::Context;
using metric::data::ResultStatus;
using metric::data::ValueType;
using testsupport::package;

// The registry owns the marshaler, so the reference holds only as long as the type stays
// registered.
ValueMarshaler const& marshalerOf(kf::zero::meta::Type const& type) {
    ValueMarshaler const* marshaler = EmptyParentPackage::Registrar::getTypeMarshaler(type);
    EXPECT_NE(marshaler, nullptr);
    return *marshaler;
}

// Unwraps the object to the int32 array beneath it and copies the numbers, so the result stays
// usable after the host array is destroyed.
std::vector<std::int32_t> literalsOf(vxArray const* object) {
    vxArray const* underlying = omGetUnderlyingArray(object);
    std::int32_t const* first = vxGetInt32s(underlying);
    return std::vector<std::int32_t>(first, first + vxGetNumberOfElements(underlying));
}

// The single values of a sequence or set value, in its order.
template <class E>
std::vector<E> valuesOf(kf::zero::Value const& container) {
    // A vector is used for sets too, so that a test can check the order of extraction and the
    // absence of duplicates along with the values.
    std::vector<E> values;
    for (kf::zero::Value const& single : container.extract()) {
        values.push_back(single.getValue<E>());
    }
    return values;
}

// Holds the three marshalers under test with their meta types. Context and ValueType are
// enumerations, wrapped as int32 numbers; ResultStatus is a structured value with properties, so
// its host form differs.
class Marshalers : public BindingsHost {
protected:
    // The enumeration classes and their conversions exist once the package
    // is initialized.
    Marshalers() { harness.findClass("metric.data.Context"); }

    // Members are initialized after the base fixture but before the constructor body. The
    // marshalers must therefore already be registered when these lookups run, ahead of the
    // findClass call that initializes the package.
    ValueMarshaler const& context = marshalerOf(package().metric_data_Context);
    ValueMarshaler const& valueType = marshalerOf(package().metric_data_ValueType);
    ValueMarshaler const& status = marshalerOf(package().metric_data_ResultStatus);
    // The typed values built in the tests need the meta type next to the C++ value, so that a
    // marshaler can tell what it is given.
    kf::zero::meta::Type const contextType{package().metric_data_Context};
    kf::zero::meta::Type const valueTypeType{package().metric_data_ValueType};
    kf::zero::meta::Type const statusType{package().metric_data_ResultStatus};
};

TEST_F(Marshalers, NameTheirHostTypesAndAnswerTheirMetaTypes) {
    EXPECT_EQ(context.getTypeName(), "metric.data.Context");
    EXPECT_EQ(valueType.getTypeName(), "metric.data.ValueType");
    EXPECT_EQ(status.getTypeName(), "metric.data.ResultStatus");
    EXPECT_EQ(context.getType(), contextType);
    EXPECT_EQ(status.getType(), statusType);
}

TEST_F(Marshalers, AnEnumerationLiteralRoundTrips) {
    // Load goes out as an object wrapping the number 2 and comes back as a Single value. Checking
    // the number in between catches an error that both directions would share and so cancel out.
    Value const host = Value::adopt(context.valueToVxArray(kf::zero::typed::singleValue(contextType, Context::Load)));
    EXPECT_TRUE(vxIsClass(host.array(), "metric.data.Context"));
    EXPECT_EQ(literalsOf(host.array()), std::vector<std::int32_t>{2});
    kf::zero::Value const back = context.vxArrayToValue(host.array());
    EXPECT_EQ(back.meta.kind, ValueMeta::Single);
    EXPECT_EQ(back.getValue<Context>(), Context::Load);
}

TEST_F(Marshalers, HostTextBecomesALiteralThroughTheInstalledConversion) {
    // Text is accepted in place of a literal object: the marshaler passes it through the
    // conversion installed for its class. A name without a literal, such as "Lod", raises the same
    // error as a value of the wrong class.
    EXPECT_EQ(context.vxArrayToValue(Value(u"Load").array()).getValue<Context>(), Context::Load);
    EXPECT_EQ(valueType.vxArrayToValue(Value(u"Fraction").array()).getValue<ValueType>(), ValueType::Fraction);
    EXPECT_TRUE(context.isCorrectType(Value(u"None").array()));
    EXPECT_TRUE(testsupport::raises([&] { context.vxArrayToValue(Value(u"Lod").array()); }, "kf0:messages",
                                    "CannotCastIncompatibleTypes", {std::string("metric.data.Context")}));
}

TEST_F(Marshalers, EmptyArraysAndEmptyValuesMeetInTheMiddle) {
    // An empty host array reads as a value of kind None that still carries the enumeration's type,
    // so the receiver knows what is absent.
    kf::zero::Value const empty = context.vxArrayToValue(Value().array());
    EXPECT_EQ(empty.meta.kind, ValueMeta::None);
    EXPECT_EQ(empty.meta.type, contextType);
    // The other way round, None becomes an empty array of the marshaler's own class and not a
    // plain empty array. That holds for the enumeration and for the structured status alike, and
    // reading it gives None again.
    for (ValueMarshaler const* marshaler : {&context, &status}) {
        Value const host = Value::adopt(marshaler->valueToVxArray(kf::zero::Value(ValueMeta(marshaler->getType(), ValueMeta::None))));
        EXPECT_TRUE(vxIsEmpty(host.array()));
        EXPECT_TRUE(vxIsClass(host.array(), marshaler->getTypeName().c_str()));
        EXPECT_EQ(marshaler->vxArrayToValue(host.array()).meta.kind, ValueMeta::None);
    }
}

// Anything but one object of the class holding one literal is refused,
// rather than read as a value that no literal has.
TEST_F(Marshalers, AnEnumerationRefusesOtherHostValues) {
    // Holds two literals, Double and String, in a single ValueType object. For the Context
    // marshaler it is wrong both in class and in count.
    Value const three = Value::adopt(valueType.fromValueVector(
        {kf::zero::typed::singleValue(valueTypeType, ValueType::Double),
         kf::zero::typed::singleValue(valueTypeType, ValueType::String)}));
    for (Value const& input : {number(1.0), three, harness.literal("metric.data.ValueType", "Double")}) {
        EXPECT_TRUE(testsupport::raises([&] { context.vxArrayToValue(input.array()); }, "kf0:messages",
                                        "CannotCastIncompatibleTypes", {std::string("metric.data.Context")}))
            << input.className();
    }
    // isCorrectType answers false where vxArrayToValue would raise, and it accepts a null array.
    EXPECT_FALSE(context.isCorrectType(number(1.0).array()));
    EXPECT_FALSE(context.isCorrectType(nullptr));
}

TEST_F(Marshalers, SeveralLiteralsTravelAsOneObject) {
    // Uint64 occurs twice and the values are out of numeric order, so the checks below can tell a
    // sequence, which keeps both facts, from a set, which keeps neither.
    std::vector<kf::zero::Value> const values{kf::zero::typed::singleValue(valueTypeType, ValueType::Uint64),
                                              kf::zero::typed::singleValue(valueTypeType, ValueType::Double),
                                              kf::zero::typed::singleValue(valueTypeType, ValueType::Uint64)};
    Value const host = Value::adopt(valueType.fromValueVector(values));
    // The host sees one object; the three numbers 3, 1, 3 are in the array it wraps. Counting the
    // elements of the object itself would therefore miss two literals.
    EXPECT_EQ(vxGetNumberOfElements(host.array()), 1u);
    EXPECT_EQ(literalsOf(host.array()), (std::vector<std::int32_t>{3, 1, 3}));

    // toValueVector splits the object into three Single values, whereas the sequence and set
    // conversions give one value that contains them.
    std::vector<kf::zero::Value> const singles = valueType.toValueVector(host.array());
    ASSERT_EQ(singles.size(), 3u);
    EXPECT_EQ(singles[1].getValue<ValueType>(), ValueType::Double);
    kf::zero::Value const sequence = valueType.toUnmanagedSequenceValue(host.array());
    EXPECT_EQ(sequence.meta.kind, ValueMeta::Sequence);
    EXPECT_EQ(valuesOf<ValueType>(sequence),
              (std::vector<ValueType>{ValueType::Uint64, ValueType::Double, ValueType::Uint64}));
    // The set drops the second Uint64 and orders by value: 3, 1, 3 becomes 1, 3, that is Double
    // before Uint64.
    kf::zero::Value const set = valueType.fromVxArray(host.array(), ValueMeta::Set);
    EXPECT_EQ(set.meta.kind, ValueMeta::Set);
    // These calls have no expectation around them: an incompatible C++ container type can only
    // show as an exception, which fails the test.
    sequence.checkCompatible<std::vector<ValueType>>();
    set.checkCompatible<std::set<ValueType>>();
    EXPECT_EQ(valuesOf<ValueType>(set), (std::vector<ValueType>{ValueType::Double, ValueType::Uint64}));

    // Order and the duplicate survive the way back to the host, again within one object.
    Value const again = Value::adopt(valueType.toVxArray(sequence));
    EXPECT_EQ(literalsOf(again.array()), (std::vector<std::int32_t>{3, 1, 3}));
    // No values at all give an empty array and not an error, and reading that gives no values
    // again.
    Value const none = Value::adopt(valueType.fromValueVector({}));
    EXPECT_TRUE(vxIsEmpty(none.array()));
    EXPECT_TRUE(valueType.toValueVector(none.array()).empty());
}

// Samples differ only in their metric ID; availability and the artifact UUID are fixed. Two
// samples with the same metric are thus equal, and the order between samples follows the metric.
ResultStatus sample(char16_t const* metric) {
    ResultStatus made;
    made.setMetricID(metric).setAvailable(true);
    made.setArtifactUuid(boost::uuids::string_generator()("9d658e89-35e0-323a-a42d-57be7d423573"));
    return made;
}

TEST_F(Marshalers, EachConversionOfAStatusGivesAFreshHostObject) {
    kf::zero::Value const value = kf::zero::typed::singleValue(statusType, sample(u"m"));
    // Created before the inner block and used after it, so that it outlives the first object made
    // from the same value.
    Value second = Value::adopt(status.valueToVxArray(value));
    {
        Value const first = Value::adopt(status.valueToVxArray(value));
        EXPECT_TRUE(vxIsClass(first.array(), "metric.data.ResultStatus"));
        EXPECT_FALSE(first.sameObject(second));
        EXPECT_EQ(text(first, "MetricID"), u"m");
        // Changes the first object just before it is destroyed. If both objects shared one status,
        // the second would now read "changed", or would refer to a status that is gone.
        harness.set(first, "MetricID", Value(u"changed"));
    }
    // The first object and its value are gone; the second keeps its own.
    EXPECT_EQ(text(second, "MetricID"), u"m");
    // Compares the whole status, so the availability and the UUID have to survive as well as the
    // metric ID.
    EXPECT_EQ(status.vxArrayToValue(second.array()).getValue<ResultStatus>(), sample(u"m"));
}

TEST_F(Marshalers, StatusSequencesAndSetsRoundTrip) {
    // The order b, a, b contains a duplicate and is unsorted, for the same reason as in the
    // enumeration test.
    std::vector<kf::zero::Value> const values{kf::zero::typed::singleValue(statusType, sample(u"b")),
                                              kf::zero::typed::singleValue(statusType, sample(u"a")),
                                              kf::zero::typed::singleValue(statusType, sample(u"b"))};
    Value const row = Value::adopt(status.fromValueVector(values));
    // Unlike enumeration literals, which share one object, statuses form a host array with one
    // element each, so the count is 3 here and not 1.
    EXPECT_EQ(vxGetNumberOfElements(row.array()), 3u);
    kf::zero::Value const sequence = status.toUnmanagedSequenceValue(row.array());
    sequence.checkCompatible<std::vector<ResultStatus>>();
    EXPECT_EQ(valuesOf<ResultStatus>(sequence),
              (std::vector<ResultStatus>{sample(u"b"), sample(u"a"), sample(u"b")}));
    // Equal statuses collapse and the rest is sorted: b, a, b becomes a, b. The array made from
    // the set then has two elements.
    kf::zero::Value const set = status.toUnmanagedSetValue(row.array());
    set.checkCompatible<std::set<ResultStatus>>();
    EXPECT_EQ(valuesOf<ResultStatus>(set), (std::vector<ResultStatus>{sample(u"a"), sample(u"b")}));
    Value const again = Value::adopt(status.toVxArray(set));
    EXPECT_EQ(vxGetNumberOfElements(again.array()), 2u);
    // Takes element 0 out as an array of its own, which the Value owns, because text reads a
    // property from one object. The set's order puts "a" first.
    EXPECT_EQ(text(Value::adopt(omCreateArrayOfElement(again.array(), 0)), "MetricID"), u"a");
}

// A host value that holds no status is refused, not read.
TEST_F(Marshalers, AStatusMarshalerRefusesValuesWithoutAStatus) {
    // Neither text nor an object of another host class holds a status. The enumeration literal
    // shows that being an object is not enough.
    for (Value const& input : {Value(u"x"), harness.literal("metric.data.Context", "None")}) {
        EXPECT_TRUE(testsupport::raises([&] { status.vxArrayToValue(input.array()); }, "kf0:messages",
                                        "CannotCastIncompatibleTypes", {std::string("metric.data.ResultStatus")}));
    }
    EXPECT_FALSE(status.isCorrectType(Value(u"x").array()));
    // A status constructed without arguments already has the right type; none of its properties
    // need to be set for that.
    EXPECT_TRUE(status.isCorrectType(harness.construct("metric.data.ResultStatus").array()));
}

}  // namespace
