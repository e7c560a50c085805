// The bindings of the result classes: "metric.data.ArtifactReference",
// "metric.data.Result", "metric.data.ResultClassification" and
// "metric.data.RunInfo".
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

#include <dqx/Artifact.hpp>
#include <fl/i18n.hpp>
#include <kf0/Collections.hpp>
#include <tobs/factory/BindingRegistry.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Properties.hpp>

#include "BindingsHost.hpp"
#include "Consistency.hpp"
#include "Messages.hpp"
#include "model/config/ConfigurationService.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultFactory.hpp"

namespace {

using namespace bindingtest;
using kf::zero::ModelElement;
using metric::data::ArtifactReference;
using metric::data::Result;

constexpr char const* Reference = "metric.data.ArtifactReference";
constexpr char const* ResultClass = "metric.data.Result";
constexpr char const* Classification = "metric.data.ResultClassification";
constexpr char const* RunClass = "metric.data.RunInfo";
constexpr char const* AnyValue = "metric.data.MetricDynamicValue";
constexpr char const* Fraction = "metric.data.FractionValue";

constexpr char const* UuidText = "0c4924d0-b919-32dd-90f3-0367fc4ffce5";
constexpr char const* UpperUuidText = "0C4924D0-B919-32DD-90F3-0367FC4FFCE5";
constexpr char const* NilText = "00000000-0000-0000-0000-000000000000";

boost::uuids::uuid uuidOf(std::string const& text) { return boost::uuids::string_generator()(text); }

Result resultOf(Value const& object) { return dashboard::model::cast<Result>(elementOf(object)); }

std::u16string wide(std::string const& text) { return fl::i18n::utf8_to_ustring(text); }

// One line per member as the host sees it: a property's type, access and
// flags, a method's signature (optional inputs in brackets), argument names
// and attribute word.
std::vector<std::string> memberLines(tobs::COSClass& cls) {
    std::vector<std::string> lines;
    tobs::COSIterator members = cls.getMembers();
    while (tobs::COSMember const* member = members.nextElement()) {
        std::ostringstream line;
        if (tobs::COSMethodInfo const* method = tobs::cosiToMethod(member)) {
            tobs::COSMethodSignature const& signature = method->getMethodSignature();
            auto const inputs = signature.getInputs();
            line << method->getName() << '(';
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                bool const optional = i >= inputs.size() - static_cast<std::size_t>(signature.getOptionalInputs());
                line << (i > 0 ? ", " : "") << (optional ? "[" : "") << inputs[i].view() << (optional ? "]" : "");
            }
            line << ") ->";
            for (tobs::InternedName const& output : signature.getOutputs()) {
                line << ' ' << output.view();
            }
            if (signature.getOutputs().empty()) {
                line << " void";
            }
            for (std::string const& argument : signature.getArgumentNames()) {
                line << " '" << argument << "'";
            }
            auto const* made = dynamic_cast<tobs::factory::TobsMethod const*>(method);
            line << std::hex << " attributes 0x" << (made ? made->getAttributes() : 0xffffffffu);
        } else {
            std::visit(
                [&](auto* info) {
                    using Info = std::remove_cvref_t<decltype(*info)>;
                    if constexpr (std::is_base_of_v<tobs::COSPropInfo, Info>) {
                        auto const* made = dynamic_cast<tobs::factory::impl::PropertyImplBase const*>(info);
                        line << info->getName() << ": " << info->getTypeName()
                             << (info->isReadOnly() ? ", read-only" : "") << std::hex << ", flags 0x"
                             << (made ? made->getFlags() : 0xffffffffu) << (info->isVisible() ? "" : ", hidden");
                    } else {
                        line << info->getName() << ": ?";
                    }
                },
                *member);
        }
        lines.push_back(line.str());
    }
    return lines;
}

struct Table {
    char const* className;
    bool hidden;
    std::vector<std::string> members;
};

class MemberTables : public BindingsHost, public ::testing::WithParamInterface<Table> {};

