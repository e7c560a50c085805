// The framework's host support: builders from host structs, UUIDs from host
// text, and the registry of value marshalers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <boost/uuid/string_generator.hpp>

#include <host/Harness.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/hq/Detail.hpp>
#include <kf0/hq/Packages.hpp>
#include <kf0/hq/ValueMarshaler.hpp>

#include "Consistency.hpp"
#include "Messages.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/ParameterValue.hpp"

namespace {

using host::Value;
using kf::zero::Model;
using kf::zero::hq::EmptyParentPackage;
using metric::data::AlgorithmDependency;
namespace hqd = kf::zero::hq::detail;

// The builder takes its values from one struct element, matching each field name to a property of
// the class. The element appears in the given model through create().
TEST(BuilderFromStruct, SetsEachFieldOnTheProperty) {
    Model const model = Model::create();
    Value const init = Value::structure({{"ID", Value(u"dep")}});
    auto builder = hqd::createBuilderFromStruct(init.array(), 0, model, AlgorithmDependency::metaClass());
    ASSERT_TRUE(builder);
    AlgorithmDependency const made = dashboard::model::cast<AlgorithmDependency>(builder->create());
    EXPECT_EQ(made->getID(), u"dep");
    EXPECT_EQ(made->getModel(), model);
    EXPECT_TRUE(testsupport::consistent(model));
}

TEST(BuilderFromStruct, GivesNoneForAnythingButAStructElement) {
    Model const model = Model::create();
    Value const init = Value::structure({{"ID", Value(u"dep")}});
    kf::zero::meta::Class const& cls = AlgorithmDependency::metaClass();
    // The struct has a single element, so index 1 is past its end. This, a text and a null array
    // all give an empty builder instead of raising, so a caller has to test the result before
    // using it.
    EXPECT_FALSE(hqd::createBuilderFromStruct(init.array(), 1, model, cls));
    EXPECT_FALSE(hqd::createBuilderFromStruct(Value(u"dep").array(), 0, model, cls));
    EXPECT_FALSE(hqd::createBuilderFromStruct(nullptr, 0, model, cls));
    // A class without a builder factory has no builder.
    EXPECT_FALSE(hqd::createBuilderFromStruct(init.array(), 0, model, kf::zero::ModelElement::metaClass()));
}

TEST(BuilderFromStruct, RefusesFieldsThatFitNoProperty) {
    Model const model = Model::create();
    kf::zero::meta::Class const& cls = AlgorithmDependency::metaClass();
    // Property names are matched by case: "Id" does not find the property "ID". The error carries
    // the field as written and the full class name.
    Value const unknown = Value::structure({{"Id", Value(u"dep")}});
    EXPECT_TRUE(testsupport::raises([&] { hqd::createBuilderFromStruct(unknown.array(), 0, model, cls); },
                                    "kf0:messages", "NoSuchProperty",
                                    {std::u16string(u"Id"), std::u16string(u"metric.data.AlgorithmDependency")}));
    // The field name fits but a double does not convert to text. The error names the host type
    // that was wanted, not the property.
    Value const number = Value::structure({{"ID", Value(2.0)}});
    EXPECT_TRUE(testsupport::raises([&] { hqd::createBuilderFromStruct(number.array(), 0, model, cls); },
                                    "kf0:messages", "CannotCastIncompatibleTypes",
                                    {std::string("TobsFactoryString scalar")}));
    // A contained element of an abstract class has no builder.
    Value const value = Value::structure({{"Value", Value::structure({})}});
    // The nested struct would need a builder for the declared type of the Value property, and the
    // error names that type. A missing builder is an empty result at the top level but an error
    // for a field, since the field's value would otherwise be lost.
    EXPECT_TRUE(testsupport::raises(
        [&] { hqd::createBuilderFromStruct(value.array(), 0, model, metric::data::ParameterValue::metaClass()); },
        "kf0:messages", "CannotCastIncompatibleTypes", {std::string("metric.data.MetricDynamicValue")}));
    // The model was shared by all three refusals, so a size of 0 shows that none of them left a
    // half-built element behind.
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

// One text and whether it is to be read as a UUID. Accepted texts must all denote the same UUID,
// because the test compares them with one fixed value.
struct UuidCase {
    char const* text;
    bool accepted;
};

class ExtractUuid : public ::testing::TestWithParam<UuidCase> {};

// Accepts just the 36-character form with dashes, in either letter case. Boost's string generator
// would also read the braced and the undashed form, so extractUuid has to be the stricter of the
// two.
TEST_P(ExtractUuid, TakesOnlyOneWholeUuid) {
    boost::optional<boost::uuids::uuid> const found = hqd::extractUuid(Value(GetParam().text).array());
    EXPECT_EQ(static_cast<bool>(found), GetParam().accepted);
    if (found) {
        EXPECT_EQ(*found, boost::uuids::string_generator()("ceb64514-76bb-3d2e-88b7-dab8e01c5f2f"));
    }
}

// The rejected texts each differ from the valid form in one way: braces, no dashes, a space after,
// a space before, a missing last group, or nothing at all. The spaces show that the text is not
// trimmed.
INSTANTIATE_TEST_SUITE_P(Texts, ExtractUuid,
                         ::testing::Values(UuidCase{"ceb64514-76bb-3d2e-88b7-dab8e01c5f2f", true},
                                           UuidCase{"CEB64514-76BB-3D2E-88B7-DAB8E01C5F2F", true},
                                           UuidCase{"{ceb64514-76bb-3d2e-88b7-dab8e01c5f2f}", false},
                                           UuidCase{"ceb6451476bb3d2e88b7dab8e01c5f2f", false},
                                           UuidCase{"ceb64514-76bb-3d2e-88b7-dab8e01c5f2f ", false},
                                           UuidCase{" ceb64514-76bb-3d2e-88b7-dab8e01c5f2f", false},
                                           UuidCase{"ceb64514-76bb-3d2e-88b7", false}, UuidCase{"", false}));

// Values that are not text, and a null array, give an empty optional and do not raise, so a caller
// can try a value as a UUID before reading it as something else.
TEST(ExtractUuidOfOtherValues, GivesNone) {
    EXPECT_FALSE(hqd::extractUuid(Value::adopt(vxCreateNumericScalar(1.0)).array()));
    EXPECT_FALSE(hqd::extractUuid(Value::structure({}).array()));
    EXPECT_FALSE(hqd::extractUuid(nullptr));
}

// A marshaler that answers nothing, standing for another library's.
class Foreign final : public kf::zero::hq::ValueMarshaler {
public:
    // The type is only kept to be returned by getType; registration below passes the type
    // separately as the key.
    explicit Foreign(kf::zero::meta::Type type) : m_type(std::move(type)) {}
    vxArray* valueToVxArray(kf::zero::Value const&) const override { return nullptr; }
    kf::zero::Value vxArrayToValue(vxArray const*) const override { return {}; }
    kf::zero::Value toUnmanagedSequenceValue(vxArray const*) const override { return {}; }
    kf::zero::Value toUnmanagedSetValue(vxArray const*) const override { return {}; }
    std::string getTypeName() const override { return "foreign"; }
    kf::zero::meta::Type getType() const override { return m_type; }

private:
    kf::zero::meta::Type m_type;
};

// Several libraries can register a marshaler for the same type, so one that unloads must not take
// out its successor's. The test uses Integer, which is not among the primitive types whose
// marshalers the next test requires.
TEST(MarshalerRegistry, UnregistersOnlyTheMarshalerNamed) {
    kf::zero::meta::Type const type = kf::zero::meta::MetaRegistry::getInstance()->getPrimitiveType(u"Integer");
    ASSERT_TRUE(type);
    auto mine = std::make_unique<Foreign>(type);
    // Taken before the move, since the registry becomes the owner and mine is null afterwards. The
    // pointer serves only as an identity to compare and is never dereferenced.
    kf::zero::hq::ValueMarshaler const* registered = mine.get();
    EmptyParentPackage::Registrar::registerTypeMarshaler(type, std::move(mine));
    // The second registration takes over the type. Unregistering with the first one's pointer then
    // no longer matches the entry and must leave it in place.
    EmptyParentPackage::Registrar::registerTypeMarshaler(type, std::make_unique<Foreign>(type));
    EmptyParentPackage::Registrar::unregisterTypeMarshaler(type, registered);
    ASSERT_NE(EmptyParentPackage::Registrar::getTypeMarshaler(type), nullptr);
    EXPECT_EQ(EmptyParentPackage::Registrar::getTypeMarshaler(type)->getTypeName(), "foreign");
    // Without a pointer the entry goes whoever registered it. This also clears the process-wide
    // registry for later tests.
    EmptyParentPackage::Registrar::unregisterTypeMarshaler(type);
    EXPECT_EQ(EmptyParentPackage::Registrar::getTypeMarshaler(type), nullptr);
}

TEST(MarshalerRegistry, HoldsThePrimitiveTypesFromTheStart) {
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    // These are present without any registration by the test. Losing one would break conversion of
    // every property of that type.
    for (char16_t const* primitive : {u"String", u"StdString", u"Real", u"Boolean", u"UnlimitedNatural", u"UInteger64", u"UUID"}) {
        EXPECT_NE(EmptyParentPackage::Registrar::getTypeMarshaler(registry->getPrimitiveType(primitive)), nullptr);
    }
    kf::zero::hq::ValueMarshaler const& real = *EmptyParentPackage::Registrar::getTypeMarshaler(registry->getPrimitiveType(u"Real"));
    // A 1 by 3 double matrix splits into three single values. Only the count is checked here; the
    // scalar below checks the content, and 2.5 has an exact double form, so plain equality is
    // enough.
    Value const numbers = Value::adopt(vxCreateNumericMatrix(1, 3, vxDOUBLE_CLASS, vxREAL));
    EXPECT_EQ(real.toValueVector(numbers.array()).size(), 3u);
    EXPECT_EQ(real.vxArrayToValue(Value::adopt(vxCreateNumericScalar(2.5)).array()).getValue<double>(), 2.5);
}

}  // namespace
