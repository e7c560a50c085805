// The JSON model format: models written out and read back, the shape of a
// file, and bad input, which fails the parse as a whole and leaves the
// target model as it was. Also the property serializer of the service
// framework and the removal of a model's contents.

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <dqx/PropertySerialization.hpp>
#include <foundation/core/except.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "Owner.hpp"
#include "TestModel.hpp"
#include "collections/Factories.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::ModelEvent;
using kf::zero::io::JSONParser;
using json = nlohmann::json;
using Tag = ModelElement::Impl::ReflectionPrivateTag;
namespace km = kf::zero::meta;

// --- a class with a property of every value form ---------------------------------------

struct SampleMeta {
    km::Class cls;
    // One handle for each property, in the order in which buildSample numbers them. The last two,
    // weights and kinds, are lists; the others hold a single value.
    km::Property text, code, weight, flag, version, count, id, context, status, weights, kinds;
};

// Describes the class at run time in steps: create it, place it in the test package under
// ModelElement, add the properties one at a time, and register its type names last, when the
// description is complete. It changes the shared registry, so sampleMeta makes sure that it runs
// once.
SampleMeta buildSample() {
    testmodel::meta();  // the test package, with the registry thawed
    SampleMeta m;
    m.cls = km::AbstractMetaPackage::createClass(u"Sample", "testmodel.Sample", false,
                                                 "1b4e28ba-2fa1-11d2-883f-0016d3cca480");
    m.cls->setOwningPackage(testmodel::meta().package);
    m.cls->setSuperclass(ModelElement::metaClass());
    // Captured by reference and raised before use, so Text gets index 1 and Kinds, the eleventh
    // property, gets 11. The order of the calls below is therefore the order of the properties.
    std::uint32_t index = 0;
    // Creates one property of the class and gives it its type and next index. For a list it also
    // sets the order flag and an upper bound of -1.
    auto property = [&](char16_t const* name, km::Type const& type, bool many, char const* uuid) {
        km::Property p = km::AbstractMetaPackage::createProperty(name, many ? 2 : 1, false, uuid);
        p->setOwningType(m.cls);
        p->setType(type);
        if (many) {
            p->setIsOrdered(true);
            p->setUpper(-1);
        }
        km::AbstractMetaPackage::setPropertyIndex(p, ++index);
        return p;
    };
    auto primitive = [](char16_t const* name) { return km::internal::getPrimitiveTypeFromMetaRegistry(name); };
    // The UUIDs differ in their last two digits: the class ends in 80 and the properties run from
    // 81 to 8b. An added property needs one that is not yet taken.
    m.text = property(u"Text", primitive(u"String"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca481");
    m.code = property(u"Code", primitive(u"StdString"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca482");
    m.weight = property(u"Weight", primitive(u"Real"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca483");
    m.flag = property(u"Flag", primitive(u"Boolean"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca484");
    m.version = property(u"Version", primitive(u"UnlimitedNatural"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca485");
    m.count = property(u"Count", primitive(u"UInteger64"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca486");
    m.id = property(u"Id", primitive(u"UUID"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca487");
    // Context, Status and Kinds take their types from the test package; the other properties use
    // primitives looked up by name in the registry.
    m.context = property(u"Context", testmodel::meta().context, false, "1b4e28ba-2fa1-11d2-883f-0016d3cca488");
    m.status = property(u"Status", testmodel::meta().resultStatus, false, "1b4e28ba-2fa1-11d2-883f-0016d3cca489");
    m.weights = property(u"Weights", primitive(u"Real"), true, "1b4e28ba-2fa1-11d2-883f-0016d3cca48a");
    m.kinds = property(u"Kinds", testmodel::meta().valueType, true, "1b4e28ba-2fa1-11d2-883f-0016d3cca48b");
    km::MetaRegistry::getInstance()->registerTypeNames(m.cls, "testmodel::Sample", "testmodel.Sample", "");
    return m;
}

// The local static is built on the first call, and C++ guarantees that this happens once even when
// several threads call at the same time.
SampleMeta const& sampleMeta() {
    static SampleMeta const instance = buildSample();
    return instance;
}

// The accessors exist because their addresses serve as template arguments below, which a field of
// a run-time object could not do. Each returns a reference into the static instance and builds it
// on first use.
km::Class const& sampleClass() { return sampleMeta().cls; }
km::Property const& sampleText() { return sampleMeta().text; }
km::Property const& sampleCode() { return sampleMeta().code; }
km::Property const& sampleWeight() { return sampleMeta().weight; }
km::Property const& sampleFlag() { return sampleMeta().flag; }
km::Property const& sampleVersion() { return sampleMeta().version; }
km::Property const& sampleCount() { return sampleMeta().count; }
km::Property const& sampleId() { return sampleMeta().id; }
km::Property const& sampleContext() { return sampleMeta().context; }
km::Property const& sampleStatus() { return sampleMeta().status; }
km::Property const& sampleWeights() { return sampleMeta().weights; }
km::Property const& sampleKinds() { return sampleMeta().kinds; }

// The typed face of the class that buildSample describes. The C++ type in each alias has to fit
// the type given there, for example unsigned int for UnlimitedNatural and double for Real, and a
// property added in one place has to be added in the other and in the Properties list.
class Sample : public dashboard::model::HandleOf<Sample, &sampleClass> {
public:
    class Impl;
    using Text = dashboard::model::Scalar<&sampleText, std::u16string>;
    using Code = dashboard::model::Scalar<&sampleCode, std::string>;
    using Weight = dashboard::model::Scalar<&sampleWeight, double>;
    using Flag = dashboard::model::Scalar<&sampleFlag, bool>;
    using Version = dashboard::model::Scalar<&sampleVersion, unsigned int>;
    using Count = dashboard::model::Scalar<&sampleCount, unsigned long>;
    using Id = dashboard::model::Scalar<&sampleId, boost::uuids::uuid>;
    using Context = dashboard::model::Scalar<&sampleContext, metric::data::Context>;
    using Status = dashboard::model::Scalar<&sampleStatus, metric::data::ResultStatus>;
    using Weights = dashboard::model::Primitives<&sampleWeights, double>;
    using Kinds = dashboard::model::Primitives<&sampleKinds, metric::data::ValueType>;
    using Properties = dashboard::model::PropertyList<Text, Code, Weight, Flag, Version, Count, Id, Context, Status,
                                                      Weights, Kinds>;
    using Builder = dashboard::model::BuilderOf<Sample>;
    using HandleOf::HandleOf;
};

// Adds nothing to its base, but HandleOf needs a complete Impl of the declared name, and the
// hand-written file test casts to it.
class Sample::Impl : public dashboard::model::ElementImplOf<Sample, ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
};

// Can be called before every test: the registration of Sample sits in the initializer of a static,
// which runs on the first call and is skipped afterwards. The test package has to be registered
// first.
void registerClasses() {
    testmodel::registerTestClasses();
    static bool const registered = [] {
        // Registers the class with a factory for collections and one for builders. A class known
        // by name but lacking a builder is refused as NotCreatable, as the ClassWithoutBuilder
        // case below expects.
        km::MetaRegistry::getInstance()->registerType(
            Sample::metaClass(), &km::createCollection<Sample>,
            [](Model const& model) -> std::unique_ptr<ModelElement::Builder> {
                return std::make_unique<Sample::Builder>(model);
            });
        return true;
    }();
    static_cast<void>(registered);
}

// --- helpers ---------------------------------------------------------------------------

using testmodel::Node;
using testmodel::Owner;
using testsupport::consistent;
using testsupport::dump;

// The generator throws on malformed text, so a mistyped UUID fails the test instead of giving a
// wrong value.
boost::uuids::uuid uuidOf(char const* text) {
    return boost::uuids::string_generator()(text);
}

// Uses a fresh parser per call, so no state of a failed parse can reach the next one. Errors leave
// as exceptions. The target need not be empty: the text is added to what it holds.
void parse(Model const& target, std::string const& text) {
    JSONParser parser;
    parser.setTargetModel(target);
    parser.parseText(text);
}

// Dumps without indentation, which makes two results comparable as plain strings.
std::string text(Model const& model) {
    return kf::zero::io::serializeModel(model).dump();
}

Node node(Model const& model, std::u16string const& name) {
    return Node::Builder(model).set<Node::Name>(name).create();
}

// The element at the index of a sequence of nodes.
Node nth(kf::zero::ElementSequence<Node> const& nodes, std::size_t index) {
    // Goes through the list that includes proxies, so the index counts those too. An index past
    // the end throws from at() instead of reading beyond the list.
    return dashboard::model::cast<Node>(nodes.getAllValuesAndProxies().at(index));
}

// A raised "kf0:io" key with its one argument (the JSON pointer of the
// offending place, for the walk's keys).
testing::AssertionResult raisesIo(std::function<void()> const& action, std::string const& key,
                                  std::string const& argument) {
    // Expects exactly this one argument, so a test pins the reported place as well as the kind of
    // error.
    return testsupport::raises(action, "kf0:io", key, {testsupport::Argument(argument)});
}

class JsonModel : public testing::Test {
protected:
    // Registration has to be done before a test creates elements or parses class names. A derived
    // fixture that overrides SetUp has to call this one.
    void SetUp() override { registerClasses(); }
    // Made together with the fixture object, thus before SetUp, and new for each test. The const
    // applies to the handle; elements can still be added through it.
    Model const model = Model::create();
};

// --- round trips ---------------------------------------------------------------------------

// Each maker builds a model in the order its file is read back: parents
// before children, a map's entries in key order.
struct Maker {
    // Appears in the name of the generated test, so it has to be unique and made of letters,
    // digits and underscores.
    char const* name;
    std::function<void(Model const&)> build;
};

// Lets GoogleTest print the name in messages in place of the raw bytes of the struct.
void PrintTo(Maker const& maker, std::ostream* out) {
    *out << maker.name;
}

// Builds the case for containment and for references in both directions: a single child, a list of
// children, keyed entries, a node that refers to itself, and two nodes that refer to each other.
void nodeTrees(Model const& model) {
    // Created first and outside the tree, so it is element 0 of the model. The test of a failed
    // parse relies on that.
    Node const other = node(model, u"other");
    Node::Builder root(model);
    root.set<Node::Name>(u"root");
    // The child has no name, nor does the second of the children below; a nameless node has to
    // survive the round trip as well.
    root.set<Node::Child>(std::make_unique<Node::Builder>());
    auto first = std::make_unique<Node::Builder>();
    first->set<Node::Name>(u"first").add<Node::Children>(std::make_unique<Node::Builder>());
    root.add<Node::Children>(std::move(first));
    root.add<Node::Children>(std::make_unique<Node::Builder>());
    // Entries are looked up by Name, and the keys are added in alphabetical order to meet the rule
    // for makers stated above.
    for (char16_t const* key : {u"alpha", u"beta", u"gamma"}) {
        auto entry = std::make_unique<Node::Builder>();
        entry->set<Node::Name>(key);
        root.add<Node::Entries>(std::move(entry));
    }
    // Up to here there were just builders; this call creates the root with what was nested in it.
    // The references that follow need real elements on both ends.
    Node const made = root.create();
    Node const a = nth(made->get<Node::Children>(), 0);
    Node const b = nth(made->get<Node::Children>(), 1);
    made->set<Node::Favorite>(other);
    a->set<Node::Favorite>(made);
    // b lists first the referrer that the file reads last.
    b->getMutable<Node::RefBy>().push_back(made);
    // With the line before and the one for a below, the RefBy of b becomes made, other, a. In the
    // file other stands before made, so replaying Refs in file order would give a different list;
    // the order has to come from RefBy itself.
    other->getMutable<Node::Refs>().push_back(b);
    a->getMutable<Node::Refs>().push_back(other);
    a->getMutable<Node::Refs>().push_back(b);
    // Refers to itself, so the node appears in its own RefBy.
    made->getMutable<Node::Refs>().push_back(made);
    // Closes a ring, since a already refers to b. Whichever of the two is read first names a node
    // that has not been read yet.
    b->getMutable<Node::Refs>().push_back(a);
}

// Builds one element with values of several kinds in its lists. The value types share a base, so
// the file has to name the class of each value for the reader to create the right one.
void owners(Model const& model) {
    using namespace metric::data;
    Owner::Builder owner(model);
    auto parameter = [](std::u16string const& id, auto value) {
        auto builder = std::make_unique<ParameterValue::Builder>();
        builder->set<ParameterValue::ID>(id);
        // With an ordinary if, the branch would also be compiled for nullptr, for which there is
        // no builder to move. Passing nullptr thus makes a parameter with an ID and no value.
        if constexpr (!std::is_same_v<decltype(value), std::nullptr_t>) {
            builder->set<ParameterValue::Value>(std::move(value));
        }
        return builder;
    };
    auto number = std::make_unique<DoubleValue::Builder>();
    // 0.1 has no exact binary form, so the written digits have to be enough to give back the same
    // double.
    number->set<DoubleValue::Value>(0.1);
    auto words = std::make_unique<StringValue::Builder>();
    // The text covers what encoding can damage: ü and the check mark take two and three bytes in
    // UTF-8, U+1D11E is a surrogate pair in UTF-16 and four bytes in UTF-8, and the quotes and the
    // newline need escapes.
    words->set<StringValue::Value>(u"Grenzwert \u00fcber 5 \u2713 \U0001D11E \"quoted\"\n");
    auto vector = std::make_unique<DoubleVectorValue::Builder>();
    // Very small and very large magnitudes, a negative number and a fraction without a finite
    // binary form, in an order that is not sorted.
    vector->add<DoubleVectorValue::Value>({1e-300, -2.5, 1.0 / 3.0, 1e300});
    owner.add<Owner::Parameters>(parameter(u"limit", std::move(number)));
    owner.add<Owner::Parameters>(parameter(u"name", std::move(words)));
    owner.add<Owner::Parameters>(parameter(u"series", std::move(vector)));
    owner.add<Owner::Defaults>(parameter(u"empty", nullptr));
    auto meta = std::make_unique<ParameterMetaInfo::Builder>();
    meta->set<ParameterMetaInfo::ID>(u"limit").set<ParameterMetaInfo::Name>(u"Limit");
    owner.add<Owner::Names>(std::move(meta));
    // Deliberately not alphabetical: a writer or reader that sorted the list would change the
    // order to a, z and fail the round trip.
    for (char16_t const* id : {u"z", u"a"}) {
        auto dependency = std::make_unique<AlgorithmDependency::Builder>();
        dependency->set<AlgorithmDependency::ID>(id);
        owner.add<Owner::Dependencies>(std::move(dependency));
    }
    owner.create();
}

void thresholds(Model const& model) {
    using namespace metric::data::config;
    // The two ranges are separate top-level elements because classifications point at them and do
    // not contain them. They are created first so that the file lists them before their referrers.
    MetricRange const low =
        MetricRange::Builder(model).set<MetricRange::End>(0.5).set<MetricRange::IncludeStart>(true).create();
    MetricRange const high =
        MetricRange::Builder(model).set<MetricRange::Start>(0.5).set<MetricRange::End>(1.0).create();
    // Held by unique_ptr because the parent builder takes over ownership when it is moved in;
    // threshold must not be used after the last line of this function has moved it.
    auto threshold = std::make_unique<Threshold::Builder>();
    threshold->set<Threshold::MetricID>(u"coverage").set<Threshold::AppliesTo>(u"Module");
    // Each round makes a new classification that refers to one of the existing ranges, so the list
    // order is low, high.
    for (auto [category, range] : {std::pair{u"low", low}, std::pair{u"high", high}}) {
        auto classification = std::make_unique<Classification::Builder>();
        classification->set<Classification::Category>(category).set<Classification::Range>(range);
        threshold->add<Threshold::Classifications>(std::move(classification));
    }
    ThresholdConfiguration::Builder(model).add<ThresholdConfiguration::Thresholds>(std::move(threshold)).create();
}

void samples(Model const& model) {
    // A structured value, not an element: it has no UUID and is written inside the sample. Some of
    // its fields are set and the rest keep their defaults, so swapped flags would show.
    metric::data::ResultStatus status;
    status.setMetricID(u"metric");
    status.setTaskEvidenceUuid(uuidOf("0f8fad5b-d9cb-469f-a165-70867728950e"));
    status.setAvailable(true);
    status.setQueryStale(true);
    // Picks values that a careless conversion would change. Version is 4294967295, the largest
    // 32-bit value; Count is 2^64 - 1, which would be rounded if it passed through a double; and
    // -0.0 equals 0.0 in a comparison of numbers, but not in the written text. The second entry of
    // Kinds is a default ValueType, which has to keep its place in the list.
    Sample::Builder(model)
        .set<Sample::Text>(u"\u00e4\u00f6\u00fc")
        .set<Sample::Code>("de_DE")
        .set<Sample::Weight>(-0.0)
        .set<Sample::Flag>(true)
        .set<Sample::Version>(4294967295u)
        .set<Sample::Count>(18446744073709551615ul)
        .set<Sample::Id>(uuidOf("7c9e6679-7425-40de-944b-e07fc1f90ae7"))
        .set<Sample::Context>(metric::data::Context::Load)
        .set<Sample::Status>(status)
        .add<Sample::Weights>({0.25, 1e-7})
        .add<Sample::Kinds>({metric::data::ValueType::Distribution, metric::data::ValueType{}})
        .create();
    Sample::create(model);  // every value at its default
}

class RoundTrip : public JsonModel, public testing::WithParamInterface<Maker> {};

// Checks the round trip in two ways: the models have to dump alike, and writing the copy has to
// repeat the first text byte for byte.
TEST_P(RoundTrip, AModelWrittenAndReadBackIsEqual) {
    GetParam().build(model);
    // Stops early if the maker itself built a model with broken links, so that a later failure
    // points at the format.
    ASSERT_TRUE(consistent(model));
    std::string const written = text(model);
    Model const copy = Model::create();
    parse(copy, written);
    EXPECT_EQ(dump(copy), dump(model));
    EXPECT_TRUE(consistent(copy));
    EXPECT_EQ(text(copy), written);
}

// Makes one test per maker and takes its suffix from the maker's name, so a failure reads as
// RoundTrip with Owners, for example, and not with a bare number.
INSTANTIATE_TEST_SUITE_P(Models, RoundTrip,
                         testing::Values(Maker{"NodeTrees", nodeTrees}, Maker{"Owners", owners},
                                         Maker{"Thresholds", thresholds}, Maker{"Samples", samples}),
                         [](testing::TestParamInfo<Maker> const& info) { return std::string(info.param.name); });

TEST_F(JsonModel, AFileHoldsTheTopLevelElementsWithWhatTheyContain) {
    using metric::data::config::Classification;
    using metric::data::config::MetricRange;
    // The elements get fixed UUIDs where the test creates them itself, so that the expected file
    // can be written as a literal.
    MetricRange const range = MetricRange::Builder(model).set<MetricRange::End>(2.5).create(
        uuidOf("11111111-2222-4333-8444-555555555555"));
    Node::Builder root(model);
    auto entry = std::make_unique<Node::Builder>();
    entry->set<Node::Name>(u"key");
    root.set<Node::Name>(u"root").add<Node::Entries>(std::move(entry));
    Node const made = root.create(uuidOf("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));
    // A reference to the node itself is written as its UUID, so it does not lead the writer into
    // an endless descent.
    made->set<Node::Favorite>(made);
    Classification::Builder(model)
        .set<Classification::Category>(u"hoch")
        .set<Classification::Range>(range)
        .create(uuidOf("99999999-8888-4777-8666-555555555555"));
    Sample::Builder(model).set<Sample::Context>(metric::data::Context::Load).create(
        uuidOf("12345678-1234-4234-8234-123456789abc"));
    // The nested entry was given its UUID by the create call of its parent, so the test has to ask
    // for it through the entry's key.
    std::string const entryUuid = boost::uuids::to_string(made->get<Node::Entries>()[u"key"].getImpl()->getUuid());
    // Containment decides the layout: the entry is nested under the root, whereas the range, which
    // is merely referred to, stands at the top and appears in the classification as a UUID. Lists
    // without members are missing, but single values such as Flag or Count are there even at their
    // defaults.
    json const expected = json::parse(R"([
        {"class": "metric.data.config.MetricRange", "uuid": "11111111-2222-4333-8444-555555555555",
         "Start": 0.0, "End": 2.5, "IncludeStart": false, "IncludeEnd": false},
        {"class": "testmodel.Node", "uuid": "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee", "Name": "root",
         "Entries": [{"class": "testmodel.Node", "uuid": ")" + entryUuid + R"(", "Name": "key"}],
         "Favorite": "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"},
        {"class": "metric.data.config.Classification", "uuid": "99999999-8888-4777-8666-555555555555",
         "Category": "hoch", "Range": "11111111-2222-4333-8444-555555555555"},
        {"class": "testmodel.Sample", "uuid": "12345678-1234-4234-8234-123456789abc", "Text": "", "Code": "",
         "Weight": 0.0, "Flag": false, "Version": 0, "Count": 0, "Id": "00000000-0000-0000-0000-000000000000",
         "Context": "Load",
         "Status": {"MetricID": "", "TaskEvidenceUuid": "00000000-0000-0000-0000-000000000000",
                    "ArtifactUuid": "00000000-0000-0000-0000-000000000000", "Available": false,
                    "DirectStale": false, "TransitiveStale": false, "QueryStale": false,
                    "DependentMetricStale": false}}
    ])");
    // The comparison is between json values, so the order of members within an object does not
    // count, while the order of the elements does.
    EXPECT_EQ(kf::zero::io::serializeModel(model), expected);
}

TEST_F(JsonModel, AHandWrittenFileNeedsNeitherUuidsNorEveryPropertyNorBothEndsOfAnOpposite) {
    // Leaves out what a program would write: UUIDs, most properties, and the RefBy end of the
    // reference. Here b carries a UUID because a has to name it, and class need not be the first
    // member.
    parse(model, R"([
        {"class": "testmodel.Node", "Name": "b", "uuid": "22222222-2222-4222-8222-222222222222"},
        {"Refs": ["22222222-2222-4222-8222-222222222222"], "class": "testmodel.Node", "Name": "a",
         "Children": [{"class": "testmodel.Node", "Name": "child"}]},
        {"class": "testmodel.Sample", "Weight": 3, "Kinds": ["Double", ""]}
    ])");
    std::vector<ModelElement> const elements = model.getImpl()->getElements();
    // The child is counted as well and lies between a and the sample, which is why the sample is
    // read at index 3.
    ASSERT_EQ(elements.size(), 4u);
    Node const b(static_cast<Node::Impl*>(elements[0].getImpl()));
    Node const a(static_cast<Node::Impl*>(elements[1].getImpl()));
    EXPECT_EQ(b.getImpl()->getUuid(), uuidOf("22222222-2222-4222-8222-222222222222"));
    EXPECT_FALSE(a.getImpl()->getUuid().is_nil());
    EXPECT_EQ(nth(a->get<Node::Children>(), 0)->get<Node::Name>(), u"child");
    // b says nothing of its referrers in the file, so this entry can come just from the Refs of a.
    EXPECT_EQ(nth(b->get<Node::RefBy>(), 0), a);
    Sample const s(static_cast<Sample::Impl*>(elements[3].getImpl()));
    EXPECT_EQ(s->get<Sample::Weight>(), 3.0);
    // The empty string in the list is read as the default ValueType and is not dropped, so the
    // list keeps two entries.
    EXPECT_EQ(s->get<Sample::Kinds>().getValues(),
              (std::vector<metric::data::ValueType>{metric::data::ValueType::Double, metric::data::ValueType{}}));
    EXPECT_EQ(s->get<Sample::Context>(), metric::data::Context{});
    EXPECT_TRUE(consistent(model));
}

// --- bad input -----------------------------------------------------------------------------

struct BadInput {
    char const* name;
    // The whole file, in most cases built with after().
    std::string text;
    // The key of the expected message within "kf0:io", without that prefix.
    char const* key;
    // The JSON pointer to the offending place, passed as the one argument of the message.
    char const* pointer;
};

void PrintTo(BadInput const& input, std::ostream* out) {
    *out << input.name;
}

// A valid node first, so that a failure has something to undo.
std::string after(std::string const& element) {
    // The node and its child come at index 0, so the element under test has index 1 and its
    // pointers start with /1. The argument may hold several elements separated by commas; the
    // second of them is then /2.
    return R"([{"class": "testmodel.Node", "Name": "kept", "Children": [{"class": "testmodel.Node"}]}, )" + element +
           "]";
}

// The object is left open on purpose: a case closes it with "}" or first adds more members, such
// as Refs to itself.
std::string const nodeA = R"({"class": "testmodel.Node", "uuid": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa")";

// Each entry breaks one rule of the format, so key and pointer can be checked exactly. A missing
// member is reported at the place where it would stand, as /1/class for NoClass. A duplicate is
// reported at its second occurrence: of two equal UUIDs in elements 1 and 2 it is /2/uuid.
std::vector<BadInput> badInputs() {
    // A few values are chosen at a boundary. Version 4294967296 is 2^32, one more than 32 bits can
    // hold. In PointerEscapes the name a/b~c becomes a~1b~0c, since a JSON pointer writes "/" as
    // ~1 and "~" as ~0. The case ReferenceToAnotherClass names an element that stands later in the
    // file, so its class is known once that element has been read.
    return {
        {"NotAnArray", R"({"class": "testmodel.Node"})", "WrongValueKind", ""},
        {"NotAnObject", after("1"), "WrongValueKind", "/1"},
        {"NoClass", after(R"({"Name": "x"})"), "WrongValueKind", "/1/class"},
        {"UnknownClass", after(R"({"class": "testmodel.Nowhere"})"), "UnknownClass", "/1/class"},
        {"ATypeThatIsNoClass", after(R"({"class": "String"})"), "UnknownClass", "/1/class"},
        {"AbstractClass", after(R"({"class": "metric.data.MetricDynamicValue"})"), "NotCreatable", "/1/class"},
        {"ClassWithoutBuilder", after(R"({"class": "testmodel.Base"})"), "NotCreatable", "/1/class"},
        {"ChildOfAnotherClass", after(R"({"class": "testmodel.Node", "Children": [{"class": "testmodel.Owner"}]})"),
         "IncompatibleClass", "/1/Children/0/class"},
        {"UnknownProperty", after(R"({"class": "testmodel.Node", "Name": "x", "Colour": "red"})"), "UnknownProperty",
         "/1/Colour"},
        {"DerivedProperty", after(R"({"class": "testmodel.Node", "Size": 0})"), "ReadOnlyProperty", "/1/Size"},
        {"NumberForText", after(R"({"class": "testmodel.Node", "Name": 5})"), "WrongValueKind", "/1/Name"},
        {"ObjectForChildren", after(R"({"class": "testmodel.Node", "Children": {}})"), "WrongValueKind",
         "/1/Children"},
        {"NumberForReference", after(R"({"class": "testmodel.Node", "Favorite": 5})"), "WrongValueKind",
         "/1/Favorite"},
        {"TextForReal", after(R"({"class": "testmodel.Sample", "Weight": "1.5"})"), "WrongValueKind", "/1/Weight"},
        {"TextForBoolean", after(R"({"class": "testmodel.Sample", "Flag": "true"})"), "WrongValueKind", "/1/Flag"},
        {"NegativeCount", after(R"({"class": "testmodel.Sample", "Count": -1})"), "WrongValueKind", "/1/Count"},
        {"FractionalCount", after(R"({"class": "testmodel.Sample", "Count": 1.5})"), "WrongValueKind", "/1/Count"},
        {"VersionBeyond32Bits", after(R"({"class": "testmodel.Sample", "Version": 4294967296})"), "WrongValueKind",
         "/1/Version"},
        {"ValueInList", after(R"({"class": "testmodel.Sample", "Weights": [1, null]})"), "WrongValueKind",
         "/1/Weights/1"},
        {"UnknownLiteral", after(R"({"class": "testmodel.Sample", "Context": "Later"})"), "UnknownLiteral",
         "/1/Context"},
        {"UnknownStatusField", after(R"({"class": "testmodel.Sample", "Status": {"Stale": true}})"),
         "UnknownProperty", "/1/Status/Stale"},
        {"WrongStatusField", after(R"({"class": "testmodel.Sample", "Status": {"Available": 1}})"), "WrongValueKind",
         "/1/Status/Available"},
        {"BadUuid", after(R"({"class": "testmodel.Node", "uuid": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaa"})"),
         "InvalidUUID", "/1/uuid"},
        {"BracedUuid", after(R"({"class": "testmodel.Node", "uuid": "{aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaa}"})"),
         "InvalidUUID", "/1/uuid"},
        {"NilUuid", after(R"({"class": "testmodel.Node", "uuid": "00000000-0000-0000-0000-000000000000"})"),
         "InvalidUUID", "/1/uuid"},
        {"BadUuidValue", after(R"({"class": "testmodel.Sample", "Id": "x"})"), "InvalidUUID", "/1/Id"},
        {"BadReferenceUuid", after(R"({"class": "testmodel.Node", "Refs": ["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaz"]})"),
         "InvalidUUID", "/1/Refs/0"},
        {"DuplicateUuid", after(nodeA + "}, " + nodeA + "}"), "DuplicateUUID", "/2/uuid"},
        {"DuplicateUuidOfAChild", after(nodeA + R"(, "Child": )" + nodeA + "}}"), "DuplicateUUID", "/1/Child/uuid"},
        {"DuplicateKey",
         after(R"({"class": "testmodel.Node", "Entries": [{"class": "testmodel.Node", "Name": "k"},
                                                         {"class": "testmodel.Node", "Name": "k"}]})"),
         "DuplicateKey", "/1/Entries/1"},
        {"DuplicateParameterId",
         after(R"({"class": "testmodel.Owner", "Parameters": [{"class": "metric.data.ParameterValue", "ID": "p"},
                                                             {"class": "metric.data.ParameterValue", "ID": "p"}]})"),
         "DuplicateKey", "/1/Parameters/1"},
        {"DuplicateReference",
         after(nodeA + R"(, "Refs": ["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"]})"),
         "DuplicateReference", "/1/Refs/1"},
        {"ReferenceToNothing",
         after(R"({"class": "testmodel.Node", "Favorite": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"})"),
         "UnresolvedReference", "/1/Favorite"},
        {"ReferenceInListToNothing",
         after(nodeA + R"(, "Refs": ["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"]})"),
         "UnresolvedReference", "/1/Refs/1"},
        {"ReferenceToAnotherClass",
         after(R"({"class": "testmodel.Node", "Favorite": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"},
                  {"class": "testmodel.Owner", "uuid": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"})"),
         "IncompatibleClass", "/1/Favorite"},
        {"PointerEscapes", after(R"({"class": "testmodel.Node", "a/b~c": 1})"), "UnknownProperty", "/1/a~1b~0c"},
    };
}

class BadFile : public JsonModel, public testing::WithParamInterface<BadInput> {};

// For most cases a node with a child precedes the bad element, so a size of 0 means that they were
// undone or not created at all.
TEST_P(BadFile, FailsAsAWholeAndLeavesTheModelEmpty) {
    EXPECT_TRUE(raisesIo([&] { parse(model, GetParam().text); }, GetParam().key, GetParam().pointer));
    EXPECT_EQ(model.getImpl()->size(), 0u);
    EXPECT_TRUE(consistent(model));
}

// Generates one test per entry, named after it. Two entries with the same name would clash.
INSTANTIATE_TEST_SUITE_P(Cases, BadFile, testing::ValuesIn(badInputs()),
                         [](testing::TestParamInfo<BadInput> const& info) { return std::string(info.param.name); });

TEST_F(JsonModel, TextThatIsNotJsonFailsWithTheParsersMessage) {
    // In turn: no text at all, an array left open, a comma before a closing brace, a second value
    // after the document, and a byte that cannot occur in UTF-8.
    for (std::string const bad : {"", "[", R"([{"class": "testmodel.Node",}])", "[1] 2", "[\"\xff\"]"}) {
        // raisesIo would need the exact argument, which depends on the wording of the JSON
        // library, so this checks the id of the message alone.
        try {
            parse(model, bad);
            // Records the failure and goes on, so the remaining texts are still tried.
            ADD_FAILURE() << "parsed " << bad;
        } catch (foundation::core::except::IMsgIDException const& e) {
            EXPECT_EQ(e.GetID(), "kf0:io:InvalidJSON") << bad;
        }
    }
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

TEST_F(JsonModel, NestingDeeperThanTheLimitIsRefusedBeforeItIsBuilt) {
    std::string const limit = std::to_string(JSONParser::maxDepth);
    std::string chain;
    // Opens maxDepth nodes, each with one more inside. With the innermost node and the enclosing
    // array this makes maxDepth + 2 levels, which is past the limit.
    for (int i = 0; i < JSONParser::maxDepth; ++i) {
        chain += R"({"class": "testmodel.Node", "Child": )";
    }
    chain += R"({"class": "testmodel.Node"})" + std::string(JSONParser::maxDepth, '}');
    EXPECT_TRUE(raisesIo([&] { parse(model, "[" + chain + "]"); }, "NestingTooDeep", limit));
    // A million open brackets would exhaust the stack of a recursive parser or builder, so the
    // depth has to be checked while reading and not on a finished tree.
    std::size_t const brackets = 1000000;
    EXPECT_TRUE(raisesIo([&] { parse(model, std::string(brackets, '[') + std::string(brackets, ']')); },
                         "NestingTooDeep", limit));
    EXPECT_EQ(model.getImpl()->size(), 0u);
    // Just within the limit: a chain of nodes as deep as the format allows.
    std::string within = "[";
    // The enclosing array takes up one level. If maxDepth were 5, levels would be 4: the loop
    // opens three nodes, the innermost is the fourth, three braces close the outer ones, and the
    // array is the fifth level.
    int const levels = JSONParser::maxDepth - 1;
    for (int i = 1; i < levels; ++i) {
        within += R"({"class": "testmodel.Node", "Child": )";
    }
    within += R"({"class": "testmodel.Node"})" + std::string(levels - 1, '}') + "]";
    parse(model, within);
    // One element per level, since each node but the last holds a single child.
    EXPECT_EQ(model.getImpl()->size(), std::size_t(levels));
    EXPECT_TRUE(consistent(model));
    Model const copy = Model::create();
    // The writer has to accept the same depth as the parser, so the deepest model that can be read
    // can also be written and read again.
    parse(copy, text(model));
    EXPECT_EQ(dump(copy), dump(model));
}

TEST_F(JsonModel, AModelNestedBeyondTheLimitIsNotWritten) {
    Node top = node(model, u"top");
    // Each round creates a node at the top level and then moves it under the current one, and top
    // steps down to it. This gives maxDepth + 1 nodes in a chain, which is too deep for a file.
    for (int i = 0; i < JSONParser::maxDepth; ++i) {
        Node const child = Node::create(model);
        top->set<Node::Child>(child);
        top = child;
    }
    // The writer raises the same key as the parser, with the limit as its argument, so a model
    // like this does not turn into a file that could not be read back.
    EXPECT_TRUE(raisesIo([&] { text(model); }, "NestingTooDeep", std::to_string(JSONParser::maxDepth)));
}

TEST_F(JsonModel, AFailedParseLeavesAFilledModelAsItWas) {
    nodeTrees(model);
    std::string const before = dump(model);
    // The first element is the node called other in nodeTrees. The node a refers to it through
    // Refs, so referrers below is 1.
    Node const kept = dashboard::model::cast<Node>(model.getImpl()->getElements()[0]);
    std::string const uuid = boost::uuids::to_string(kept.getImpl()->getUuid());
    std::size_t const referrers = kept->get<Node::RefBy>().size();
    // Refers into the model, then fails on a later reference.
    EXPECT_TRUE(raisesIo(
        [&] {
            // The first node's references resolve to the kept node, and the second node then
            // fails. Undoing the parse therefore has to take the new referrer out of an element
            // that existed before, and not just remove the new elements.
            parse(model, R"([{"class": "testmodel.Node", "Refs": [")" + uuid + R"("], "Favorite": ")" + uuid +
                             R"("}, {"class": "testmodel.Node", "Favorite": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"}])");
        },
        "UnresolvedReference", "/1/Favorite"));
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(model));
    // A file that refers into the model is read when it is sound.
    parse(model, R"([{"class": "testmodel.Node", "Name": "new", "Refs": [")" + uuid + R"("]}])");
    // Goes from 1 to 2: the new node was entered in the opposite list of an element that was
    // already in the model.
    EXPECT_EQ(kept->get<Node::RefBy>().size(), referrers + 1);
    EXPECT_TRUE(consistent(model));
}

TEST_F(JsonModel, AParseIsOneTransactionThatAListenerCanRefuse) {
    testsupport::RecordingListener journal(model);
    parse(model, after(R"({"class": "testmodel.Node"})"));
    // The text holds three nodes: the one that after() puts first, its child, and the one given
    // here.
    EXPECT_EQ(journal.count(ModelEvent::ElementCreated), 3);
    // The begin comes before and the commit after the other events, so a listener sees the parse
    // as one unit.
    EXPECT_EQ(journal.kinds().front(), ModelEvent::TransactionBegun);
    EXPECT_EQ(journal.kinds().back(), ModelEvent::TransactionCommitted);
    Model const other = Model::create();
    // The 3 matches the three creations counted above, so the refusal comes with the last element,
    // when there is already something to undo.
    testsupport::ThrowingListener refusing(other, ModelEvent::ElementCreated, 3);
    // The listener's own exception has to come through the parser unchanged, and not wrapped in a
    // message of the format.
    EXPECT_THROW(parse(other, after(R"({"class": "testmodel.Node"})")), testsupport::InjectedFailure);
    EXPECT_EQ(other.getImpl()->size(), 0u);
}

// --- files ---------------------------------------------------------------------------------

class JsonFile : public JsonModel {
protected:
    // The process id keeps test programs that run at the same time apart. Within one process the
    // tests share this path one after another, which works because TearDown removes the folder.
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("kf0_json_test_" + std::to_string(::getpid()));
    // Overrides the base version, so it has to call it; otherwise the classes would not be
    // registered.
    void SetUp() override {
        JsonModel::SetUp();
        std::filesystem::create_directories(folder);
    }
    // GoogleTest runs this even after a failed check, so the large file of the refusal test does
    // not stay behind.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The path goes to the parser as UTF-16, and a failure is left to the caller as an exception.
    void parseFile(std::filesystem::path const& file) {
        JSONParser parser;
        parser.setTargetModel(model);
        parser.parseFile(file.u16string(), kf::zero::io::UpdateModelURI::No);
    }
};

TEST_F(JsonFile, AFileIsReadThroughItsUtf16Path) {
    std::filesystem::path const file = folder / u"Konfiguration \u00e4.json";
    Model const source = Model::create();
    owners(source);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream(file) << text(source);
    parseFile(file);
    EXPECT_EQ(dump(model), dump(source));
}

TEST_F(JsonFile, AMissingOrOversizedFileIsRefused) {
    std::filesystem::path const missing = folder / "missing.json";
    EXPECT_TRUE(raisesIo([&] { parseFile(missing); }, "CannotReadFile", missing.string()));
    // Opening a directory can succeed on some platforms while reading from it fails, so this case
    // is checked apart from the missing file.
    EXPECT_TRUE(raisesIo([&] { parseFile(folder); }, "CannotReadFile", folder.string()));
    std::filesystem::path const large = folder / "large.json";
    std::ofstream(large) << "[]";
    std::filesystem::resize_file(large, JSONParser::maxFileSize + 1);  // sparse: nothing is written
    // The size limit has to be applied before the contents are parsed: the file is now "[]"
    // followed by zero bytes, which would otherwise be reported as invalid JSON. The argument is
    // the limit, not the size of the file.
    EXPECT_TRUE(raisesIo([&] { parseFile(large); }, "FileTooLarge", std::to_string(JSONParser::maxFileSize)));
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

TEST_F(JsonModel, AParserWithoutATargetModelRefuses) {
    JSONParser parser;
    // The text is valid and creates nothing, so the absent target is the sole reason to refuse.
    // The key belongs to "kf0:messages" and not to "kf0:io".
    EXPECT_TRUE(testsupport::raises([&] { parser.parseText("[]"); }, "kf0:messages", "CannotCreateWithoutModel"));
}

// --- writing values ------------------------------------------------------------------------

TEST_F(JsonModel, AValueThatJsonCannotHoldIsNotWritten) {
    // Neither value has a form in JSON. nlohmann would write null, which the parser does not
    // accept as a number, as the ValueInList case shows.
    for (double const bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Model const m = Model::create();
        metric::data::DoubleValue::Builder(m).set<metric::data::DoubleValue::Value>(bad).create();
        // The argument is the qualified name of the property, because the writer has no position
        // in a file to point at.
        EXPECT_TRUE(testsupport::raises([&] { text(m); }, "kf0:io", "CannotWriteValue",
                                        {testsupport::Argument(std::string("metric.data.DoubleValue.Value"))}));
    }
}

TEST_F(JsonModel, ThePropertySerializerWritesAPropertyAsInItsElement) {
    owners(model);
    Owner const owner = dashboard::model::cast<Owner>(model.getImpl()->getElements()[0]);
    auto serialize = [&](km::Property const& property) {
        // Reads the value through the reflective interface, as a caller that knows just the
        // property would, and not through the typed accessor.
        return dqx::customSerializeProperty(property, owner.getImpl()->getPropertyValue(property, Tag::PUBLIC_ACCESS));
    };
    // Serves as the expected result: a property written alone has to look just as it does inside
    // its element.
    json const element = kf::zero::io::serializeElement(owner);
    EXPECT_EQ(serialize(testmodel::ownerParameters()), element["Parameters"]);
    EXPECT_EQ(serialize(testmodel::ownerParameters()).size(), 3u);
    EXPECT_EQ(serialize(testmodel::ownerDependencies()), element["Dependencies"]);
    EXPECT_EQ(serialize(testmodel::ownerNames())[0]["ID"], "limit");
    Owner const empty = Owner::create(model);
    // An empty list gives an empty array when asked for by itself, whereas a written element
    // leaves such a list out.
    EXPECT_EQ(dqx::customSerializeProperty(
                  testmodel::ownerParameters(),
                  empty.getImpl()->getPropertyValue(testmodel::ownerParameters(), Tag::PUBLIC_ACCESS)),
              json::array());
    Node const a = node(model, u"a");
    a->set<Node::Favorite>(a);
    // Pushing to Refs also fills the opposite list, which is why RefBy is expected to hold the
    // same UUID below.
    a->getMutable<Node::Refs>().push_back(a);
    std::string const uuid = boost::uuids::to_string(a.getImpl()->getUuid());
    EXPECT_EQ(dqx::customSerializeProperty(testmodel::nodeFavorite(),
                                           a.getImpl()->getPropertyValue(testmodel::nodeFavorite(), Tag::PUBLIC_ACCESS)),
              uuid);
    EXPECT_EQ(dqx::customSerializeProperty(testmodel::nodeRefBy(),
                                           a.getImpl()->getPropertyValue(testmodel::nodeRefBy(), Tag::PUBLIC_ACCESS)),
              json::array({uuid}));
    // Size is refused on reading as a read-only property, but the property serializer can still
    // write it.
    EXPECT_EQ(dqx::customSerializeProperty(testmodel::nodeSize(),
                                           a.getImpl()->getPropertyValue(testmodel::nodeSize(), Tag::PUBLIC_ACCESS)),
              0);
}

TEST_F(JsonModel, SeveralThreadsSerializeOneModelAtOnceWithoutChangingIt) {
    nodeTrees(model);
    owners(model);
    // Both the state and the text are taken before the threads start, as the measure for what they
    // produce.
    std::string const state = dump(model);
    std::string const expected = text(model);
    std::vector<std::string> written(8);
    std::vector<std::thread> threads;
    for (std::string& result : written) {
        // Captures the string in the vector by reference. Each thread writes to its own string and
        // the vector no longer changes its size, so the threads share nothing but the model that
        // they read.
        threads.emplace_back([&] { result = text(model); });
    }
    for (std::thread& thread : threads) {
        // Has to come before the results are compared, since join is what orders a thread's write
        // before the read here.
        thread.join();
    }
    for (std::string const& result : written) {
        EXPECT_EQ(result, expected);
    }
    // Shows that writing is a pure read: an element or reference that was altered along the way
    // would change the dump.
    EXPECT_EQ(dump(model), state);
}

// --- removing a model's contents -----------------------------------------------------------

TEST_F(JsonModel, DestroyingAllContentsEmptiesTheModelOrNothing) {
    nodeTrees(model);
    owners(model);
    // These handles are kept so that the elements can still be examined after the model has let go
    // of them.
    std::vector<ModelElement> const before = model.getImpl()->getElements();
    std::string const state = dump(model);
    {
        // Lets several removals happen before it refuses, so there is something to bring back. The
        // block ends its life before the second attempt, which has to succeed.
        testsupport::ThrowingListener refusing(model, ModelEvent::ElementDestroyed, 5);
        EXPECT_THROW(model.getImpl()->destroyAllContents(), testsupport::InjectedFailure);
    }
    // The elements already removed have to return with their values, containers and references,
    // since the dump covers more than their number.
    EXPECT_EQ(dump(model), state);
    EXPECT_TRUE(consistent(model));
    model.getImpl()->destroyAllContents();
    EXPECT_EQ(model.getImpl()->size(), 0u);
    // The model itself stays usable; just its contents are gone.
    EXPECT_TRUE(model);
    for (ModelElement const& element : before) {
        EXPECT_TRUE(testsupport::deadAndUncontained(element));
    }
    // An emptied model can be filled again: the text brings a node, its child and a third node.
    parse(model, after(R"({"class": "testmodel.Node"})"));
    EXPECT_EQ(model.getImpl()->size(), 3u);
}

}  // namespace
