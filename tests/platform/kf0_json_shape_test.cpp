// The JSON model format: references to proxies written and read back, and
// the shape of a file.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <kf0/io/JSONSerializer.hpp>

#include "Consistency.hpp"
#include "JsonModel.hpp"
#include "Uuids.hpp"
#include "TestModel.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/Result.hpp"

namespace {

using namespace jsontest;
using json = nlohmann::json;
using testsupport::consistent;
using testsupport::uuidOf;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

// --- proxies ---------------------------------------------------------------------------------

// What every reference of the model's loaded elements names, in creation
// order: a loaded element by its UUID, a proxy by its class and proxy id.
std::string referencesOf(Model const& model) {
    // Turns one target into text that can be compared across models. A loaded element keeps its
    // UUID through a round trip, while a proxy is told apart by its qualified class name and the
    // parts of its id.
    auto named = [](ModelElement const& target) {
        ModelElement::Impl const& impl = *target.getImpl();
        if (!impl.isProxy()) {
            return boost::uuids::to_string(impl.getUuid());
        }
        kf::zero::ProxyId const id = *impl.getProxyId();
        std::u16string text = impl.getMetaClass()->getQualifiedName() + u" " + id.first + u"/" + id.second;
        // Present when the proxy stands for an element of a different model, as with the ended
        // model in the test below; a proxy of the same model leaves it empty.
        if (id.otherModel) {
            text += u"@" + *id.otherModel;
        }
        // Copies UTF-16 units one by one into chars, which keeps the text intact for ASCII names
        // and ids such as those used here.
        return "proxy " + std::string(text.begin(), text.end());
    };
    std::string result;
    for (ModelElement const& element : model.getImpl()->getElements()) {
        ModelElement::Impl const& impl = *element.getImpl();
        // Proxies are targets here, not sources: they are not written as elements, so the copy
        // need not list them in the same places.
        if (impl.isProxy()) {
            continue;
        }
        result += boost::uuids::to_string(impl.getUuid()) + ":";
        // Property indexes start at 1, and the loop ends at the first index for which the returned
        // handle is empty.
        for (std::uint32_t index = 1; kf::zero::meta::Property const property = impl.getPropertyByIndex(index);
             ++index) {
            // Contained elements are left out because they are written in place and not as
            // references. The dynamic_cast yields null for a type that is not a class, which drops
            // numbers, texts and enumerations too.
            if (property->getIsComposite() ||
                !dynamic_cast<kf::zero::meta::Class::Impl const*>(property->getType().getImpl())) {
                continue;
            }
            kf::zero::Value const value = impl.getPropertyValue(property, Tag::IN_MEMORY_ONLY);
            // A reference to several elements comes as a collection. The listing has to include
            // proxies, since they are what the test is about.
            if (auto* collection = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(value))) {
                for (ModelElement const& target : collection->getAllValuesAndProxies()) {
                    result.append(" ").append(named(target));
                }
            } else if (value.payload && static_cast<ModelElement const*>(value.payload)->getImpl()) {
                result.append(" ").append(named(*static_cast<ModelElement const*>(value.payload)));
            }
            // Ends the property even when it names no target, so that a reference that moved to
            // another property changes the text.
            result += ";";
        }
        result += "\n";
    }
    return result;
}