TEST_P(MemberTables, ListEveryMemberInTheOrderOfTheTable) {
    tobs::COSClass& cls = harness.findClass(GetParam().className);
    EXPECT_EQ(memberLines(cls), GetParam().members);
    EXPECT_EQ(cls.getInfo()->isHidden(), GetParam().hidden);
    EXPECT_FALSE(cls.getInfo()->isAbstract());
    EXPECT_TRUE(cls.getInfo()->isHandleClass());
    ASSERT_EQ(cls.getSuperclasses().size(), 1u);
    EXPECT_EQ(cls.getSuperclasses()[0].cls->getName(), name("kf.zero.ModelElement"));
    Value const metaClass = harness.callStatic(GetParam().className, "StaticMetaClass").at(0);
    auto const* bound =
        static_cast<ModelElement::Impl*>(metaClass.object()->getBoundObject(name("kf.zero.meta.Class")));
    auto const* described = dynamic_cast<kf::zero::meta::Class::Impl const*>(bound);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(fl::i18n::ustring_to_utf8(described->getQualifiedName()), GetParam().className);
}

std::string constructorOf(std::string const& cls) {
    return cls.substr(cls.rfind('.') + 1) + "(kf.zero.Model, [any], [any]) -> " + cls +
           " 'model' 'opt_init' 'opt_uuid' attributes 0x0";
}

constexpr char const* StaticMetaClass = "StaticMetaClass() -> kf.zero.meta.Class attributes 0x208";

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
               "attributes 0x2"}},
        Table{RunClass,
              false,
              {constructorOf(RunClass), "DashboardScope: TobsFactoryString scalar, flags 0x0",
               "User: TobsFactoryString scalar, flags 0x0", "Timestamp: uint64 scalar, flags 0x0", StaticMetaClass}}),
    [](auto const& info) { return std::string(info.param.className).substr(12); });

class ResultBindings : public BindingsHost {
protected:
    kf::zero::Model native() { return modelOf(model); }
    std::string dump() { return testsupport::dump(native()); }
    testing::AssertionResult consistent() { return testsupport::consistent(native()); }

    Value construct(char const* cls, std::vector<Value> rest = {}) {
        rest.insert(rest.begin(), model);
        return harness.construct(cls, rest);
    }
    Value call(Value const& object, char const* method, std::vector<Value> const& inputs = {}) {
        return harness.call(object, method, inputs).at(0);
    }
    std::string uuidTextOf(Value const& object) {
        return boost::uuids::to_string(elementOf(object).getImpl()->getUuid());
    }

    // The elements of a collection's host object, read from the collection it stands for.
    std::vector<ModelElement> elementsIn(Value const& collection) {
        void* bound = collection.object()->getBoundObject(name(kf::zero::hq::SequenceClassName));
        auto* elements =
            dynamic_cast<kf::zero::ReferenceCollection*>(static_cast<kf::zero::AbstractOwnedCollection*>(bound));
        return elements ? elements->getAllValuesAndProxies() : std::vector<ModelElement>{};
    }

    // The host object of an element made by native code, as a getter hands it over.
    Value hostObjectOf(ModelElement const& element) {
        std::u16string const cls = element.getImpl()->getMetaClass()->getQualifiedName();
        bool isNew = false;
        tobs::COSValue const slot = tobs::factory::basic::BindingRegistry::announce(
            element.getImpl(), name(fl::i18n::ustring_to_utf8(cls)), isNew);
        if (isNew) {
            element.getImpl()->addRef();
        }
        return Value::fromSlot(fl::i18n::ustring_to_utf8(cls), slot);
    }

    Value model = newModel();
};

// The text a property reads as: a text's, or an unsigned number's digits.
std::u16string shown(Value const& value) {
    return value.kind() == Value::Kind::Uint64 ? wide(std::to_string(value.toUint64())) : value.toText();
}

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
    Value const object = construct(GetParam().className);
    harness.set(object, GetParam().property, GetParam().written);
    EXPECT_EQ(shown(harness.get(object, GetParam().property)), GetParam().read);
    EXPECT_NE(dump().find("  " + std::string(GetParam().property) + " = " + GetParam().stored + "\n"),
              std::string::npos)
        << dump();
    EXPECT_TRUE(consistent());
}

std::uint64_t const Latest = std::numeric_limits<std::uint64_t>::max();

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

struct UuidProperty {
    char const* className;
    char const* property;
};

