// The JSON model format's files, values that it cannot hold, the property
// serializer of the service framework, and models written by several threads
// at once.

#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <dqx/PropertySerialization.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Consistency.hpp"
#include "JsonModel.hpp"
#include "Messages.hpp"
#include "TempFolder.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using namespace jsontest;
using json = nlohmann::json;
using Tag = ModelElement::Impl::ReflectionPrivateTag;
namespace km = kf::zero::meta;
using testsupport::dump;

// --- files ---------------------------------------------------------------------------------

class JsonFile : public JsonModel {
protected:
    // Each call uses a fresh parser aimed at the fixture's model and hands the path over as
    // UTF-16. A failed read reaches the caller as an exception, which the refusal test below
    // catches through raisesIo.
    void parseFile(std::filesystem::path const& file) {
        JSONParser parser;
        parser.setTargetModel(model);
        parser.parseFile(file.u16string(), kf::zero::io::UpdateModelURI::No);
    }

    // GoogleTest builds a new fixture object per test, so each test starts with its own
    // TempFolder.
    testsupport::TempFolder const folder{"kf0_json"};
};

TEST_F(JsonFile, AFileIsReadThroughItsUtf16Path) {
    Model const source = Model::create();
    owners(source);
    // The letter ä lies outside ASCII, so a path narrowed to ASCII on its way to the parser would
    // not find this file.
    std::filesystem::path const file = folder.write(u"Konfiguration \u00e4.json", text(source));
    parseFile(file);
    EXPECT_EQ(dump(model), dump(source));
}

TEST_F(JsonFile, AMissingOrOversizedFileIsRefused) {
    std::filesystem::path const missing = folder / "missing.json";
    EXPECT_TRUE(raisesIo([&] { parseFile(missing); }, "CannotReadFile", missing.string()));
    // A directory exists but cannot be read as a file; it is expected to raise the same key as a
    // missing path.
    EXPECT_TRUE(raisesIo([&] { parseFile(folder.path()); }, "CannotReadFile", folder.path().string()));
    std::filesystem::path const large = folder.write("large.json", "[]");
    // resize_file extends the file with zero bytes, so it holds "[]" followed by bytes that are
    // not JSON. Expecting FileTooLarge here also shows that the size is checked before the text is
    // parsed.
    std::filesystem::resize_file(large, JSONParser::maxFileSize + 1);  // sparse: nothing is written
    EXPECT_TRUE(raisesIo([&] { parseFile(large); }, "FileTooLarge", std::to_string(JSONParser::maxFileSize)));
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

// --- writing values and properties ---------------------------------------------------------

TEST_F(JsonModel, AValueThatJsonCannotHoldIsNotWritten) {
    // JSON has no literal for NaN or infinity, and nlohmann would dump either as null, so the
    // value would be lost without a sign if the writer did not refuse it.
    for (double const bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // A new model per value keeps the first round's element from causing the second round's
        // failure.
        Model const m = Model::create();
        metric::data::DoubleValue::Builder(m).set<metric::data::DoubleValue::Value>(bad).create();
        EXPECT_TRUE(testsupport::raises([&] { text(m); }, "kf0:io", "CannotWriteValue",
                                        {testsupport::Argument(std::string("metric.data.DoubleValue.Value"))}));
    }
}

TEST_F(JsonModel, ThePropertySerializerWritesAPropertyAsInItsElement) {
    owners(model);
    Owner const owner = dashboard::model::cast<Owner>(model.getImpl()->getElements()[0]);
    auto serialize = [&](km::Property const& property) {
        return dqx::customSerializeProperty(property, owner.getImpl()->getPropertyValue(property, Tag::PUBLIC_ACCESS));
    };
    json const element = kf::zero::io::serializeElement(owner);
    EXPECT_EQ(serialize(testmodel::ownerParameters()), element["Parameters"]);
    // Two empty arrays would also compare equal above; the size shows that entries were written.
    EXPECT_EQ(serialize(testmodel::ownerParameters()).size(), 3u);
    EXPECT_EQ(serialize(testmodel::ownerDependencies()), element["Dependencies"]);
    EXPECT_EQ(serialize(testmodel::ownerNames())[0]["ID"], "limit");
    // An element without parameters gives an empty array here, not null.
    Owner const empty = Owner::create(model);
    EXPECT_EQ(dqx::customSerializeProperty(
                  testmodel::ownerParameters(),
                  empty.getImpl()->getPropertyValue(testmodel::ownerParameters(), Tag::PUBLIC_ACCESS)),
              json::array());
    Node const a = testmodel::node(model, u"a");
    a->set<Node::Favorite>(a);
    a->getMutable<Node::Refs>().push_back(a);
    std::string const uuid = boost::uuids::to_string(a.getImpl()->getUuid());
    EXPECT_EQ(dqx::customSerializeProperty(testmodel::nodeFavorite(),
                                           a.getImpl()->getPropertyValue(testmodel::nodeFavorite(), Tag::PUBLIC_ACCESS)),
              uuid);
    // RefBy was not filled by hand: it is the other end of Refs, so pushing a node there entered
    // it here as well.
    EXPECT_EQ(dqx::customSerializeProperty(testmodel::nodeRefBy(),
                                           a.getImpl()->getPropertyValue(testmodel::nodeRefBy(), Tag::PUBLIC_ACCESS)),
              json::array({uuid}));
    EXPECT_EQ(dqx::customSerializeProperty(testmodel::nodeSize(),
                                           a.getImpl()->getPropertyValue(testmodel::nodeSize(), Tag::PUBLIC_ACCESS)),
              0);
}

// --- threads -------------------------------------------------------------------------------

TEST_F(JsonModel, SeveralThreadsSerializeOneModelAtOnceWithoutChangingIt) {
    nodeTrees(model);
    owners(model);
    std::string const state = dump(model);
    std::string const expected = text(model);
    // The vector gets its full size before the threads start, because each thread keeps a
    // reference to its own string and growing the vector would leave those references dangling.
    std::vector<std::string> written(8);
    std::vector<std::thread> threads;
    for (std::string& result : written) {
        threads.emplace_back([&] { result = text(model); });
    }
    for (std::thread& thread : threads) {
        // The join makes a thread's result visible here before it is read, and a std::thread
        // destroyed while still joinable would end the program.
        thread.join();
    }
    for (std::string const& result : written) {
        EXPECT_EQ(result, expected);
    }
    EXPECT_EQ(dump(model), state);
}

}  // namespace
