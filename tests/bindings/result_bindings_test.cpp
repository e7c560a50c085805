// The bindings of the result classes: copies refused, updateFrom,
// removeResult, a result's value, the checks of every method's self and
// inputs, and results of the result factory and classifications of a loaded
// configuration used from the host.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <nlohmann/json.hpp>

#include <dqx/Artifact.hpp>
#include <kf0/Collections.hpp>
#include <tobs/factory/BindingRegistry.hpp>
#include <tobs/factory/Methods.hpp>

#include "Messages.hpp"
#include "ResultBindings.hpp"
#include "model/config/ConfigurationService.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultFactory.hpp"

namespace {

using namespace resulttest;
using kf::zero::ModelElement;
using metric::data::Result;

// Throws when the text isn't a UUID, so a mistyped constant ends the test at once.
boost::uuids::uuid uuidOf(std::string const& text) { return boost::uuids::string_generator()(text); }

// Gives typed access to the native element behind a host object, to compare what the host sees
// with what the model holds.
Result resultOf(Value const& object) { return dashboard::model::cast<Result>(elementOf(object)); }

// The host object of an element made by native code, as a getter hands it over.
Value hostObjectOf(ModelElement const& element) {
    // The element's own meta class decides the host class, so a caller may pass a base-typed
    // handle and still get an object of the concrete class.
    std::u16string const cls = element.getImpl()->getMetaClass()->getQualifiedName();
    bool isNew = false;
    tobs::COSValue const slot = tobs::factory::basic::BindingRegistry::announce(
        element.getImpl(), name(fl::i18n::ustring_to_utf8(cls)), isNew);
    // The host object owns one reference on its element, taken only when announce has just made
    // it. Taking one on each call would raise the count every time an already known element is
    // handed over, with nothing to give it back.
    if (isNew) {
        element.getImpl()->addRef();
    }
    return Value::fromSlot(fl::i18n::ustring_to_utf8(cls), slot);
}

// A copy call on an object of className; afterModel holds the inputs that follow the target model
// and is empty when the model is the only one.
struct CopyCall {
    char const* className;
    std::vector<Value> afterModel;
};

class CopiesWithoutAModel : public ResultBindings, public ::testing::WithParamInterface<CopyCall> {};

// An empty array or a destroyed model gives the copy no model to create in.
TEST_P(CopiesWithoutAModel, AreRefused) {
    Value const object = construct(GetParam().className);
    // Created and destroyed before the dump is taken, so that only the refused calls lie between
    // the two dumps.
    Value const dead = newModel();
    destroyModel(dead);
    std::string const before = dump();
    // The text covers a target that is neither empty nor dead but simply not a model; it must give
    // the same error as the other two.
    for (Value const& target : {Value(), dead, Value(u"model")}) {
        // The model comes first and the further inputs follow, so the cloning case calls copy with
        // the target and true.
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
                             // The first 12 characters are the "metric.data." prefix, so
                             // "metric.data.Result" becomes "Result"; the dots have to go because
                             // test names may not contain them. "Cloning" keeps the two Reference
                             // cases apart, since names within a suite must be unique.
                             return std::string(info.param.className).substr(12) +
                                    (info.param.afterModel.empty() ? "" : "Cloning");
                         });

// updateFrom takes Name, Type, ParentUuid, ParentName and ParentType; a source
// that is empty, of another class or dead reaches nothing.
TEST_F(ResultBindings, UpdateFromTakesTheFiveValuesOfALiveSource) {
    // The target starts with a name of its own, so the comparison below shows that an existing
    // value is overwritten and not just that gaps are filled.
    Value const target = construct(Reference, {Value::structure({{"Name", Value(u"old")}})});
    Value const source = construct(Reference, {allFive(u"new")});
    EXPECT_TRUE(harness.call(target, "updateFrom", {source}, 0).empty());
    for (char const* property : {"Name", "Type", "ParentUuid", "ParentName", "ParentType"}) {
        EXPECT_EQ(text(target, property), text(source, property)) << property;
    }
    // The UUID of the artifact is not among the five values, so both references keep their own and
    // stay distinguishable.
    EXPECT_NE(text(target, "ArtifactUuid"), text(source, "ArtifactUuid"));
    EXPECT_TRUE(consistent());

    // The dead source lives in a second model. Destroying the host's model instead would kill the
    // target too, and the error could then come from self.
    Value const otherModel = newModel();
    Value const dead = harness.construct(Reference, {otherModel});
    destroyModel(otherModel);
    Value const result = construct(ResultClass);
    std::string const before = dump();
    // An empty array, a live object of another class and a dead object of the right class, all of
    // which get the same error.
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
    // The UUID belongs to a result that the reference does hold, and still the link remains. No
    // output comes back even though one is asked for here. The upper-case text in the next call
    // must parse as well.
    EXPECT_TRUE(harness.call(reference, "removeResult", {uuidText(elementOf(result))}, 1).empty());
    EXPECT_TRUE(harness.call(reference, "removeResult", {Value(UpperUuidText)}, 0).empty());
    EXPECT_EQ(dump(), before);
    // The parse takes the whole text and nothing else: braces around a valid UUID, an empty text
    // and one trailing space are each refused.
    for (char const* bad : {"{0c4924d0-b919-32dd-90f3-0367fc4ffce5}", "", "0c4924d0-b919-32dd-90f3-0367fc4ffce5 "}) {
        // Caught by hand because the message is checked along with the identifier. If the call
        // returns normally, the next statement records the failure.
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
    // The property is declared with the abstract value class, so the test stores a Fraction and
    // checks that the host gets a Fraction back, not an object of the declared class.
    Value const result = construct(ResultClass);
    Value const value = construct(Fraction, {Value::structure({{"Numerator", Value(3.0)}})});
    harness.set(result, "Value", value);
    Value const read = harness.get(result, "Value");
    EXPECT_TRUE(read.sameObject(value));
    EXPECT_TRUE(vxIsClass(read.array(), Fraction));
    // A native handle on the result, so that the effect of each assignment is also seen in the
    // model and not only through the property that made it.
    Result const held = resultOf(result);
    EXPECT_EQ(held->getValue(), elementOf(value));
    EXPECT_TRUE(consistent());
    harness.set(result, "Value", Value());
    EXPECT_FALSE(held->getValue());
    // With no element to take the class from, the empty array falls back to the abstract class.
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
    // No input, a struct, a struct with a UUID, a UUID alone, and a number with and without a
    // UUID. Even the well-formed patterns fail like the number does, because no builder is there
    // to use them.
    for (std::vector<Value> const& inputs : {std::vector<Value>{},
                                             {Value::structure({})},
                                             {Value::structure({}), Value(UuidText)},
                                             {Value(UuidText)},
                                             {Value(1.0)},
                                             {Value(1.0), Value(UuidText)}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(result, "createIntoValue", inputs); }), "kf0:messages:InvalidValue");
    }
    // The failed calls must neither create an element nor release the Value already there,
    // although a successful createInto replaces what it finds.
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
    // Each entry has enough valid inputs for its method. The first loop leaves them out to provoke
    // the input error; the second passes them, so that the dead self is the only thing wrong.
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
        // Invoked through the method's own entry, with the number of inputs set to 1, so that the
        // method receives self and nothing more.
        tobs::COSMethodInfo& method = *use.object.object()->getClass().findMethod(name(use.method));
        tobs::COSValue const self(use.object.array());
        // No output is requested and no array for outputs is given; the method has to refuse
        // before it would write one.
        int nlhs = 0;
        EXPECT_TRUE(testsupport::raises([&] { method.invoke(harness.client(), nlhs, nullptr, 1, &self); },
                                        "kf0:messages", "InvalidValue"))
            << use.method;
    }
    // Done only after the first loop, which needs live objects to reach the check of the inputs.
    destroyModel(hostModel);
    for (Use const& use : uses) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(use.object, use.method, use.inputs); }), "Vestra:class:InvalidHandle")
            << use.method;
    }
    // Property reads get the same check, tried on one property of each class used here.
    for (auto const& [object, property] : std::vector<std::pair<Value, char const*>>{
             {reference, "Name"}, {result, "Artifacts"}, {classification, "Threshold"}, {run, "Timestamp"}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.get(object, property); }), "Vestra:class:InvalidHandle") << property;
    }
    // The target is a model of its own and still alive, so a copy made by a refused call would
    // show up in its size.
    EXPECT_EQ(modelOf(target).getImpl()->size(), 0u);
}