class MalformedUuids : public ResultBindings, public ::testing::WithParamInterface<UuidProperty> {};

// Only one whole UUID text is taken; the model stays as it was.
TEST_P(MalformedUuids, AreRefusedAndKeepTheOldValue) {
    Value const object = construct(GetParam().className);
    harness.set(object, GetParam().property, Value(UuidText));
    std::string const before = dump();
    for (Value const& bad :
         {Value(u"{0c4924d0-b919-32dd-90f3-0367fc4ffce5}"), Value(u" 0c4924d0-b919-32dd-90f3-0367fc4ffce5"),
          Value(u"0c4924d0-b919-32dd-90f3-0367fc4ffce5 "), Value(u"0c4924d0b91932dd90f30367fc4ffce5"), Value(u""),
          Value(u"0c4924d0-b919-32dd"), Value(u"0c4924d0-b919-32dd-90f3-0367fc4ffce5a"),
          Value(u"0c4924d0-b919-32dd-90f3-0367fc4ffc\u00e9\u00e9"), Value(1.0)}) {
        SCOPED_TRACE(bad.className() + " " +
                     (bad.kind() == Value::Kind::Array && vxGetClassID(bad.array()) == vxCHAR_CLASS
                          ? fl::i18n::ustring_to_utf8(bad.toText())
                          : std::string()));
        EXPECT_EQ(hostErrorOf([&] { harness.set(object, GetParam().property, bad); }), "kf0:messages:InvalidValue");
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
    Value const run = construct(RunClass);
    EXPECT_EQ(harness.get(run, "Timestamp").toUint64(), 0u);
    EXPECT_EQ(text(run, "User"), u"");
    EXPECT_EQ(text(run, "DashboardScope"), wide(NilText));
    Value const reference = construct(Reference, {Value(UuidText)});
    EXPECT_EQ(text(reference, "ParentUuid"), wide(NilText));
    EXPECT_EQ(text(reference, "ArtifactUuid"), wide(UuidText));
    Value const classification = construct(Classification);
    EXPECT_EQ(text(classification, "Threshold"), wide(NilText));
    Value const result = construct(ResultClass);
    Value const none = harness.get(result, "Value");
    EXPECT_TRUE(vxIsEmpty(none.array()));
    EXPECT_TRUE(vxIsClass(none.array(), AnyValue));
}

// Collections travel as the kind their generic interface answers and change
// only through the model; the derived ArtifactUuid has no setter either.
TEST_F(ResultBindings, CollectionsAndDerivedValuesAreReadOnly) {
    Value const reference = construct(Reference);
    Value const result = construct(ResultClass);
    EXPECT_TRUE(vxIsClass(harness.get(reference, "Results").array(), "kf.zero.Sequence"));
    EXPECT_TRUE(vxIsClass(harness.get(result, "Artifacts").array(), "kf.zero.Sequence"));
    EXPECT_TRUE(vxIsClass(harness.get(result, "SourceResults").array(), "kf.zero.PrimitiveSequence"));
    for (auto const& [object, property] : std::vector<std::pair<Value, char const*>>{
             {reference, "Results"}, {reference, "ArtifactUuid"}, {result, "Artifacts"}, {result, "SourceResults"}}) {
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
    Value const b = construct(Reference, {Value::structure({{"Name", Value(u"b")}, {"Results", r1}})});
    Value const a =
        construct(Reference, {Value::structure({{"Name", Value(u"a")}, {"Results", Value::row({r2, r1})}})});
    Value const r3 = construct(ResultClass, {Value::structure({{"Artifacts", Value::row({b, a, b})}})});
    using Elements = std::vector<ModelElement>;
    EXPECT_EQ(elementsIn(harness.get(r1, "Artifacts")), (Elements{elementOf(b), elementOf(a)}));
    EXPECT_EQ(elementsIn(harness.get(r2, "Artifacts")), (Elements{elementOf(a)}));
    EXPECT_EQ(elementsIn(harness.get(r3, "Artifacts")), (Elements{elementOf(b), elementOf(a)}));
    EXPECT_EQ(elementsIn(harness.get(a, "Results")), (Elements{elementOf(r2), elementOf(r1), elementOf(r3)}));
    EXPECT_EQ(elementsIn(harness.get(b, "Results")), (Elements{elementOf(r1), elementOf(r3)}));
    ASSERT_TRUE(consistent());

    std::string const linked = dump();
    harness.call(b, "removeResult", {Value(uuidTextOf(r1).c_str())}, 0);
    EXPECT_EQ(dump(), linked);
    harness.call(b, "updateFrom", {a}, 0);
    EXPECT_EQ(text(b, "Name"), u"a");
    EXPECT_EQ(elementsIn(harness.get(b, "Results")), (Elements{elementOf(r1), elementOf(r3)}));
    std::string const updated = dump();

    Value const target = newModel();
    EXPECT_TRUE(elementsIn(harness.get(call(r3, "copy", {target}), "Artifacts")).empty());
    EXPECT_TRUE(elementsIn(harness.get(call(b, "copy", {target, Value(true)}), "Results")).empty());
    EXPECT_EQ(dump(), updated);
    EXPECT_TRUE(consistent());
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));
}

