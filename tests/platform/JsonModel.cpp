/*
 * Supplies models and helpers for checks on reading and writing models as JSON. It defines the
 * metaclass testmodel.Sample at run time, with single and many-valued properties, and hands out
 * its parts through accessors that share one lazily built instance. parse fills a model from text,
 * and text turns a model back into a string. nodeTrees and owners fill a given model through
 * nested builders, the first with containment and cross references, the second with parameters
 * whose values are hard to write as text.
 */
#include "JsonModel.hpp"

#include <memory>
#include <type_traits>
#include <utility>

#include <kf0/MetaRegistry.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Messages.hpp"
#include "Registration.hpp"
#include "TestModel.hpp"
#include "model/data/SingleValues.hpp"

namespace jsontest {

namespace {

namespace km = kf::zero::meta;

struct SampleMeta {
    km::Class cls;
    km::Property text, code, weight, flag, version, count, id, context, status, weights, kinds;
};

SampleMeta buildSample() {
    testmodel::meta();  // the test package, with the registry thawed
    SampleMeta m;
    m.cls = km::AbstractMetaPackage::createClass(u"Sample", "testmodel.Sample", false,
                                                 "1b4e28ba-2fa1-11d2-883f-0016d3cca480");
    m.cls->setOwningPackage(testmodel::meta().package);
    m.cls->setSuperclass(ModelElement::metaClass());
    // The index is raised before use, so Text gets 1 and Kinds, the eleventh, gets 11. The numbers
    // follow the order of the calls below: a property inserted in the middle shifts the ones after
    // it.
    std::uint32_t index = 0;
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
    m.text = property(u"Text", primitive(u"String"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca481");
    m.code = property(u"Code", primitive(u"StdString"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca482");
    m.weight = property(u"Weight", primitive(u"Real"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca483");
    m.flag = property(u"Flag", primitive(u"Boolean"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca484");
    m.version = property(u"Version", primitive(u"UnlimitedNatural"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca485");
    m.count = property(u"Count", primitive(u"UInteger64"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca486");
    m.id = property(u"Id", primitive(u"UUID"), false, "1b4e28ba-2fa1-11d2-883f-0016d3cca487");
    m.context = property(u"Context", testmodel::meta().context, false, "1b4e28ba-2fa1-11d2-883f-0016d3cca488");
    m.status = property(u"Status", testmodel::meta().resultStatus, false, "1b4e28ba-2fa1-11d2-883f-0016d3cca489");
    m.weights = property(u"Weights", primitive(u"Real"), true, "1b4e28ba-2fa1-11d2-883f-0016d3cca48a");
    m.kinds = property(u"Kinds", testmodel::meta().valueType, true, "1b4e28ba-2fa1-11d2-883f-0016d3cca48b");
    km::MetaRegistry::getInstance()->registerTypeNames(m.cls, "testmodel::Sample", "testmodel.Sample", "");
    return m;
}

SampleMeta const& sampleMeta() {
    // Built on first use and only once, even under concurrent calls; a second run would create and
    // register the class again. The instance lives until the program ends, so the accessors can
    // return references into it.
    static SampleMeta const instance = buildSample();
    return instance;
}

}  // namespace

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

void registerClasses() {
    testmodel::registerTestClasses();
    // The initialiser of the static registers Sample once, however often registerClasses is
    // called; registerTestClasses is called each time.
    static bool const registered = [] {
        testmodel::registerClass<Sample>();
        return true;
    }();
    static_cast<void>(registered);
}

void parse(Model const& target, std::string const& text) {
    JSONParser parser;
    // The target has to be set before parseText, which reads into it. The parser is local, so each
    // call starts with a fresh one.
    parser.setTargetModel(target);
    parser.parseText(text);
}

std::string text(Model const& model) {
    return kf::zero::io::serializeModel(model).dump();
}

Node nth(kf::zero::ElementSequence<Node> const& nodes, std::size_t index) {
    return dashboard::model::cast<Node>(nodes.getAllValuesAndProxies().at(index));
}

testing::AssertionResult raisesIo(std::function<void()> const& action, std::string const& key,
                                  std::string const& argument) {
    return testsupport::raises(action, "kf0:io", key, {testsupport::Argument(argument)});
}

// Puts the element second in an array, behind a Node that has a child, so a fault in it is met
// when other elements have already been read. The text goes in as it is, without quoting: passing
// 5 makes the array end in 5.
std::string after(std::string const& element) {
    return R"([{"class": "testmodel.Node", "Name": "kept", "Children": [{"class": "testmodel.Node"}]}, )" + element +
           "]";
}

void nodeTrees(Model const& model) {
    Node const other = testmodel::node(model, u"other");
    Node::Builder root(model);
    root.set<Node::Name>(u"root");
    root.set<Node::Child>(std::make_unique<Node::Builder>());
    auto first = std::make_unique<Node::Builder>();
    first->set<Node::Name>(u"first").add<Node::Children>(std::make_unique<Node::Builder>());
    root.add<Node::Children>(std::move(first));
    root.add<Node::Children>(std::make_unique<Node::Builder>());
    for (char16_t const* key : {u"alpha", u"beta", u"gamma"}) {
        auto entry = std::make_unique<Node::Builder>();
        entry->set<Node::Name>(key);
        root.add<Node::Entries>(std::move(entry));
    }
    // One create makes the whole tree. The references below need finished elements, so they can be
    // set only after it.
    Node const made = root.create();
    Node const a = nth(made->get<Node::Children>(), 0);
    Node const b = nth(made->get<Node::Children>(), 1);
    made->set<Node::Favorite>(other);
    a->set<Node::Favorite>(made);
    // b lists first the referrer that the file reads last.
    b->getMutable<Node::RefBy>().push_back(made);
    // other stands outside the tree of made and points into it, while a points back out to it, so
    // references cross in both directions.
    other->getMutable<Node::Refs>().push_back(b);
    a->getMutable<Node::Refs>().push_back(other);
    a->getMutable<Node::Refs>().push_back(b);
    // made refers to itself here, and the next line closes a ring: a already refers to b, and b
    // now refers to a.
    made->getMutable<Node::Refs>().push_back(made);
    b->getMutable<Node::Refs>().push_back(a);
}

void owners(Model const& model) {
    using namespace metric::data;
    Owner::Builder owner(model);
    auto parameter = [](std::u16string const& id, auto value) {
        auto builder = std::make_unique<ParameterValue::Builder>();
        builder->set<ParameterValue::ID>(id);
        // Passing nullptr gives a parameter without a value, as for the one called empty below.
        // The choice falls at compile time, so the set call is left out for that type.
        if constexpr (!std::is_same_v<decltype(value), std::nullptr_t>) {
            builder->set<ParameterValue::Value>(std::move(value));
        }
        return builder;
    };
    auto number = std::make_unique<DoubleValue::Builder>();
    number->set<DoubleValue::Value>(0.1);
    auto words = std::make_unique<StringValue::Builder>();
    // Mixes what a text format has to escape or encode: quotes, a newline, characters outside
    // ASCII, and U+1D11E, which takes two UTF-16 units.
    words->set<StringValue::Value>(u"Grenzwert \u00fcber 5 \u2713 \U0001D11E \"quoted\"\n");
    auto vector = std::make_unique<DoubleVectorValue::Builder>();
    // These show a loss of digits or range: 1.0 / 3.0 written as 0.333 would not come back equal,
    // and 1e-300 and 1e300 lie far outside the range of a float.
    vector->add<DoubleVectorValue::Value>({1e-300, -2.5, 1.0 / 3.0, 1e300});
    owner.add<Owner::Parameters>(parameter(u"limit", std::move(number)));
    owner.add<Owner::Parameters>(parameter(u"name", std::move(words)));
    owner.add<Owner::Parameters>(parameter(u"series", std::move(vector)));
    owner.add<Owner::Defaults>(parameter(u"empty", nullptr));
    auto meta = std::make_unique<ParameterMetaInfo::Builder>();
    meta->set<ParameterMetaInfo::ID>(u"limit").set<ParameterMetaInfo::Name>(u"Limit");
    owner.add<Owner::Names>(std::move(meta));
    // Added as z, then a, so sorting by ID anywhere on the way would change the order.
    for (char16_t const* id : {u"z", u"a"}) {
        auto dependency = std::make_unique<AlgorithmDependency::Builder>();
        dependency->set<AlgorithmDependency::ID>(id);
        owner.add<Owner::Dependencies>(std::move(dependency));
    }
    // The returned handle is dropped; the elements remain, held by the model.
    owner.create();
}

}  // namespace jsontest

DASHBOARD_ELEMENT_INSTANCES(, jsontest::Sample, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, jsontest::Sample);