// Results that the result factory makes in a host's model are used from the
// host like any other: the factory finds a reference that the host made
// under an artifact's UUID and refreshes its name.
TEST_F(ResultBindings, ResultsOfTheFactoryAreUsedFromTheHost) {
    // The artifacts live in a separate analysis model, so any reference found in the host's model
    // was made by the host or by the factory.
    kf::zero::Model const analysis = kf::zero::Model::create();
    dqx::Artifact const project =
        dqx::Artifact::Builder(analysis).setName(u"Project").setType("project").create(uuidOf(UuidText));
    dqx::Artifact const file =
        dqx::Artifact::Builder(analysis).setName(u"main.c").setType("file").setParent(project).create(
            uuidOf("11111111-0000-4000-8000-000000000002"));
    // Made before the factory runs and with the UUID of the file artifact, so that the factory has
    // a reference to find. Its name and type both differ from the artifact's, to show which of
    // them gets refreshed.
    Value const known = construct(Reference, {Value::structure({{"Name", Value(u"old")}, {"Type", Value("kept")}}),
                                              Value("11111111-0000-4000-8000-000000000002")});
    auto const factory = metric::data::ResultFactory::get(model());

    // One artifact already has a reference and the other has none, so a single call covers both
    // finding and creating. The artifacts are passed file first, and the checks below rely on that
    // order.
    Value const result =
        hostObjectOf(factory->createResult(u"Complexity", {file, project}, metric::data::ValueType::Fraction));
    EXPECT_EQ(text(result, "MetricID"), u"Complexity");
    EXPECT_TRUE(vxIsClass(harness.get(result, "Value").array(), Fraction));
    std::vector<ModelElement> const artifacts = elementsIn(harness.get(result, "Artifacts"));
    ASSERT_EQ(artifacts.size(), 2u);
    // The host's own reference was taken rather than a second one made for the same artifact.
    EXPECT_EQ(artifacts[0], elementOf(known));
    EXPECT_EQ(text(known, "Name"), u"main.c");
    // Only some values are refreshed: the name changes from "old" to "main.c" and the parent's
    // name is filled in, but the type stays "kept" although the artifact's type is "file".
    EXPECT_EQ(text(known, "Type"), u"kept");
    EXPECT_EQ(text(known, "ParentName"), u"Project");
    // The link is visible from the other end too: the reference lists the new result without
    // having been assigned it.
    EXPECT_EQ(elementsIn(harness.get(known, "Results")), (std::vector<ModelElement>{elementOf(result)}));
    // The reference that the factory made for the project. No host object was requested for it by
    // name, so it goes through hostObjectOf, and it carries the artifact's UUID and type.
    Value const created = hostObjectOf(artifacts[1]);
    EXPECT_EQ(text(created, "ArtifactUuid"), wide(UuidText));
    EXPECT_EQ(text(created, "Type"), u"project");

    // The same result is passed twice on purpose, to see whether the list of sources keeps
    // duplicates.
    Value const derived = hostObjectOf(
        factory->createDerivedResult(u"Sum", {}, metric::data::ValueType(0), {resultOf(result), resultOf(result)}));
    // Sources are kept as a sequence of plain values, the UUIDs of the results, and not as
    // references to elements. That's why the collection is unpacked by hand below instead of with
    // elementsIn.
    Value const sources = harness.get(derived, "SourceResults");
    EXPECT_TRUE(vxIsClass(sources.array(), "kf.zero.PrimitiveSequence"));
    auto const* primitives =
        dynamic_cast<kf::zero::AbstractPrimitiveCollection*>(static_cast<kf::zero::AbstractOwnedCollection*>(
            sources.object()->getBoundObject(name("kf.zero.PrimitiveSequence"))));
    // The dynamic cast gives null if the collection is of another kind; the assertion stops the
    // test before the pointer is used.
    ASSERT_NE(primitives, nullptr);
    std::vector<kf::zero::Value> const listed = primitives->getAllValues();
    ASSERT_EQ(listed.size(), 2u);
    for (kf::zero::Value const& source : listed) {
        EXPECT_EQ(source.getValue<boost::uuids::uuid>(), elementOf(result).getImpl()->getUuid());
    }
    // The abstract class is what an unset Value reads as, so this derived result was made without
    // one.
    EXPECT_TRUE(vxIsClass(harness.get(derived, "Value").array(), AnyValue));
    EXPECT_TRUE(consistent());

    // The factory is still held after its model is gone, and must report that instead of creating
    // a result nowhere.
    destroyModel(hostModel);
    EXPECT_TRUE(testsupport::raises([&] { factory->createResult(u"m", metric::data::ValueType::Double); },
                                    "kf0:messages", "CannotCreateWithoutModel"));
}