// An initializer of the five values that copy and updateFrom carry over.
Value allFive(char16_t const* name) {
    return Value::structure({{"Name", Value(name)},
                             {"Type", Value("file")},
                             {"ParentUuid", Value(UuidText)},
                             {"ParentName", Value(u"src")},
                             {"ParentType", Value("folder")}});
}

struct ReferenceCopy {
    char const* name;
    std::vector<Value> flag;
    bool clone;
};

class ReferenceCopies : public ResultBindings, public ::testing::WithParamInterface<ReferenceCopy> {};

TEST_P(ReferenceCopies, TakeTheFiveValuesAndTheUuidOnlyWhenCloning) {
    Value const source = construct(Reference, {allFive(u"main.c")});
    construct(ResultClass, {Value::structure({{"Artifacts", source}})});
    std::string const before = dump();
    Value const target = newModel();
    std::vector<Value> inputs{target};
    inputs.insert(inputs.end(), GetParam().flag.begin(), GetParam().flag.end());
    Value const copy = call(source, "copy", inputs);
    EXPECT_TRUE(vxIsClass(copy.array(), Reference));
    EXPECT_EQ(elementOf(copy).getImpl()->getModel(), modelOf(target));
    for (char const* property : {"Name", "Type", "ParentUuid", "ParentName", "ParentType"}) {
        EXPECT_EQ(text(copy, property), text(source, property)) << property;
    }
    EXPECT_TRUE(elementsIn(harness.get(copy, "Results")).empty());
    boost::uuids::uuid const made = elementOf(copy).getImpl()->getUuid();
    if (GetParam().clone) {
        EXPECT_EQ(made, elementOf(source).getImpl()->getUuid());
    } else {
        EXPECT_NE(made, elementOf(source).getImpl()->getUuid());
        EXPECT_EQ(made.version(), boost::uuids::uuid::version_random_number_based);
    }
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));
}

INSTANTIATE_TEST_SUITE_P(Flags, ReferenceCopies,
                         ::testing::Values(ReferenceCopy{"WithoutFlag", {}, false},
                                           ReferenceCopy{"NotCloning", {Value(false)}, false},
                                           ReferenceCopy{"Cloning", {Value(true)}, true}),
                         [](auto const& info) { return std::string(info.param.name); });

// A copy carries the values and a copy of the result's value, under a new
// UUID; the hidden copy of a classification is called like any other.
TEST_F(ResultBindings, ResultsAndClassificationsCopyIntoTheModelGiven) {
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
    EXPECT_TRUE(vxIsClass(valueCopy.array(), Fraction));
    EXPECT_FALSE(valueCopy.sameObject(value));
    EXPECT_EQ(harness.get(valueCopy, "Value").toDouble(), 0.25);

    Value const classificationCopy = call(classification, "copy", {target});
    EXPECT_TRUE(vxIsClass(classificationCopy.array(), Classification));
    for (char const* property : {"Configuration", "ThresholdConfig", "Threshold", "Classification"}) {
        EXPECT_EQ(text(classificationCopy, property), text(classification, property)) << property;
    }
    EXPECT_NE(elementOf(classificationCopy).getImpl()->getUuid(), elementOf(classification).getImpl()->getUuid());
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));
}