TEST_F(JsonModel, AReferenceToAProxyIsWrittenAsWhatItStandsForAndReadsBackSo) {
    using metric::data::ArtifactReference;
    using metric::data::Result;
    using Impl = ModelElement::Impl;
    Result const kept = Result::Builder(model).set<Result::MetricID>(u"kept").create();
    ArtifactReference const a = ArtifactReference::Builder(model).set<ArtifactReference::Name>(u"a").create();
    // Declared outside the block because the id has to be read while the element's model still
    // exists but is compared after that model has ended.
    json goneId;
    {
        // Both ends of the pair in a model that ends: what stays holds proxies.
        Model ending = Model::create();
        Result const gone = Result::Builder(ending).create();
        ArtifactReference const away = ArtifactReference::Builder(ending).create();
        // The calls come in pairs, one for each end of the link between the two models, so that
        // both lists hold the other element before the model ends.
        Impl::_basicAdd(gone->getArtifactsMutable(), a);
        Impl::_basicAdd(a->getResultsMutable(), gone);
        Impl::_basicAdd(kept->getArtifactsMutable(), away);
        Impl::_basicAdd(away->getResultsMutable(), kept);
        kf::zero::ProxyId const id = gone.getImpl()->getPersistentProxyId(false);
        // The id has three parts here, the last of them naming the other model. The first
        // push_back turns the null json value into an array.
        for (std::u16string const& part : {id.first, id.second, *id.otherModel}) {
            goneId.push_back(std::string(part.begin(), part.end()));
        }
        // Gives up the handle to the second model. The asserts further down check that the links
        // from this model into it have become proxies.
        ending = Model();
    }
    // Added after the proxy, so the list holds a proxy in front and a loaded element behind it.
    kept->getArtifactsMutable().push_back(a);
    // Proxies of this model's own elements, one not loaded, in a plain
    // reference and in the middle of an opposite list.
    Node const n = testmodel::node(model, u"n");
    Node const elsewhere = testmodel::makeProxy<Node>(model, {u"testmodel.Node", u"elsewhere"});
    n->set<Node::Favorite>(elsewhere);
    Node const m = testmodel::node(model, u"m");
    n->getMutable<Node::Refs>().push_back(m);
    // Both ends are not entered here: the element is not loaded, so there is no list on its side
    // to fill. The order of Refs becomes m, elsewhere, n.
    Impl::_basicAdd(n->getMutable<Node::Refs>(), elsewhere);
    n->getMutable<Node::Refs>().push_back(n);
    ASSERT_TRUE(consistent(model));
    // These two asserts guard the premise: if the links had not turned into proxies, the
    // comparisons below would pass without testing one.
    ASSERT_TRUE(a->getResults().getAllValuesAndProxies().front().getImpl()->isProxy());
    ASSERT_TRUE(kept->getArtifacts().getAllValuesAndProxies().front().getImpl()->isProxy());

    std::string const written = text(model);
    json const document = json::parse(written);
    EXPECT_EQ(document.size(), 4u);  // kept, a, n, m: no proxy among the elements
    // A loaded target would be a plain UUID string; a proxy is an object with its class and id.
    // The id has three strings here, and two in the Favorite below, whose target belongs to this
    // model.
    EXPECT_EQ(document[1]["Results"][0], json({{"class", "metric.data.Result"}, {"proxy", goneId}}));
    EXPECT_EQ(document[2]["Favorite"],
              json::parse(R"({"class": "testmodel.Node", "proxy": ["testmodel.Node", "elsewhere"]})"));
    Model const copy = Model::create();
    parse(copy, written);
    // Compares what the references stand for, in list order, so a proxy read back in the wrong
    // place or as the wrong class would show.
    EXPECT_EQ(referencesOf(copy), referencesOf(model));
    EXPECT_EQ(text(copy), written);
    EXPECT_TRUE(consistent(copy));
}

// What a node holds in one containment, as the proxy ids of its proxies and
// the names of its loaded children, in the containment's order.
std::vector<std::string> heldBy(Node const& node, kf::zero::meta::Property const& property) {
    std::vector<std::string> result;
    auto describe = [&](ModelElement const& held) {
        ModelElement::Impl const& impl = *held.getImpl();
        std::u16string text;
        if (impl.isProxy()) {
            kf::zero::ProxyId const id = *impl.getProxyId();
            text = u"proxy " + impl.getMetaClass()->getQualifiedName() + u" " + id.first + u"/" + id.second +
                   (id.otherModel ? u"@" + *id.otherModel : u"");
        } else {
            text = static_cast<Node::Impl const&>(impl).get<Node::Name>();
        }
        result.emplace_back(text.begin(), text.end());
    };
    kf::zero::Value const value = node.getImpl()->getPropertyValue(property, Tag::IN_MEMORY_ONLY);
    if (auto* collection = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(value))) {
        for (ModelElement const& held : collection->getAllValuesAndProxies()) {
            describe(held);
        }
    } else if (value.payload && static_cast<ModelElement const*>(value.payload)->getImpl()) {
        describe(*static_cast<ModelElement const*>(value.payload));
    }
    return result;
}

