// The JSON model format on a generated file of about 10 MB (test nodes: each
// top-level node with a 28-character name, children naming a favorite and
// keyed entries, and a reference to the node before it), in the same run as
// its floor:
// - loading the file into a model, against reading it, nlohmann::json::parse
//   of its text and creating the same number of plain structs from the
//   document (UUID, UTF-16 name, children, favorite resolved by UUID);
// - serializing the model into its JSON document (what a service reply
//   holds), against nlohmann::json::dump of the same document.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include <boost/functional/hash.hpp>
#include <boost/uuid/string_generator.hpp>
#include <nlohmann/json.hpp>

#include <fl/i18n.hpp>
#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Owner.hpp"
#include "Ratios.hpp"

namespace {

using kf::zero::Model;
using testmodel::Node;
using json = nlohmann::json;

constexpr int topLevelNodes = 9'000;

// A name of 28 characters.
std::u16string name(char const* kind, long i) {
    std::string text = std::string(kind) + std::to_string(i);
    text.resize(28, '.');
    return std::u16string(text.begin(), text.end());
}

// The generated file, written once per run.
struct File {
    std::filesystem::path path;
    std::string text;
    std::size_t elements = 0;

    File() {
        testmodel::registerTestClasses();
        Model const model = Model::create();
        Node previous;
        for (long i = 0; i < topLevelNodes; ++i) {
            Node::Builder top(model);
            top.set<Node::Name>(name("node-", i));
            for (long k = 0; k < 4; ++k) {
                auto child = std::make_unique<Node::Builder>();
                child->set<Node::Name>(name("child-", i * 4 + k));
                top.add<Node::Children>(std::move(child));
            }
            for (long k = 0; k < 2; ++k) {
                auto entry = std::make_unique<Node::Builder>();
                entry->set<Node::Name>(name("entry-", i * 2 + k));
                top.add<Node::Entries>(std::move(entry));
            }
            Node const made = top.create();
            for (kf::zero::ModelElement const& child : made->get<Node::Children>().getAllValuesAndProxies()) {
                dashboard::model::cast<Node>(child)->set<Node::Favorite>(made);
            }
            if (previous) {
                made->getMutable<Node::Refs>().push_back(previous);
            }
            previous = made;
        }
        elements = model.getImpl()->size();
        text = kf::zero::io::serializeModel(model).dump();
        path = std::filesystem::temp_directory_path() / ("json_bench_" + std::to_string(::getpid()) + ".json");
        std::ofstream(path, std::ios::binary) << text;
    }
    ~File() { std::filesystem::remove(path); }
};

File const& file() {
    static File const instance;
    return instance;
}

// After a large free outside the timing the heap tidies up (consolidates
// its free lists) there too, not in the next timed allocation.
void tidyHeap() {
    std::free(std::malloc(4096));
}

void Load(benchmark::State& state) {
    File const& f = file();
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<Model>(Model::create());
        kf::zero::io::JSONParser parser;
        parser.setTargetModel(*model);
        state.ResumeTiming();
        parser.parseFile(f.path.u16string(), kf::zero::io::UpdateModelURI::No);
        state.PauseTiming();
        if (model->getImpl()->size() != f.elements) {
            state.SkipWithError("the model does not hold the file's elements");
        }
        model.reset();
        tidyHeap();
        state.ResumeTiming();
    }
}

struct PlainElement {
    boost::uuids::uuid uuid;
    std::u16string name;
    std::vector<PlainElement*> children;
    PlainElement* favorite = nullptr;
};

struct PlainModel {
    std::vector<std::unique_ptr<PlainElement>> elements;
    std::unordered_map<boost::uuids::uuid, PlainElement*, boost::hash<boost::uuids::uuid>> byUuid;
    std::vector<std::pair<PlainElement*, std::string const*>> favorites;

    PlainElement* add(json const& node) {
        auto element = std::make_unique<PlainElement>();
        element->uuid = boost::uuids::string_generator()(node["uuid"].get_ref<std::string const&>());
        element->name = fl::i18n::utf8_to_ustring(node["Name"].get_ref<std::string const&>());
        for (char const* member : {"Children", "Entries"}) {
            if (auto found = node.find(member); found != node.end()) {
                for (json const& child : *found) {
                    element->children.push_back(add(child));
                }
            }
        }
        if (auto found = node.find("Favorite"); found != node.end()) {
            favorites.emplace_back(element.get(), &found->get_ref<std::string const&>());
        }
        PlainElement* const raw = element.get();
        byUuid.emplace(raw->uuid, raw);
        elements.push_back(std::move(element));
        return raw;
    }
};

void PlainLoad(benchmark::State& state) {
    File const& f = file();
    for (auto _ : state) {
        std::ifstream in(f.path, std::ios::binary);
        std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        json const document = json::parse(text);
        auto plain = std::make_unique<PlainModel>();
        for (json const& node : document) {
            plain->add(node);
        }
        for (auto const& [element, uuid] : plain->favorites) {
            element->favorite = plain->byUuid.at(boost::uuids::string_generator()(*uuid));
        }
        benchmark::DoNotOptimize(plain.get());
        state.PauseTiming();
        if (plain->elements.size() != f.elements) {
            state.SkipWithError("the plain model does not hold the file's elements");
        }
        plain.reset();
        tidyHeap();
        state.ResumeTiming();
    }
}

// The document of the model, as a service reply holds it.
void Serialize(benchmark::State& state) {
    File const& f = file();
    Model const model = Model::create();
    kf::zero::io::JSONParser parser;
    parser.setTargetModel(model);
    parser.parseText(f.text);
    for (auto _ : state) {
        auto document = std::make_unique<json>(kf::zero::io::serializeModel(model));
        state.PauseTiming();
        if (document->dump() != f.text) {
            state.SkipWithError("the document is not the file's");
        }
        document.reset();  // the reply's reader frees it
        tidyHeap();
        state.ResumeTiming();
    }
}

void PlainDump(benchmark::State& state) {
    json const document = json::parse(file().text);
    for (auto _ : state) {
        std::string const text = document.dump();
        benchmark::DoNotOptimize(text.data());
    }
}

BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(Serialize)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainDump)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::printf("generated file: %.1f MB, %zu elements\n", double(file().text.size()) / 1e6, file().elements);
    return bench::runAndReport(
        argc, argv,
        {{"loading the file against parsing it and creating as many plain structs", "Load", "PlainLoad", 3.0},
         {"serializing the model against dumping the same JSON", "Serialize", "PlainDump", 3.0}});
}