struct CopyCall {
    char const* className;
    std::vector<Value> afterModel;
};

class CopiesWithoutAModel : public ResultBindings, public ::testing::WithParamInterface<CopyCall> {};

// An empty array or a destroyed model gives the copy no model to create in.
TEST_P(CopiesWithoutAModel, AreRefused) {
    Value const object = construct(GetParam().className);
    Value const dead = newModel();
    destroyModel(dead);
    std::string const before = dump();
    for (Value const& target : {Value(), dead, Value(u"model")}) {
        std::vector<Value> inputs{target};
        inputs.insert(inputs.end(), GetParam().afterModel.begin(), GetParam().afterModel.end());
        EXPECT_EQ(hostErrorOf([&] { harness.call(object, "copy", inputs); }), "kf0:messages:CannotCreateWithoutModel");
    }
    EXPECT_EQ(dump(), before);
}

INSTANTIATE_TEST_SUITE_P(Classes, CopiesWithoutAModel,
                         ::testing::Values(CopyCall{Reference, {}}, CopyCall{Reference, {Value(true)}},
                                           CopyCall{ResultClass, {}}, CopyCall{Classification, {}}),
                         [](auto const& info) {
                             return std::string(info.param.className).substr(12) +
                                    (info.param.afterModel.empty() ? "" : "Cloning");
                         });

// updateFrom takes Name, Type, ParentUuid, ParentName and ParentType; a source
// that is empty, of another class or dead reaches nothing.
TEST_F(ResultBindings, UpdateFromTakesTheFiveValuesOfALiveSource) {
    Value const target = construct(Reference, {Value::structure({{"Name", Value(u"old")}})});
    Value const source = construct(Reference, {allFive(u"new")});
    EXPECT_TRUE(harness.call(target, "updateFrom", {source}, 0).empty());
    for (char const* property : {"Name", "Type", "ParentUuid", "ParentName", "ParentType"}) {
        EXPECT_EQ(text(target, property), text(source, property)) << property;
    }
    EXPECT_NE(text(target, "ArtifactUuid"), text(source, "ArtifactUuid"));
    EXPECT_TRUE(consistent());

    Value const otherModel = newModel();
    Value const dead = harness.construct(Reference, {otherModel});
    destroyModel(otherModel);
    Value const result = construct(ResultClass);
    std::string const before = dump();
    for (Value const& bad : {Value(), result, dead}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(target, "updateFrom", {bad}, 0); }), "Vestra:class:InvalidHandle");
    }
    EXPECT_EQ(dump(), before);
}

// removeResult changes nothing; a text that is no UUID leaves the conversion
// library's bad cast to the host.
TEST_F(ResultBindings, RemoveResultParsesItsUuidAndChangesNothing) {
    Value const result = construct(ResultClass);
    Value const reference = construct(Reference, {Value::structure({{"Results", result}})});
    std::string const before = dump();
    EXPECT_TRUE(harness.call(reference, "removeResult", {Value(uuidTextOf(result).c_str())}, 1).empty());
    EXPECT_TRUE(harness.call(reference, "removeResult", {Value(UpperUuidText)}, 0).empty());
    EXPECT_EQ(dump(), before);
    for (char const* bad : {"{0c4924d0-b919-32dd-90f3-0367fc4ffce5}", "", "0c4924d0-b919-32dd-90f3-0367fc4ffce5 "}) {
        try {
            harness.call(reference, "removeResult", {Value(bad)}, 0);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (host::Error const& error) {
            EXPECT_EQ(error.identifier(), "Vestra:host:NativeError") << bad;
            EXPECT_STREQ(error.what(), "bad lexical cast: source type value could not be interpreted as target");
        }
    }
    EXPECT_EQ(dump(), before);
}

// Value is read under the value's own class and assigned from any value
// object; an empty array clears it.
TEST_F(ResultBindings, AResultsValueTravelsUnderItsOwnClass) {
    Value const result = construct(ResultClass);
    Value const value = construct(Fraction, {Value::structure({{"Numerator", Value(3.0)}})});
    harness.set(result, "Value", value);
    Value const read = harness.get(result, "Value");
    EXPECT_TRUE(read.sameObject(value));
    EXPECT_TRUE(vxIsClass(read.array(), Fraction));
    Result const held = resultOf(result);
    EXPECT_EQ(held->getValue(), elementOf(value));
    EXPECT_TRUE(consistent());
    harness.set(result, "Value", Value());
    EXPECT_FALSE(held->getValue());
    EXPECT_TRUE(vxIsClass(harness.get(result, "Value").array(), AnyValue));
    EXPECT_TRUE(elementOf(value));  // released from containment, not destroyed
    EXPECT_TRUE(consistent());
}

// The framework has no builder for the abstract value class, so createIntoValue
// finds none in every input pattern and the Value stays.
TEST_F(ResultBindings, CreateIntoValueWithoutABuilderLeavesTheValue) {
    Value const result = construct(ResultClass);
    Value const value = construct(Fraction);
    harness.set(result, "Value", value);
    std::string const before = dump();
    for (std::vector<Value> const& inputs : {std::vector<Value>{},
                                             {Value::structure({})},
                                             {Value::structure({}), Value(UuidText)},
                                             {Value(UuidText)},
                                             {Value(1.0)},
                                             {Value(1.0), Value(UuidText)}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(result, "createIntoValue", inputs); }), "kf0:messages:InvalidValue");
    }
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(harness.get(result, "Value").sameObject(value));
}

