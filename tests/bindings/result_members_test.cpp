// The bindings of the result classes "metric.data.ArtifactReference",
// "metric.data.Result", "metric.data.ResultClassification" and
// "metric.data.RunInfo": their member tables and properties, the relation
// between results and references, and copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include "MemberLines.hpp"
#include "ResultBindings.hpp"

namespace {

using namespace resulttest;
using kf::zero::ModelElement;

// One expected class description: the exact class name, whether the class as a whole is hidden,
// and its member lines in table order.
struct Table {
    char const* className;
    bool hidden;
    std::vector<std::string> members;
};

// These cases read class descriptions and create no elements, so the fixture is the plain
// BindingsHost, while the property tests below stand on ResultBindings.
class MemberTables : public BindingsHost, public ::testing::WithParamInterface<Table> {};

TEST_P(MemberTables, ListEveryMemberInTheOrderOfTheTable) {
    // The two lists are compared whole, so a missing, extra or moved member fails, and so does a
    // changed type, flag or signature within a line.
    EXPECT_EQ(memberLines(harness.findClass(GetParam().className)), GetParam().members);
    ASSERT_NO_FATAL_FAILURE(expectBoundClass(GetParam().className, {.hidden = GetParam().hidden}));
}

// The constructor carries the short class name, taken after the last dot: "metric.data.Result"
// gives "Result(kf.zero.Model, [any], [any]) -> metric.data.Result" and the fixed tail. The two
// bracketed inputs are the optional initializer and UUID.
std::string constructorOf(std::string const& cls) {
    return cls.substr(cls.rfind('.') + 1) + "(kf.zero.Model, [any], [any]) -> " + cls +
           " 'model' 'opt_init' 'opt_uuid' attributes 0x0";
}

// The signature does not name the class it belongs to, so one text serves all four tables.
constexpr char const* StaticMetaClass = "StaticMetaClass() -> kf.zero.meta.Class attributes 0x208, static";

// The order of the strings is part of the expectation. Hidden members show it in their own line,
// apart from the class's hidden flag: in ResultClassification the properties and copy are marked
// hidden, the constructor and StaticMetaClass are not. The case name drops the 12 characters of
// "metric.data.", because test names may not contain dots.
INSTANTIATE_TEST_SUITE_P(
    Classes, MemberTables,
    ::testing::Values(
        Table{Reference,
              false,
              {constructorOf(Reference), "Name: TobsFactoryString scalar, flags 0x0", "Type: char, flags 0x0",
               "ParentUuid: TobsFactoryString scalar, flags 0x0", "ParentName: TobsFactoryString scalar, flags 0x0",
               "ParentType: char, flags 0x0", "Results: kf.zero.Set, read-only, flags 0x0",
               "ArtifactUuid: TobsFactoryString scalar, read-only, flags 0x0", StaticMetaClass,
               "removeResult(metric.data.ArtifactReference, char) -> void attributes 0x0",
               "copy(metric.data.ArtifactReference, kf.zero.Model, [logical scalar]) -> metric.data.ArtifactReference "
               "attributes 0x0",
               "updateFrom(metric.data.ArtifactReference, metric.data.ArtifactReference) -> void attributes 0x0"}},
        Table{ResultClass,
              false,
              {constructorOf(ResultClass), "MetricID: TobsFactoryString scalar, flags 0x0",
               "TaskEvidenceUuid: TobsFactoryString scalar, flags 0x0",
               "CollectionScopeUuid: TobsFactoryString scalar, flags 0x0",
               "Value: metric.data.MetricDynamicValue, flags 0x0", "UserData: TobsFactoryString scalar, flags 0x0",
               "Artifacts: kf.zero.Set, read-only, flags 0x0",
               "SourceResults: kf.zero.PrimitiveSet, read-only, flags 0x0",
               "createIntoValue(metric.data.Result, [any], [char]) -> metric.data.MetricDynamicValue attributes 0x0",
               StaticMetaClass, "copy(metric.data.Result, kf.zero.Model) -> metric.data.Result attributes 0x0"}},
        Table{Classification,
              true,
              {constructorOf(Classification), "Configuration: TobsFactoryString scalar, flags 0x800, hidden",
               "ThresholdConfig: TobsFactoryString scalar, flags 0x800, hidden",
               "Threshold: TobsFactoryString scalar, flags 0x800, hidden",
               "Classification: TobsFactoryString scalar, flags 0x800, hidden", StaticMetaClass,
               "copy(metric.data.ResultClassification, kf.zero.Model) -> metric.data.ResultClassification "
               "attributes 0x2, hidden"}},
        Table{RunClass,
              false,
              {constructorOf(RunClass), "DashboardScope: TobsFactoryString scalar, flags 0x0",
               "User: TobsFactoryString scalar, flags 0x0", "Timestamp: uint64 scalar, flags 0x0", StaticMetaClass}}),
    [](auto const& info) { return std::string(info.param.className).substr(12); });

// The text a property reads as: a text's, or an unsigned number's digits.
std::u16string shown(Value const& value) {
    // The digits are widened so that a number such as Timestamp compares as the same string type
    // as the texts; any other kind goes through toText.
    return value.kind() == Value::Kind::Uint64 ? wide(std::to_string(value.toUint64())) : value.toText();
}

// One property write with its two expected views. The host's view is UTF-16 text; the dump's view
// is UTF-8, with plain texts in quotes and UUIDs and numbers bare. Writing u"src" to ParentName
// thus reads u"src" and is stored as "src" with its quotes.
struct Write {
    char const* className;
    char const* property;
    Value written;
    std::u16string read;
    // The element's property as the model dump shows it.
    std::string stored;
};

class PropertyWrites : public ResultBindings, public ::testing::WithParamInterface<Write> {};

TEST_P(PropertyWrites, ReadBackAsTheElementHoldsThem) {
    // Each case starts from a fresh element, so the value read back can come only from the write
    // below.
    Value const object = construct(GetParam().className);
    harness.set(object, GetParam().property, GetParam().written);
    EXPECT_EQ(shown(harness.get(object, GetParam().property)), GetParam().read);
    // The blanks in front and the line break behind pin the whole line. Without the blanks, "Name
    // = " would also match within "ParentName = "; without the line break, a longer stored value
    // would pass.
    EXPECT_NE(dump().find("  " + std::string(GetParam().property) + " = " + GetParam().stored + "\n"),
              std::string::npos)
        << dump();
    EXPECT_TRUE(consistent());
}

// A double holds whole numbers exactly up to 2^53, and this one, 2^64 - 1, would round to 2^64. It
// therefore reads back right only if the binding keeps it an integer throughout.
std::uint64_t const Latest = std::numeric_limits<std::uint64_t>::max();

// Where UpperUuidText is written, UuidText is expected from both the host and the dump, so the
// text comes from the stored UUID and not from the input. The Type case hands in UTF-8 bytes: C3
// BC must arrive as the single character U+00FC and leave as the same two bytes in the dump.
INSTANTIATE_TEST_SUITE_P(
    Properties, PropertyWrites,
    ::testing::Values(Write{Reference, "Name", Value(u"main.c"), u"main.c", "\"main.c\""},
                      Write{Reference, "Type", Value("F\xc3\xbcnf"), u"F\u00fcnf", "\"F\xc3\xbcnf\""},
                      Write{Reference, "ParentUuid", Value(UpperUuidText), wide(UuidText), UuidText},
                      Write{Reference, "ParentName", Value(u"src"), u"src", "\"src\""},
                      Write{Reference, "ParentType", Value("folder"), u"folder", "\"folder\""},
                      Write{ResultClass, "MetricID", Value(u"Complexity"), u"Complexity", "\"Complexity\""},
                      Write{ResultClass, "TaskEvidenceUuid", Value(UuidText), wide(UuidText), UuidText},
                      Write{ResultClass, "CollectionScopeUuid", Value(UpperUuidText), wide(UuidText), UuidText},
                      Write{ResultClass, "UserData", Value(u"note"), u"note", "\"note\""},
                      Write{Classification, "Configuration", Value(u"Default"), u"Default", "\"Default\""},
                      Write{Classification, "ThresholdConfig", Value(UuidText), wide(UuidText), UuidText},
                      Write{Classification, "Threshold", Value(UuidText), wide(UuidText), UuidText},
                      Write{Classification, "Classification", Value(UpperUuidText), wide(UuidText), UuidText},
                      Write{RunClass, "DashboardScope", Value(UpperUuidText), wide(UuidText), UuidText},
                      Write{RunClass, "User", Value(u"zoe"), u"zoe", "\"zoe\""},
                      Write{RunClass, "Timestamp", Value(Latest), wide(std::to_string(Latest)),
                            std::to_string(Latest)}),
    [](auto const& info) { return std::string(info.param.className).substr(12) + info.param.property; });

// Names one writable UUID property. The list below holds the seven properties that the write cases
// above fill with UUIDs; ArtifactUuid is not among them because it has no setter.
struct UuidProperty {
    char const* className;
    char const* property;
};

class MalformedUuids : public ResultBindings, public ::testing::WithParamInterface<UuidProperty> {};

// Only one whole UUID text is taken; the model stays as it was.
TEST_P(MalformedUuids, AreRefusedAndKeepTheOldValue) {
    Value const object = construct(GetParam().className);
    // A valid UUID goes in first, so a refused write that reset the property to nil would show as
    // a change in the dump.
    harness.set(object, GetParam().property, Value(UuidText));
    std::string const before = dump();
    // Boost's string_generator reads the braced and the hyphenless form, so the binding has to be
    // stricter than that parser. The text ending in two accented letters has the right 36
    // characters, so a check of length alone would let it through. The last value is not text at
    // all.
    for (Value const& bad :
         {Value(u"{0c4924d0-b919-32dd-90f3-0367fc4ffce5}"), Value(u" 0c4924d0-b919-32dd-90f3-0367fc4ffce5"),
          Value(u"0c4924d0-b919-32dd-90f3-0367fc4ffce5 "), Value(u"0c4924d0b91932dd90f30367fc4ffce5"), Value(u""),
          Value(u"0c4924d0-b919-32dd"), Value(u"0c4924d0-b919-32dd-90f3-0367fc4ffce5a"),
          Value(u"0c4924d0-b919-32dd-90f3-0367fc4ffc\u00e9\u00e9"), Value(1.0)}) {
        // The trace tells the bad values apart in a failure message. The number has no text to
        // show, so its class name stands alone.
        SCOPED_TRACE(bad.className() + " " +
                     (bad.kind() == Value::Kind::Array && vxGetClassID(bad.array()) == vxCHAR_CLASS
                          ? fl::i18n::ustring_to_utf8(bad.toText())
                          : std::string()));
        // Malformed text and a value of the wrong type raise the same error.
        EXPECT_EQ(hostErrorOf([&] { harness.set(object, GetParam().property, bad); }), "kf0:messages:InvalidValue");
        // Compared inside the loop and over the whole model, so the failing value is known and a
        // change to any other property shows as well.
        EXPECT_EQ(dump(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Properties, MalformedUuids,
    ::testing::Values(UuidProperty{Reference, "ParentUuid"}, UuidProperty{ResultClass, "TaskEvidenceUuid"},
                      UuidProperty{ResultClass, "CollectionScopeUuid"}, UuidProperty{Classification, "ThresholdConfig"},
                      UuidProperty{Classification, "Threshold"}, UuidProperty{Classification, "Classification"},
                      UuidProperty{RunClass, "DashboardScope"}),
    [](auto const& info) { return std::string(info.param.className).substr(12) + info.param.property; });

TEST_F(ResultBindings, NewElementsReadTheModelsDefaults) {
    // Fresh elements read as zero, empty text or the nil UUID, and none of these reads raises an
    // error.
    Value const run = construct(RunClass);
    EXPECT_EQ(harness.get(run, "Timestamp").toUint64(), 0u);
    EXPECT_EQ(text(run, "User"), u"");
    EXPECT_EQ(text(run, "DashboardScope"), wide(NilText));
    // A lone UUID text is taken as the element's UUID although the optional initializer comes
    // first in the signature. It comes back through ArtifactUuid, which reads the element's own
    // UUID, while ParentUuid is a separate property and stays nil.
    Value const reference = construct(Reference, {Value(UuidText)});
    EXPECT_EQ(text(reference, "ParentUuid"), wide(NilText));
    EXPECT_EQ(text(reference, "ArtifactUuid"), wide(UuidText));
    Value const classification = construct(Classification);
    EXPECT_EQ(text(classification, "Threshold"), wide(NilText));
    Value const result = construct(ResultClass);
    // An unset Value is an empty array that still has a class, so both emptiness and class are
    // checked.
    Value const none = harness.get(result, "Value");
    EXPECT_TRUE(vxIsEmpty(none.array()));
    EXPECT_TRUE(vxIsClass(none.array(), AnyValue));
}

// Collections travel as the kind their generic interface answers and change
// only through the model; the derived ArtifactUuid has no setter either.
TEST_F(ResultBindings, CollectionsAndDerivedValuesAreReadOnly) {
    Value const reference = construct(Reference);
    Value const result = construct(ResultClass);
    // The member tables declare these properties as kf.zero.Set and kf.zero.PrimitiveSet, yet the
    // objects handed out are of the sequence classes.
    EXPECT_TRUE(vxIsClass(harness.get(reference, "Results").array(), "kf.zero.Sequence"));
    EXPECT_TRUE(vxIsClass(harness.get(result, "Artifacts").array(), "kf.zero.Sequence"));
    EXPECT_TRUE(vxIsClass(harness.get(result, "SourceResults").array(), "kf.zero.PrimitiveSequence"));
    for (auto const& [object, property] : std::vector<std::pair<Value, char const*>>{
             {reference, "Results"}, {reference, "ArtifactUuid"}, {result, "Artifacts"}, {result, "SourceResults"}}) {
        // The error is the one for read-only properties and not InvalidValue, so the refusal does
        // not depend on the empty value that is written.
        EXPECT_EQ(hostErrorOf([&] { harness.set(object, property, Value()); }), "Vestra:class:ReadOnlyProperty")
            << property;
    }
}

// Result.Artifacts and ArtifactReference.Results are one relation: linking
// from either end's initializer shows on both, and no method of either
// class copies or drops a link.
TEST_F(ResultBindings, TheOppositePairStaysInStepFromEitherEnd) {
    Value const r1 = construct(ResultClass);
    Value const r2 = construct(ResultClass);
    // An initializer takes one element by itself as well as a row of them. This links b with r1
    // before a exists, which puts b first in the artifacts of r1.
    Value const b = construct(Reference, {Value::structure({{"Name", Value(u"b")}, {"Results", r1}})});
    Value const a =
        construct(Reference, {Value::structure({{"Name", Value(u"a")}, {"Results", Value::row({r2, r1})}})});
    // The reference b is named twice but linked once, at its first place, so r3 reads b, a.
    Value const r3 = construct(ResultClass, {Value::structure({{"Artifacts", Value::row({b, a, b})}})});
    using Elements = std::vector<ModelElement>;
    // Every collection lists its links in the order they were made, whichever end made them. For a
    // that is r2 and r1 from its own initializer, then r3 from the other side.
    EXPECT_EQ(elementsIn(harness.get(r1, "Artifacts")), (Elements{elementOf(b), elementOf(a)}));
    EXPECT_EQ(elementsIn(harness.get(r2, "Artifacts")), (Elements{elementOf(a)}));
    EXPECT_EQ(elementsIn(harness.get(r3, "Artifacts")), (Elements{elementOf(b), elementOf(a)}));
    EXPECT_EQ(elementsIn(harness.get(a, "Results")), (Elements{elementOf(r2), elementOf(r1), elementOf(r3)}));
    EXPECT_EQ(elementsIn(harness.get(b, "Results")), (Elements{elementOf(r1), elementOf(r3)}));
    // The steps below compare against this state, so the test stops here if the two ends disagree.
    ASSERT_TRUE(consistent());

    std::string const linked = dump();
    // The link between b and r1 exists at this point, so the unchanged dump shows that the call
    // leaves it in place.
    harness.call(b, "removeResult", {uuidText(elementOf(r1))}, 0);
    EXPECT_EQ(dump(), linked);
    // The name is taken over but the links are not: a holds r2, r1 and r3, while b still reads r1
    // and r3.
    harness.call(b, "updateFrom", {a}, 0);
    EXPECT_EQ(text(b, "Name"), u"a");
    EXPECT_EQ(elementsIn(harness.get(b, "Results")), (Elements{elementOf(r1), elementOf(r3)}));
    // Taken anew because updateFrom has changed the name of b; the dump from before would no
    // longer match.
    std::string const updated = dump();

    Value const target = newModel();
    // Both sources have links, so an empty collection on the copy means that links are left
    // behind, even when the reference is cloned with its UUID.
    EXPECT_TRUE(elementsIn(harness.get(call(r3, "copy", {target}), "Artifacts")).empty());
    EXPECT_TRUE(elementsIn(harness.get(call(b, "copy", {target, Value(true)}), "Results")).empty());
    EXPECT_EQ(dump(), updated);
    EXPECT_TRUE(consistent());
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));
}

// The flag is a list so that it can be left out entirely, which differs from passing false. The
// clone field tells whether the copy is to keep the source's UUID.
struct ReferenceCopy {
    char const* name;
    std::vector<Value> flag;
    bool clone;
};

class ReferenceCopies : public ResultBindings, public ::testing::WithParamInterface<ReferenceCopy> {};

TEST_P(ReferenceCopies, TakeTheFiveValuesAndTheUuidOnlyWhenCloning) {
    Value const source = construct(Reference, {allFive(u"main.c")});
    // Links a result to the source; without it, the empty Results of the copy further down would
    // prove nothing.
    construct(ResultClass, {Value::structure({{"Artifacts", source}})});
    std::string const before = dump();
    Value const target = newModel();
    std::vector<Value> inputs{target};
    // With no flag the target model is the sole input, which exercises the method's own default.
    inputs.insert(inputs.end(), GetParam().flag.begin(), GetParam().flag.end());
    Value const copy = call(source, "copy", inputs);
    EXPECT_TRUE(vxIsClass(copy.array(), Reference));
    EXPECT_EQ(elementOf(copy).getImpl()->getModel(), modelOf(target));
    for (char const* property : {"Name", "Type", "ParentUuid", "ParentName", "ParentType"}) {
        EXPECT_EQ(text(copy, property), text(source, property)) << property;
    }
    EXPECT_TRUE(elementsIn(harness.get(copy, "Results")).empty());
    boost::uuids::uuid const made = elementOf(copy).getImpl()->getUuid();
    // A clone may carry the source's UUID because it lives in another model. Any other copy gets a
    // fresh random UUID, which the version check tells from one derived in some other way.
    if (GetParam().clone) {
        EXPECT_EQ(made, elementOf(source).getImpl()->getUuid());
    } else {
        EXPECT_NE(made, elementOf(source).getImpl()->getUuid());
        EXPECT_EQ(made.version(), boost::uuids::uuid::version_random_number_based);
    }
    // The dump covers the source's model with its link, so copying must not touch either end of
    // it.
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));
}