// One containment shape that holds a proxy: the member it is written under.
struct ContainedProxy {
    char const* member;
    kf::zero::meta::Property const& (*property)();
    void (*place)(Node const&, Node const& proxy);
};

ContainedProxy const containedProxies[] = {
    {"Child", testmodel::nodeChild, [](Node const& n, Node const& proxy) { n->set<Node::Child>(proxy); }},
    {"Children", testmodel::nodeChildren,
     [](Node const& n, Node const& proxy) {
         n->getMutable<Node::Children>().push_back(testmodel::node(n.getImpl()->getModel(), u"before"));
         n->getMutable<Node::Children>().push_back(proxy);
         n->getMutable<Node::Children>().push_back(testmodel::node(n.getImpl()->getModel(), u"after"));
     }},
    {"Entries", testmodel::nodeEntries,
     [](Node const& n, Node const& proxy) {
         n->getMutable<Node::Entries>().insert(testmodel::node(n.getImpl()->getModel(), u"key"),
                                               kf::zero::CollisionResolution::Fail);
         n->getMutable<Node::Entries>().insert(proxy, kf::zero::CollisionResolution::Fail);
     }},
    {"Entries", testmodel::nodeEntries,
     [](Node const& n, Node const& proxy) {
         n->getMutable<Node::Entries>().insert(proxy, kf::zero::CollisionResolution::Fail);  // nothing else
     }},
};

// A proxy held through a containment (a single child, a list, a keyed map)
// is written as what it stands for, as a reference to one is, and reads back
// as a proxy of the same id in the same place.
TEST_F(JsonModel, AContainedProxyIsWrittenAsWhatItStandsForAndReadsBackSo) {
    for (ContainedProxy const& shape : containedProxies) {
        SCOPED_TRACE(std::string(shape.member) + " " + std::to_string(&shape - containedProxies));
        for (kf::zero::ProxyId const& id : {kf::zero::ProxyId(u"testmodel.Node", u"away"),
                                            kf::zero::ProxyId(u"testmodel.Node", u"far", std::u16string(u"other"))}) {
            Model const source = Model::create();
            Node const n = testmodel::node(source, u"n");
            shape.place(n, testmodel::makeProxy<Node>(source, id));
            ASSERT_TRUE(consistent(source));
            std::string const written = text(source);
            json const document = json::parse(written);
            ASSERT_EQ(document.size(), 1u);  // the proxy is no element of its own
            json texts = json::array({"testmodel.Node", std::string(id.second.begin(), id.second.end())});
            if (id.otherModel) {
                texts.push_back("other");
            }
            json const proxy = {{"class", "testmodel.Node"}, {"proxy", texts}};
            json const& member = document[0][shape.member];
            EXPECT_TRUE(member == proxy || std::find(member.begin(), member.end(), proxy) != member.end())
                << member.dump();
            Model const copy = Model::create();
            parse(copy, written);
            ASSERT_EQ(copy.getImpl()->getElements().size(), source.getImpl()->getElements().size());
            Node const read(static_cast<Node::Impl*>(copy.getImpl()->getElements().front().getImpl()));
            EXPECT_EQ(heldBy(read, shape.property()), heldBy(n, shape.property()));
            EXPECT_EQ(text(copy), written);
            EXPECT_TRUE(consistent(copy));
        }
    }
}