// Every instance method refuses a dead self before it reads anything, and
// fewer inputs than it needs.
TEST_F(ResultBindings, InstanceMethodsNeedALiveSelfAndTheirInputs) {
    Value const reference = construct(Reference);
    Value const result = construct(ResultClass);
    Value const classification = construct(Classification);
    Value const run = construct(RunClass);
    Value const target = newModel();
    struct Use {
        Value object;
        char const* method;
        std::vector<Value> inputs;
    };
    std::vector<Use> const uses{{reference, "removeResult", {Value(UuidText)}},
                                {reference, "copy", {target, Value(true)}},
                                {reference, "updateFrom", {reference}},
                                {result, "createIntoValue", {}},
                                {result, "copy", {target}},
                                {classification, "copy", {target}}};
    for (Use const& use : uses) {
        if (use.inputs.empty()) {
            continue;  // self is all it needs
        }
        tobs::COSMethodInfo& method = *use.object.object()->getClass().findMethod(name(use.method));
        tobs::COSValue const self(use.object.array());
        int nlhs = 0;
        EXPECT_TRUE(testsupport::raises([&] { method.invoke(harness.client(), nlhs, nullptr, 1, &self); },
                                        "kf0:messages", "InvalidValue"))
            << use.method;
    }
    destroyModel(model);
    for (Use const& use : uses) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(use.object, use.method, use.inputs); }), "Vestra:class:InvalidHandle")
            << use.method;
    }
    for (auto const& [object, property] : std::vector<std::pair<Value, char const*>>{
             {reference, "Name"}, {result, "Artifacts"}, {classification, "Threshold"}, {run, "Timestamp"}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.get(object, property); }), "Vestra:class:InvalidHandle") << property;
    }
    EXPECT_EQ(modelOf(target).getImpl()->size(), 0u);
}

