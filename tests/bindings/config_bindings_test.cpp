// The bindings of the five classes of "metric.data.config".
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <boost/uuid/string_generator.hpp>

#include <tobs/COSPackage.hpp>
#include <tobs/factory/Methods.hpp>

#include "BindingsHost.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "model/config/Configuration.hpp"

namespace {

using namespace bindingtest;
using kf::zero::ModelEvent;
using metric::data::AlgorithmDynamicProperties;
using metric::data::config::Classification;
using metric::data::config::Configuration;
using metric::data::config::MetricRange;
using metric::data::config::Threshold;
using metric::data::config::ThresholdConfiguration;

constexpr char const* ClassificationClass = "metric.data.config.Classification";
constexpr char const* ConfigurationClass = "metric.data.config.Configuration";
constexpr char const* RangeClass = "metric.data.config.MetricRange";
constexpr char const* ThresholdClass = "metric.data.config.Threshold";
constexpr char const* ThresholdConfigurationClass = "metric.data.config.ThresholdConfiguration";
constexpr char const* UuidText = "0c4924d0-b919-32dd-90f3-0367fc4ffce5";

class ConfigBindings : public BindingsHost {
protected:
    // Counts all elements of the model, whether contained in another element or not, so leftovers
    // of a failed call show up here.
    std::size_t elements() { return model().getImpl()->size(); }
};

struct CreateIntoRow {
    char const* method;
    char const* elementClass;
};

// What one class is expected to offer. The members are compared in order, with the constructor
// first; createIntos stays empty for a class without collections.
struct Table {
    char const* className;
    std::vector<std::string> members;
    std::vector<std::pair<char const*, char const*>> propertyTypes;
    std::vector<CreateIntoRow> createIntos;
};

class ConfigMembers : public ConfigBindings, public ::testing::WithParamInterface<Table> {};

// No configuration class offers "copy"; each "createInto" answers its
// element class from the owner, a struct or UUID and a UUID text.
TEST_P(ConfigMembers, DefineTheirTable) {
    Table const& table = GetParam();
    tobs::COSClass& cls = harness.findClass(table.className);
    EXPECT_EQ(membersOf(cls), table.members);
    // A fatal failure inside a helper only leaves the helper. The macro ends this test too, before
    // the lookups below rely on the class.
    ASSERT_NO_FATAL_FAILURE(expectBoundClass(table.className));
    for (auto const& [property, type] : table.propertyTypes) {
        tobs::COSPropInfo const* info = cls.findProperty(name(property));
        ASSERT_NE(info, nullptr) << property;
        EXPECT_STREQ(info->getTypeName(), type) << property;
        // The declared type decides the access: collections are read-only and changed through
        // their createInto method, while other properties, the reference Range among them, can be
        // assigned.
        bool const collection = std::string(type) == "kf.zero.Set";
        EXPECT_EQ(info->isReadOnly(), collection) << property;
    }
    tobs::COSMethodSignature const& constructor = cls.findConstructor()->getMethodSignature();
    EXPECT_EQ(constructor.getOutputs()[0], name(table.className));
    EXPECT_EQ(constructor.getOptionalInputs(), 2);
    for (CreateIntoRow const& row : table.createIntos) {
        tobs::COSMethodInfo const* method = cls.findMethod(name(row.method));
        ASSERT_NE(method, nullptr) << row.method;
        EXPECT_FALSE(method->isStatic());
        tobs::COSMethodSignature const& signature = method->getMethodSignature();
        EXPECT_EQ(signature.getOutputs()[0], name(row.elementClass));
        std::span<tobs::InternedName const> const inputs = signature.getInputs();
        // A span has no equality operator, so the inputs are copied into a vector. The first input
        // is the owner itself, since the method is not static; the two optional ones are the
        // struct or UUID and the UUID text.
        EXPECT_EQ(std::vector<tobs::InternedName>(inputs.begin(), inputs.end()),
                  (std::vector<tobs::InternedName>{name(table.className), name("any"), name("char")}));
        EXPECT_EQ(signature.getOptionalInputs(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ConfigMembers,
    ::testing::Values(
        Table{ClassificationClass,
              {"Classification", "Category", "Range", "StaticMetaClass"},
              {{"Category", "TobsFactoryString scalar"}, {"Range", RangeClass}},
              {}},
        Table{ConfigurationClass,
              {"Configuration", "Name", "ThresholdConfigurations", "AlgorithmConfigurations",
               "createIntoThresholdConfigurations", "createIntoAlgorithmConfigurations", "StaticMetaClass"},
              {{"Name", "TobsFactoryString scalar"},
               {"ThresholdConfigurations", "kf.zero.Set"},
               {"AlgorithmConfigurations", "kf.zero.Set"}},
              {{"createIntoThresholdConfigurations", ThresholdConfigurationClass},
               {"createIntoAlgorithmConfigurations", "metric.data.AlgorithmDynamicProperties"}}},
        Table{RangeClass,
              {"MetricRange", "Start", "End", "IncludeStart", "IncludeEnd", "StaticMetaClass"},
              {{"Start", "double scalar"},
               {"End", "double scalar"},
               {"IncludeStart", "logical scalar"},
               {"IncludeEnd", "logical scalar"}},
              {}},
        Table{ThresholdClass,
              {"Threshold", "MetricID", "AppliesTo", "Classifications", "createIntoClassifications", "StaticMetaClass"},
              {{"MetricID", "TobsFactoryString scalar"},
               {"AppliesTo", "TobsFactoryString scalar"},
               {"Classifications", "kf.zero.Set"}},
              {{"createIntoClassifications", ClassificationClass}}},
        Table{ThresholdConfigurationClass,
              {"ThresholdConfiguration", "Thresholds", "createIntoThresholds", "StaticMetaClass"},
              {{"Thresholds", "kf.zero.Set"}},
              {{"createIntoThresholds", ThresholdClass}}}),
    [](auto const& info) {
        // Test names may not contain dots, so only the part after the last one is kept:
        // "metric.data.config.Threshold" gives "Threshold".
        std::string const qualified = info.param.className;
        return qualified.substr(qualified.rfind('.') + 1);
    });

TEST_F(ConfigBindings, TheHostPackageRegistersTheFiveClassesInOrder) {
    // The vectors are compared position by position, so a change in the order of registration
    // fails as well as a missing class.
    EXPECT_EQ(tobs::COSPackage::getPackage(name("metric.data.config"))->getClassNames(),
              (std::vector<tobs::InternedName>{name(ClassificationClass), name(ConfigurationClass), name(RangeClass),
                                               name(ThresholdClass), name(ThresholdConfigurationClass)}));
}

// A struct builds the whole tree in one creation.
TEST_F(ConfigBindings, AConstructorBuildsContainedChildrenFromStructs) {
    // A 1 by 2 struct array stands for two thresholds. Only the second is given AppliesTo, so the
    // checks below can tell whether the order of the array was kept.
    vxArray* thresholds = vxCreateStructMatrix(1, 2, {});
    vxSetField(thresholds, 0, "MetricID", vxCreateString_UTF16(u"m1"));
    vxSetField(thresholds, 1, "MetricID", vxCreateString_UTF16(u"m2"));
    vxSetField(thresholds, 1, "AppliesTo", vxCreateString_UTF16(u"files"));
    Value const configuration =
        make(ThresholdConfigurationClass, {{"Thresholds", Value::adopt(thresholds)}});
    auto const& made = handleOf<ThresholdConfiguration>(configuration)->getThresholds();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ((*made.begin())->getMetricID(), u"m1");
    EXPECT_EQ((*(made.begin() + 1))->getAppliesTo(), u"files");
    // The configuration and its two thresholds make three; a higher count would mean that building
    // them left extra elements behind.
    EXPECT_EQ(elements(), 3u);
    EXPECT_TRUE(consistent());
}

// Each text reaches its own property and reads back; the text already held
// opens no transaction.
TEST_F(ConfigBindings, TextsReachTheirSetters) {
    // The function stored reads the element through its typed getter. Checking both that and the
    // bound property finds a fault that a write and a read through the binding would hide by
    // cancelling out.
    struct Text {
        char const* className;
        char const* property;
        std::function<std::u16string(kf::zero::ModelElement const&)> stored;
    };
    // The last character lies outside the basic plane and takes two UTF-16 units, so a conversion
    // that handles units one by one would damage it.
    std::u16string const written = u"Zo\u00eb \U0001F600";
    for (Text const& row :
         {Text{ClassificationClass, "Category",
               [](auto const& e) { return dashboard::model::cast<Classification>(e)->getCategory(); }},
          Text{ConfigurationClass, "Name",
               [](auto const& e) { return dashboard::model::cast<Configuration>(e)->getName(); }},
          Text{ThresholdClass, "MetricID",
               [](auto const& e) { return dashboard::model::cast<Threshold>(e)->getMetricID(); }},
          Text{ThresholdClass, "AppliesTo",
               [](auto const& e) { return dashboard::model::cast<Threshold>(e)->getAppliesTo(); }}}) {
        Value const object = make(row.className);
        harness.set(object, row.property, Value(written));
        EXPECT_EQ(row.stored(elementOf(object)), written) << row.property;
        EXPECT_EQ(text(object, row.property), written) << row.property;
        // The listener is attached after the first write, so it records only the repeated one,
        // which must cause no event.
        testsupport::RecordingListener journal(model());
        harness.set(object, row.property, Value(written));
        EXPECT_TRUE(journal.events.empty()) << row.property;
    }
    // Threshold has two text properties. Writing one and checking the other shows that their
    // setters are not crossed.
    Value const threshold = make(ThresholdClass, {{"MetricID", Value(u"m")}});
    harness.set(threshold, "AppliesTo", Value(u"files"));
    EXPECT_EQ(handleOf<Threshold>(threshold)->getMetricID(), u"m");
    EXPECT_TRUE(consistent());
}

// Numbers reach the setters bit for bit; a logical is true for any value
// but 0; the value already held opens no transaction.
TEST_F(ConfigBindings, ARangesValuesReachItsSetters) {
    Value const range = make(RangeClass);
    MetricRange const element = handleOf<MetricRange>(range);
    // The smallest positive double turns to 0 if it passes through a float or a rounded text, so
    // reading it back unchanged proves that no such step lies between.
    double const tiny = std::numeric_limits<double>::denorm_min();
    harness.set(range, "Start", Value(1.0));
    // Minus zero compares equal to 0.0, so it is written over 1.0 to make sure the value counts as
    // changed. For the same reason the check below looks at the sign bit instead of comparing
    // values.
    harness.set(range, "Start", Value(-0.0));
    harness.set(range, "End", Value(tiny));
    EXPECT_TRUE(std::signbit(element->getStart()));
    EXPECT_EQ(harness.get(range, "End").toDouble(), tiny);

    tobs::COSClass& cls = harness.findClass(RangeClass);
    // The property is called directly, which allows a raw integer that the harness's logical
    // values cannot express. Any bits other than 0 must be stored as true, here 5.
    cls.findProperty(name("IncludeStart"))->set(*range.object(), tobs::COSValue::fromUint64(5));
    EXPECT_TRUE(element->getIncludeStart());
    EXPECT_TRUE(harness.get(range, "IncludeStart").toBool());
    // Set to true first, so that writing 0 has a visible effect.
    harness.set(range, "IncludeEnd", Value(true));
    cls.findProperty(name("IncludeEnd"))->set(*range.object(), tobs::COSValue::fromUint64(0));
    EXPECT_FALSE(element->getIncludeEnd());

    // Taken after all the writes above. IncludeStart is already true from the 5, so writing true
    // to it below is a repetition, like the second write of End.
    std::string const before = dump();
    testsupport::RecordingListener journal(model());
    harness.set(range, "End", Value(tiny));
    harness.set(range, "IncludeStart", Value(true));
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(dump(), before);
}

// The range is referred to: its one host object travels both ways; an
// empty array, or a value bound to no range, clears it.
TEST_F(ConfigBindings, AClassificationsRangeIsAReference) {
    Value const classification = make(ClassificationClass, {{"Category", Value(u"high")}});
    Value const range = make(RangeClass);
    EXPECT_EQ(text(classification, "Category"), u"high");
    // A range that is not set reads as an empty array that still has the range's class, so a
    // caller can test for emptiness without a special value.
    Value const none = harness.get(classification, "Range");
    EXPECT_TRUE(vxIsEmpty(none.array()));
    EXPECT_TRUE(vxIsClass(none.array(), RangeClass));

    harness.set(classification, "Range", range);
    EXPECT_TRUE(harness.get(classification, "Range").sameObject(range));
    EXPECT_EQ(handleOf<Classification>(classification)->getRange(), handleOf<MetricRange>(range));
    {
        // One listener covers both calls: assigning the range already held records nothing, so the
        // single modification counted at the end belongs to the clearing.
        testsupport::RecordingListener journal(model());
        harness.set(classification, "Range", range);
        EXPECT_TRUE(journal.events.empty());
        harness.set(classification, "Range", Value());
        EXPECT_EQ(journal.count(ModelEvent::ElementModifying), 1);
    }
    EXPECT_FALSE(handleOf<Classification>(classification)->hasRange());

    // The range is set again first, otherwise the assignment below would find nothing to clear. A
    // threshold is a bound object of the wrong class, and it clears the reference instead of
    // raising an error.
    harness.set(classification, "Range", range);
    harness.set(classification, "Range", make(ThresholdClass));
    EXPECT_FALSE(handleOf<Classification>(classification)->hasRange());
    // The range is not contained: it stays in the model.
    EXPECT_TRUE(handleOf<MetricRange>(range));
    EXPECT_TRUE(consistent());
}

// Declared "kf.zero.Set", the lists arrive as sequences and the keyed
// configurations as a map; none can be assigned.
TEST_F(ConfigBindings, CollectionsTravelAsTheirKind) {
    Value const configuration = make(ConfigurationClass, {{"Name", Value(u"default")}});
    Value const thresholdConfiguration = make(ThresholdConfigurationClass);
    Value const threshold = make(ThresholdClass);
    // The object is held by reference, which works because the three values are locals that
    // outlive the loop.
    struct Read {
        Value const& object;
        char const* property;
        char const* className;
    };
    for (Read const& read : {Read{configuration, "ThresholdConfigurations", "kf.zero.Sequence"},
                             Read{configuration, "AlgorithmConfigurations", "kf.zero.Map"},
                             Read{thresholdConfiguration, "Thresholds", "kf.zero.Sequence"},
                             Read{threshold, "Classifications", "kf.zero.Sequence"}}) {
        Value const collection = harness.get(read.object, read.property);
        EXPECT_TRUE(vxIsClass(collection.array(), read.className)) << read.property;
        // The bound pointer is looked up under the class that arrived, Sequence or Map, and not
        // under the declared kf.zero.Set.
        EXPECT_NE(collection.object()->getBoundObject(name(read.className)), nullptr);
        EXPECT_EQ(hostErrorOf([&] { harness.set(read.object, read.property, Value()); }),
                  "Vestra:class:ReadOnlyProperty");
    }
    EXPECT_EQ(text(configuration, "Name"), u"default");
}

// Each call appends one new element with default properties, in call order.
TEST_F(ConfigBindings, CreateIntoAListAppends) {
    Value const configuration = make(ConfigurationClass);
    Value const thresholdConfiguration = call(configuration, "createIntoThresholdConfigurations");
    Value const first = call(thresholdConfiguration, "createIntoThresholds");
    Value const second = call(thresholdConfiguration, "createIntoThresholds");
    EXPECT_TRUE(vxIsClass(first.array(), ThresholdClass));
    auto const& thresholds = handleOf<ThresholdConfiguration>(thresholdConfiguration)->getThresholds();
    ASSERT_EQ(thresholds.size(), 2u);
    // The list holds the same elements that the calls returned, in the order of the calls, so
    // creating and appending are one step for the caller.
    EXPECT_EQ(*thresholds.begin(), handleOf<Threshold>(first));
    EXPECT_EQ(*(thresholds.begin() + 1), handleOf<Threshold>(second));
    EXPECT_NE(handleOf<Threshold>(first)->getUuid(), handleOf<Threshold>(second)->getUuid());
    EXPECT_FALSE(handleOf<Threshold>(first)->getUuid().is_nil());
    EXPECT_EQ(text(first, "MetricID"), u"");

    // The struct sets the new element's properties and the text after it fixes the UUID, so
    // neither default applies.
    Value const classification =
        call(first, "createIntoClassifications", {Value::structure({{"Category", Value(u"low")}}), Value(UuidText)});
    EXPECT_EQ(handleOf<Classification>(classification)->getUuid(), boost::uuids::string_generator()(UuidText));
    EXPECT_EQ(text(classification, "Category"), u"low");
    // The container is compared by implementation pointer, which shows that the element is owned
    // by the threshold and not merely listed there.
    EXPECT_EQ(handleOf<Classification>(classification).getImpl()->basicContainer(), elementOf(first).getImpl());
    // One configuration, one threshold configuration, two thresholds and one classification.
    EXPECT_EQ(elements(), 5u);
    EXPECT_TRUE(consistent());
}

TEST_F(ConfigBindings, CreateIntoRefusesInputsThatGiveNoBuilderOrUuid) {
    Value const threshold = make(ThresholdClass);
    // Each list fails at another place: a number where the struct or UUID belongs, although a
    // valid UUID follows; a text that is no UUID; and a valid empty struct followed by a bad UUID.
    for (std::vector<Value> const& inputs :
         std::vector<std::vector<Value>>{
             {Value(1.0), Value(UuidText)}, {Value(u"abc")}, {Value::structure({}), Value(u"x")}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(threshold, "createIntoClassifications", inputs); }),
                  "kf0:messages:InvalidValue");
    }
    // Only the threshold is there, so refused inputs leave no element behind, unlike a refused key
    // or a proxy owner in the tests below.
    EXPECT_EQ(elements(), 1u);
    // A UUID alone is accepted in the first place, without a struct before it.
    Value const classification = call(threshold, "createIntoClassifications", {Value(UuidText)});
    EXPECT_EQ(handleOf<Classification>(classification)->getUuid(), boost::uuids::string_generator()(UuidText));
}

// The key is the new element's ID: a key held by another element is
// refused after the element was made, which stays in the model unowned.
// Called with no output requested, so that the element needs no host class.
TEST_F(ConfigBindings, CreateIntoTheKeyedConfigurationsRefusesAKeyInUse) {
    Value const configuration = make(ConfigurationClass);
    tobs::COSMethodInfo* method =
        harness.findClass(ConfigurationClass).findMethod(name("createIntoAlgorithmConfigurations"));
    // Invokes the method with two inputs, the owner and a struct holding the ID. nlhs goes in as 0
    // with a null output array, and comes back as 1. When the key is refused, invoke throws and
    // the last check is not reached.
    auto createWithID = [&](char16_t const* id) {
        Value const init = Value::structure({{"ID", Value(id)}});
        tobs::COSValue const inputs[] = {tobs::COSValue(configuration.array()), tobs::COSValue(init.array())};
        int nlhs = 0;
        method->invoke(harness.client(), nlhs, nullptr, 2, inputs);
        EXPECT_EQ(nlhs, 1);
    };
    createWithID(u"a");
    // Kept as a reference to the live collection, so the size checked after the later calls
    // includes what they added.
    auto const& map = handleOf<Configuration>(configuration)->getAlgorithmConfigurations();
    ASSERT_EQ(map.size(), 1u);
    AlgorithmDynamicProperties const first = map.getContainer().at(u"a");
    EXPECT_EQ(first.getImpl()->basicContainer(), elementOf(configuration).getImpl());

    // The key "a" is already held by the first element, so adding the second one fails after it
    // has been created.
    EXPECT_TRUE(testsupport::raises([&] { createWithID(u"a"); }, "kf0:messages", "UniquenessConstraint"));
    createWithID(u"b");
    EXPECT_EQ(map.size(), 2u);
    // The configuration, the elements for "a" and "b", and the refused duplicate make four,
    // although the map holds only two.
    EXPECT_EQ(elements(), 4u);
    int unowned = 0;
    for (kf::zero::ModelElement const& element : model().getImpl()->getElements()) {
        // Each term is 0 or 1. The cast limits the count to this class, because the configuration
        // at the root may have no container either and must not be counted.
        unowned += dashboard::model::cast<AlgorithmDynamicProperties>(element) &&
                   element.getImpl()->basicContainer() == nullptr;
    }
    EXPECT_EQ(unowned, 1);
    EXPECT_TRUE(consistent());
}

// The element is made before its owner's list is fetched: a dead owner is
// refused first, a proxy owner by the list, after the element exists.
TEST_F(ConfigBindings, CreateIntoNeedsALiveOwnerThatIsNoProxy) {
    Value const threshold = make(ThresholdClass);
    // Only the owner becomes a proxy; the model stays alive, so the call gets as far as making the
    // classification.
    elementOf(threshold).getImpl()->makeProxy({u"metric.data.config.Threshold", u"t"});
    EXPECT_EQ(hostErrorOf([&] { harness.call(threshold, "createIntoClassifications"); }),
              "kf0:messages:CannotModifyProxy");
    // The proxy threshold and the classification that its list refused.
    EXPECT_EQ(elements(), 2u);

    Value const configuration = make(ConfigurationClass);
    // Destroying the model comes last, since nothing made in it can be used afterwards. Method,
    // getter and setter must then all give the same error.
    destroyModel(hostModel);
    EXPECT_EQ(hostErrorOf([&] { harness.call(configuration, "createIntoThresholdConfigurations"); }),
              "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.get(configuration, "Name"); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.set(configuration, "Name", Value(u"n")); }), "Vestra:class:InvalidHandle");
}

}  // namespace