// Leaving the flag out and passing false lead to the same outcome; passing true is what clones.
INSTANTIATE_TEST_SUITE_P(Flags, ReferenceCopies,
                         ::testing::Values(ReferenceCopy{"WithoutFlag", {}, false},
                                           ReferenceCopy{"NotCloning", {Value(false)}, false},
                                           ReferenceCopy{"Cloning", {Value(true)}, true}),
                         [](auto const& info) { return std::string(info.param.name); });

// A copy carries the values and a copy of the result's value, under a new
// UUID; the hidden copy of a classification is called like any other.
TEST_F(ResultBindings, ResultsAndClassificationsCopyIntoTheModelGiven) {
    // CollectionScopeUuid is left unset on purpose of comparison: the loop below then also covers
    // a property at its default.
    Value const result =
        construct(ResultClass,
                  {Value::structure(
                      {{"MetricID", Value(u"m")}, {"TaskEvidenceUuid", Value(UuidText)}, {"UserData", Value(u"u")}})});
    Value const value =
        construct(Fraction, {Value::structure({{"Numerator", Value(1.0)}, {"Denominator", Value(4.0)}})});
    harness.set(result, "Value", value);
    Value const classification = construct(
        Classification, {Value::structure({{"Configuration", Value(u"Default")}, {"Threshold", Value(UuidText)}})});
    Value const target = newModel();

    Value const resultCopy = call(result, "copy", {target});
    EXPECT_TRUE(vxIsClass(resultCopy.array(), ResultClass));
    for (char const* property : {"MetricID", "TaskEvidenceUuid", "CollectionScopeUuid", "UserData"}) {
        EXPECT_EQ(text(resultCopy, property), text(result, property)) << property;
    }
    Value const valueCopy = harness.get(resultCopy, "Value");
    // The property is declared with the abstract value class, but the copied value keeps its
    // concrete class.
    EXPECT_TRUE(vxIsClass(valueCopy.array(), Fraction));
    // A different object shows that the value was copied and is not shared between the two models.
    // Its quotient still comes out as 1 / 4 = 0.25 from the copied parts.
    EXPECT_FALSE(valueCopy.sameObject(value));
    EXPECT_EQ(harness.get(valueCopy, "Value").toDouble(), 0.25);

    Value const classificationCopy = call(classification, "copy", {target});
    EXPECT_TRUE(vxIsClass(classificationCopy.array(), Classification));
    for (char const* property : {"Configuration", "ThresholdConfig", "Threshold", "Classification"}) {
        EXPECT_EQ(text(classificationCopy, property), text(classification, property)) << property;
    }
    // This copy takes no clone flag, so its UUID always differs from the source's.
    EXPECT_NE(elementOf(classificationCopy).getImpl()->getUuid(), elementOf(classification).getImpl()->getUuid());
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));
}

}  // namespace