// Results that the result factory makes in a host's model are used from the
// host like any other: the factory finds a reference that the host made
// under an artifact's UUID and refreshes its name.
TEST_F(ResultBindings, ResultsOfTheFactoryAreUsedFromTheHost) {
    kf::zero::Model const analysis = kf::zero::Model::create();
    dqx::Artifact const project =
        dqx::Artifact::Builder(analysis).setName(u"Project").setType("project").create(uuidOf(UuidText));
    dqx::Artifact const file =
        dqx::Artifact::Builder(analysis).setName(u"main.c").setType("file").setParent(project).create(
            uuidOf("11111111-0000-4000-8000-000000000002"));
    Value const known = construct(Reference, {Value::structure({{"Name", Value(u"old")}, {"Type", Value("kept")}}),
                                              Value("11111111-0000-4000-8000-000000000002")});
    auto const factory = metric::data::ResultFactory::get(native());

    Value const result =
        hostObjectOf(factory->createResult(u"Complexity", {file, project}, metric::data::ValueType::Fraction));
    EXPECT_EQ(text(result, "MetricID"), u"Complexity");
    EXPECT_TRUE(vxIsClass(harness.get(result, "Value").array(), Fraction));
    std::vector<ModelElement> const artifacts = elementsIn(harness.get(result, "Artifacts"));
    ASSERT_EQ(artifacts.size(), 2u);
    EXPECT_EQ(artifacts[0], elementOf(known));
    EXPECT_EQ(text(known, "Name"), u"main.c");
    EXPECT_EQ(text(known, "Type"), u"kept");
    EXPECT_EQ(text(known, "ParentName"), u"Project");
    EXPECT_EQ(elementsIn(harness.get(known, "Results")), (std::vector<ModelElement>{elementOf(result)}));
    Value const created = hostObjectOf(artifacts[1]);
    EXPECT_EQ(text(created, "ArtifactUuid"), wide(UuidText));
    EXPECT_EQ(text(created, "Type"), u"project");

    Value const derived = hostObjectOf(
        factory->createDerivedResult(u"Sum", {}, metric::data::ValueType(0), {resultOf(result), resultOf(result)}));
    Value const sources = harness.get(derived, "SourceResults");
    EXPECT_TRUE(vxIsClass(sources.array(), "kf.zero.PrimitiveSequence"));
    auto const* primitives =
        dynamic_cast<kf::zero::AbstractPrimitiveCollection*>(static_cast<kf::zero::AbstractOwnedCollection*>(
            sources.object()->getBoundObject(name("kf.zero.PrimitiveSequence"))));
    ASSERT_NE(primitives, nullptr);
    std::vector<kf::zero::Value> const listed = primitives->getAllValues();
    ASSERT_EQ(listed.size(), 2u);
    for (kf::zero::Value const& source : listed) {
        EXPECT_EQ(source.getValue<boost::uuids::uuid>(), elementOf(result).getImpl()->getUuid());
    }
    EXPECT_TRUE(vxIsClass(harness.get(derived, "Value").array(), AnyValue));
    EXPECT_TRUE(consistent());

    destroyModel(model);
    EXPECT_TRUE(testsupport::raises([&] { factory->createResult(u"m", metric::data::ValueType::Double); },
                                    "kf0:messages", "CannotCreateWithoutModel"));
}

// A classification names the configuration that the configuration service
// loaded and the UUIDs of its threshold configuration, threshold and
// classification; they read back as the configuration has them.
TEST_F(ResultBindings, AClassificationNamesALoadedConfiguration) {
    auto const service = metric::ConfigurationService::get();
    nlohmann::json const thresholds = service->getThresholdConfigurationsAsJSON();
    ASSERT_FALSE(thresholds.empty());
    nlohmann::json const& configuration = thresholds.at(0);
    nlohmann::json const& threshold = configuration.at("Thresholds").at(0);
    nlohmann::json const& classification = threshold.at("Classifications").back();
    auto upper = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    };
    Value const made =
        construct(Classification,
                  {Value::structure({{"Configuration", Value(service->getName())},
                                     {"ThresholdConfig", Value(configuration.at("uuid").get<std::string>().c_str())},
                                     {"Threshold", Value(threshold.at("uuid").get<std::string>().c_str())}})});
    harness.set(made, "Classification", Value(upper(classification.at("uuid").get<std::string>()).c_str()));
    EXPECT_EQ(text(made, "Configuration"), service->getName());
    EXPECT_EQ(text(made, "ThresholdConfig"), wide(configuration.at("uuid").get<std::string>()));
    EXPECT_EQ(text(made, "Threshold"), wide(threshold.at("uuid").get<std::string>()));
    EXPECT_EQ(text(made, "Classification"), wide(classification.at("uuid").get<std::string>()));
    Value const target = newModel();
    Value const copy = call(made, "copy", {target});
    for (char const* property : {"Configuration", "ThresholdConfig", "Threshold", "Classification"}) {
        EXPECT_EQ(text(copy, property), text(made, property)) << property;
    }
    EXPECT_TRUE(consistent());
}

}  // namespace
