/*
 * Checks how two enumerations, metric.data.Context and metric.data.ValueType, appear in the host:
 * their class definition, their literals, the hidden methods that answer value and name, and the
 * conversions that turn host text into literals. The fixture first looks up a class so that the
 * package is initialized; after that the tests can reach the conversions through the global type
 * repository. A literal travels as a host object around an int32 array, and most checks unwrap
 * that array or call the hidden methods. The last test changes the shared repository, taking
 * conversions out of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kf0/hq/Enums.hpp>
#include <tobs/COSTypeRepository.hpp>

#include "BindingsHost.hpp"
#include "Messages.hpp"
#include "bindings/pattern/Conversions.hpp"
#include "bindings/pattern/EnumBinding.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/Context.hpp"

namespace {

using namespace bindingtest;

// The host's name for the class. It hides nothing of the C++ enumeration, which the tests below
// write in full as metric::data::Context.
constexpr char const* Context = "metric.data.Context";
constexpr char const* ValueType = "metric.data.ValueType";

// Copies the int32 numbers out of the array that the enumeration object wraps. One object can hold
// several literals, so the count is taken from the underlying array and not from the object.
std::vector<std::int32_t> literalsOf(Value const& object) {
    vxArray const* underlying = omGetUnderlyingArray(object.array());
    std::int32_t const* first = vxGetInt32s(underlying);
    return std::vector<std::int32_t>(first, first + vxGetNumberOfElements(underlying));
}

class EnumBinding : public BindingsHost {
protected:
    // The package's initialization installs the conversions.
    EnumBinding() { harness.findClass(Context); }

    std::int32_t value(Value const& object) { return call(object, "getValue").toInt32(); }
    std::u16string literal(Value const& object) { return call(object, "getLiteral").toText(); }
    // Runs the repository's conversion from "any" to the target directly, without a property or a
    // call in between. The lookup result is used unchecked, so the target must be a name with an
    // installed conversion. The returned Value owns the converted array.
    Value converted(char const* target, Value const& input) {
        tobs::COSTypeConversion const* conversion = tobs::COSTypeRepository::getConversion(name("any"), name(target));
        return Value::adopt(conversion->convert(*input.array()));
    }
};

TEST_F(EnumBinding, DefinesAnInt32ClassWithItsLiteralsInValueOrder) {
    tobs::COSClass& cls = harness.findClass(ValueType);
    EXPECT_TRUE(cls.getInfo()->isEnumeration());
    EXPECT_FALSE(cls.getInfo()->isHandleClass());
    EXPECT_EQ(cls.getSuperclasses()[0].arguments, (std::array<int, 3>{0, 0, 1}));
    std::vector<std::string> literals;
    // The member iterator also yields members that are not literals, so only the COSEnumInfo
    // alternative of each variant is collected. The expected order is by value: Double is 1,
    // Fraction is 5 and Distribution is 7.
    tobs::COSIterator members = cls.getMembers();
    while (tobs::COSMember const* member = members.nextElement()) {
        if (auto const* info = std::get_if<tobs::COSEnumInfo*>(member)) {
            literals.emplace_back((*info)->getName());
        }
    }
    EXPECT_EQ(literals, (std::vector<std::string>{"Double", "DoubleVector", "Uint64", "Uint64Vector", "Fraction",
                                                  "String", "Distribution"}));
    // Hidden means not visible to host users, yet findMethod still finds them. They must stay
    // non-static because each reads the literal it is called on.
    for (char const* hidden : {"getValue", "getLiteral", "getPublicIdentifier"}) {
        EXPECT_FALSE(cls.findMethod(name(hidden))->isVisible()) << hidden;
        EXPECT_FALSE(cls.findMethod(name(hidden))->isStatic()) << hidden;
    }
}

TEST_F(EnumBinding, LiteralsAnswerTheirValueAndName) {
    EXPECT_EQ(value(harness.literal(Context, "Load")), 2);
    EXPECT_EQ(literal(harness.literal(Context, "None")), u"None");
    EXPECT_EQ(value(harness.literal(ValueType, "Distribution")), 7);
    Value const fraction = harness.literal(ValueType, "Fraction");
    EXPECT_EQ(call(fraction, "getPublicIdentifier").toText(), u"Fraction");
}

TEST_F(EnumBinding, AValueOfNoLiteralHasAnEmptyName) {
    // The literals of ValueType run from 1 to 7, so 0 and 8 are the nearest numbers outside on
    // either side. Construction accepts both and keeps the number; only the name lookups come back
    // empty.
    for (std::int32_t number : {0, 8}) {
        Value const object = harness.construct(ValueType, {Value(number)});
        EXPECT_EQ(value(object), number);
        EXPECT_EQ(literal(object), u"");
        EXPECT_EQ(call(object, "getPublicIdentifier").toText(), u"");
    }
}

TEST_F(EnumBinding, HiddenMethodsRefuseAnotherSelf) {
    // callStatic passes the self object as an ordinary argument, which lets a test hand in a wrong
    // one. A literal of another enumeration must be refused just like a plain double, although it
    // too wraps an int32.
    EXPECT_EQ(hostErrorOf([&] { harness.callStatic(Context, "getValue", {harness.literal(ValueType, "Double")}); }),
              "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.callStatic(Context, "getLiteral", {Value(1.0)}); }),
              "Vestra:class:InvalidHandle");
}

TEST_F(EnumBinding, ALiteralsObjectIsMadeOnceAndKept) {
    tobs::COSEnumInfo* none = harness.findClass(Context).findEnumLiteral(name("None"));
    // The pointers are compared, not the contents: a second request has to return the very same
    // array. The result is not adopted into a Value, since the literal keeps it.
    vxArray const* first = none->getLiteralObject();
    EXPECT_EQ(none->getLiteralObject(), first);
    EXPECT_TRUE(vxIsClass(first, Context));
}

TEST_F(EnumBinding, HostTextConvertsToLiteralsThroughTheInstalledConversions) {
    // The repository looks conversions up by exact target name, so the plain, "property" and
    // "scalar" forms are separate entries and each has to be present.
    for (char const* target : {"metric.data.Context", "metric.data.Context property", "metric.data.Context scalar"}) {
        Value const load = converted(target, Value(u"Load"));
        EXPECT_TRUE(vxIsClass(load.array(), Context)) << target;
        EXPECT_EQ(literalsOf(load), std::vector<std::int32_t>{2}) << target;
    }
    // A cell of texts becomes one object holding all the literals in the cell's order: Fraction
    // gives 5, Double gives 1.
    Value const several = converted(ValueType, Value::cell({Value(u"Fraction"), Value(u"Double")}));
    EXPECT_EQ(literalsOf(several), (std::vector<std::int32_t>{5, 1}));
}

TEST_F(EnumBinding, TextThatNamesNoLiteralIsRefused) {
    // One bad entry refuses the whole cell, even after the valid "None". The number 2.0 is refused
    // too, although 2 is the value of Load: this conversion takes names, not numbers.
    for (Value const& input : {Value(u"Lod"), Value::cell({Value(u"None"), Value(1.0)}), number(2.0)}) {
        EXPECT_TRUE(testsupport::raises([&] { converted(Context, input); }, "kf0:messages",
                                        "CannotCastIncompatibleTypes", {std::string(Context)}));
    }
}

// An enumeration property takes one object of its class; an empty array
// stands for no literal (0); anything else is refused rather than stored as 0.
TEST_F(EnumBinding, AnEnumerationPropertyTakesOnlyObjectsOfItsClass) {
    using Conversion = tobs::factory::HostConversion<metric::data::Context>;
    EXPECT_STREQ(Conversion::typeName(), Context);
    Value const load = Value::adopt(Conversion::toHost(metric::data::Context::Load).getArray());
    EXPECT_TRUE(vxIsClass(load.array(), Context));
    EXPECT_EQ(Conversion::fromHost(tobs::COSValue(load.array())), metric::data::Context::Load);
    EXPECT_EQ(static_cast<int>(Conversion::fromHost(tobs::COSValue(Value().array()))), 0);
    // This object has the right class but holds two literals, so it is refused for its count
    // alone. The text "Load" is refused here as well, because fromHost, unlike the repository's
    // conversion, does not translate names.
    Value const two = converted(Context, Value::cell({Value(u"None"), Value(u"Load")}));
    for (Value const& input : {number(2.0), Value(u"Load"), harness.literal(ValueType, "Double"), two}) {
        EXPECT_TRUE(testsupport::raises([&] { Conversion::fromHost(tobs::COSValue(input.array())); }, "kf0:messages",
                                        "CannotCastIncompatibleTypes", {std::string(Context)}))
            << input.className();
    }
}

// At unload the library takes out the conversions it installed, and only those.
TEST_F(EnumBinding, RemovesOnlyItsOwnConversions) {
    using Wrapper = metric::data::hq::detail::EnumWrapper<metric::data::Context, &metric::data::detail::Pkg::metric_data_Context>;
    tobs::InternedName const any = name("any");
    auto const* valueType = &MetaPackageDashboard_datamodel::getInstance()->metric_data_ValueType;
    // Puts a converter to ValueType under the scalar name of Context, standing for an entry
    // someone else placed there. Removal then has to look at the entry itself and not just at its
    // name.
    tobs::COSTypeRepository::addConversion(any, name("metric.data.Context scalar"),
                                           std::make_unique<kf::zero::hq::FromAnyAsStringTypeConverter>(
                                               name(ValueType), *valueType));
    // Of the three Context names, two still hold the library's own conversions and go; the
    // replaced scalar entry stays, as does the conversion of ValueType.
    metric::data::hq::detail::removeEnumConversions<Wrapper>();
    EXPECT_EQ(tobs::COSTypeRepository::getConversion(any, name(Context)), nullptr);
    EXPECT_EQ(tobs::COSTypeRepository::getConversion(any, name("metric.data.Context property")), nullptr);
    EXPECT_NE(tobs::COSTypeRepository::getConversion(any, name("metric.data.Context scalar")), nullptr);
    EXPECT_NE(tobs::COSTypeRepository::getConversion(any, name(ValueType)), nullptr);
}

}  // namespace