TEST_F(JsonModel, AFileHoldsTheTopLevelElementsWithWhatTheyContain) {
    using metric::data::config::Classification;
    using metric::data::config::MetricRange;
    // Fixed UUIDs let the expected text be written out by hand.
    MetricRange const range = MetricRange::Builder(model).set<MetricRange::End>(2.5).create(
        uuidOf("11111111-2222-4333-8444-555555555555"));
    Node::Builder root(model);
    auto entry = std::make_unique<Node::Builder>();
    entry->set<Node::Name>(u"key");
    root.set<Node::Name>(u"root").add<Node::Entries>(std::move(entry));
    Node const made = root.create(uuidOf("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));
    made->set<Node::Favorite>(made);
    Classification::Builder(model)
        .set<Classification::Category>(u"hoch")
        .set<Classification::Range>(range)
        .create(uuidOf("99999999-8888-4777-8666-555555555555"));
    Sample::Builder(model).set<Sample::Context>(metric::data::Context::Load).create(
        uuidOf("12345678-1234-4234-8234-123456789abc"));
    // The entry was created along with its parent and got a UUID that the test did not choose, so
    // it is read back and spliced into the expected text.
    std::string const entryUuid = boost::uuids::to_string(made->get<Node::Entries>()[u"key"].getImpl()->getUuid());
    // The four top-level elements appear in creation order, and the entry appears just inside its
    // parent. Scalars are written even at their defaults, while the empty lists of the sample and
    // the node's empty Children, Refs and RefBy are left out.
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
    // Compares json values, not text: nlohmann keeps object members sorted by name, so their order
    // in the literal above is of no account, but the order of arrays is.
    EXPECT_EQ(kf::zero::io::serializeModel(model), expected);
}

TEST_F(JsonModel, AHandWrittenFileNeedsNeitherUuidsNorEveryPropertyNorBothEndsOfAnOpposite) {
    // The second node gives Refs before its class, so the order of an object's members must not
    // matter. Its child has neither a UUID nor references, and the sample gives two of its
    // properties.
    parse(model, R"([
        {"class": "testmodel.Node", "Name": "b", "uuid": "22222222-2222-4222-8222-222222222222"},
        {"Refs": ["22222222-2222-4222-8222-222222222222"], "class": "testmodel.Node", "Name": "a",
         "Children": [{"class": "testmodel.Node", "Name": "child"}]},
        {"class": "testmodel.Sample", "Weight": 3, "Kinds": ["Double", ""]}
    ])");
    std::vector<ModelElement> const elements = model.getImpl()->getElements();
    // Contained elements count too: b, a, the child of a, and the sample. The assert stops the
    // test before the indexes below could run past the end.
    ASSERT_EQ(elements.size(), 4u);
    Node const b(static_cast<Node::Impl*>(elements[0].getImpl()));
    Node const a(static_cast<Node::Impl*>(elements[1].getImpl()));
    EXPECT_EQ(b.getImpl()->getUuid(), uuidOf("22222222-2222-4222-8222-222222222222"));
    // Without a UUID in the file the element still gets one of its own.
    EXPECT_FALSE(a.getImpl()->getUuid().is_nil());
    EXPECT_EQ(nth(a->get<Node::Children>(), 0)->get<Node::Name>(), u"child");
    // The file names b in the Refs of a and says nothing of RefBy; the parser has to fill in the
    // opposite end.
    EXPECT_EQ(nth(b->get<Node::RefBy>(), 0), a);
    Sample const s(static_cast<Sample::Impl*>(elements[3].getImpl()));
    // The file holds the integer 3, which is accepted for a Real.
    EXPECT_EQ(s->get<Sample::Weight>(), 3.0);
    EXPECT_EQ(s->get<Sample::Kinds>().getValues(),
              (std::vector<metric::data::ValueType>{metric::data::ValueType::Double, metric::data::ValueType{}}));
    EXPECT_EQ(s->get<Sample::Context>(), metric::data::Context{});
    EXPECT_TRUE(consistent(model));
}

}  // namespace