// A classification names the configuration that the configuration service
// loaded and the UUIDs of its threshold configuration, threshold and
// classification; they read back as the configuration has them.
TEST_F(ResultBindings, AClassificationNamesALoadedConfiguration) {
    auto const service = metric::ConfigurationService::get();
    nlohmann::json const thresholds = service->getThresholdConfigurationsAsJSON();
    // Stops here with a clear failure if no configuration was loaded; otherwise at(0) below would
    // throw.
    ASSERT_FALSE(thresholds.empty());
    // This and the next two are references into thresholds, which must stay alive and unchanged
    // for as long as they are used.
    nlohmann::json const& configuration = thresholds.at(0);
    nlohmann::json const& threshold = configuration.at("Thresholds").at(0);
    nlohmann::json const& classification = threshold.at("Classifications").back();
    auto upper = [](std::string text) {
        for (char& c : text) {
            // toupper is undefined for negative values other than EOF, hence the detour over
            // unsigned char where char is signed.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    };
    Value const made =
        construct(Classification,
                  {Value::structure({{"Configuration", Value(service->getName())},
                                     {"ThresholdConfig", Value(configuration.at("uuid").get<std::string>().c_str())},
                                     {"Threshold", Value(threshold.at("uuid").get<std::string>().c_str())}})});
    // Set on its own through the property, and in upper case, while the other three values come
    // from the struct. It must still read back exactly as the configuration spells it.
    harness.set(made, "Classification", Value(upper(classification.at("uuid").get<std::string>()).c_str()));
    EXPECT_EQ(text(made, "Configuration"), service->getName());
    EXPECT_EQ(text(made, "ThresholdConfig"), wide(configuration.at("uuid").get<std::string>()));
    EXPECT_EQ(text(made, "Threshold"), wide(threshold.at("uuid").get<std::string>()));
    EXPECT_EQ(text(made, "Classification"), wide(classification.at("uuid").get<std::string>()));
    // The copy goes into another model, and its four values must arrive there unchanged.
    Value const target = newModel();
    Value const copy = call(made, "copy", {target});
    for (char const* property : {"Configuration", "ThresholdConfig", "Threshold", "Classification"}) {
        EXPECT_EQ(text(copy, property), text(made, property)) << property;
    }
    EXPECT_TRUE(consistent());
}

}  // namespace
