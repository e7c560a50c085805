// The JSON model format on a generated file of about 10 MB (test owners of
// keyed parameter values, names and dependencies, and test nodes that refer
// to each other), in the same run as its floor:
// - loading the file into a model, against reading it, nlohmann::json::parse
//   of its text and creating the same number of plain structs from the
//   document (UUID, UTF-16 texts, numbers, children, references resolved by
//   UUID);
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
#include "model/data/SingleValues.hpp"

namespace {

using kf::zero::Model;
using testmodel::Node;
using json = nlohmann::json;

constexpr long groups = 5'200;

// A text of the given length.
std::u16string text(char const* kind, long i, std::size_t length) {
    std::string made = std::string(kind) + std::to_string(i);
    made.resize(length, '.');
    return std::u16string(made.begin(), made.end());
}

// The generated file, written once per run.
struct File {
    std::filesystem::path path;
    std::string text;
    std::size_t elements = 0;

    // Each group: an owner of parameter values (numbers and texts), their
    // display names and dependencies, as an algorithm's configuration holds
    // them; and a node with two children that name it as their favorite,
    // referring to the node of the group before.
    File() {
        using namespace metric::data;
        testmodel::registerTestClasses();
        Model const model = Model::create();
        Node previous;
        for (long i = 0; i < groups; ++i) {
            testmodel::Owner::Builder owner(model);
            for (long k = 0; k < 3; ++k) {
                auto parameter = std::make_unique<ParameterValue::Builder>();
                parameter->set<ParameterValue::ID>(::text("parameter-", i * 3 + k, 20));
                if (k == 2) {
                    auto value = std::make_unique<StringValue::Builder>();
                    value->set<StringValue::Value>(::text("a parameter text ", i, 40));
                    parameter->set<ParameterValue::Value>(std::move(value));
                } else {
                    auto value = std::make_unique<DoubleValue::Builder>();
                    value->set<DoubleValue::Value>(double(i) * 0.5 + double(k));
                    parameter->set<ParameterValue::Value>(std::move(value));
                }
                owner.add<testmodel::Owner::Parameters>(std::move(parameter));
            }
            for (long k = 0; k < 2; ++k) {
                auto name = std::make_unique<ParameterMetaInfo::Builder>();
                name->set<ParameterMetaInfo::ID>(::text("parameter-", i * 3 + k, 20))
                    .set<ParameterMetaInfo::Name>(::text("The display name of parameter ", i * 3 + k, 40));
                owner.add<testmodel::Owner::Names>(std::move(name));
                auto dependency = std::make_unique<AlgorithmDependency::Builder>();
                dependency->set<AlgorithmDependency::ID>(::text("algorithm-", i * 2 + k, 24));
                owner.add<testmodel::Owner::Dependencies>(std::move(dependency));
            }
            owner.create();
            Node::Builder node(model);
            node.set<Node::Name>(::text("node-", i, 28));
            for (long k = 0; k < 2; ++k) {
                auto child = std::make_unique<Node::Builder>();
                child->set<Node::Name>(::text("child-", i * 2 + k, 28));
                node.add<Node::Children>(std::move(child));
            }
            Node const made = node.create();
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

// The floor of a loaded element: its UUID, its texts in UTF-16, its
// numbers and flags, its children and the elements it refers to (resolved
// by UUID once the whole document is read).
struct PlainElement {
    boost::uuids::uuid uuid{};
    std::vector<std::u16string> texts;
    std::vector<double> numbers;
    std::vector<PlainElement*> children;
    std::vector<PlainElement*> references;
};

struct PlainModel {
    std::vector<std::unique_ptr<PlainElement>> elements;
    std::unordered_map<boost::uuids::uuid, PlainElement*, boost::hash<boost::uuids::uuid>> byUuid;
    std::vector<std::pair<PlainElement*, std::string const*>> pending;

    PlainElement* add(json const& node) {
        auto element = std::make_unique<PlainElement>();
        PlainElement* const raw = element.get();
        elements.push_back(std::move(element));
        for (auto const& [name, member] : node.items()) {
            bool const referring = name == "Favorite" || name == "Refs" || name == "RefBy";
            if (name == "uuid") {
                raw->uuid = boost::uuids::string_generator()(member.get_ref<std::string const&>());
                byUuid.emplace(raw->uuid, raw);
            } else if (name != "class") {
                take(raw, member, referring);
            }
        }
        return raw;
    }

    void take(PlainElement* element, json const& member, bool referring) {
        if (member.is_object()) {
            element->children.push_back(add(member));
        } else if (member.is_array()) {
            for (json const& item : member) {
                take(element, item, referring);
            }
        } else if (member.is_string()) {
            if (referring) {
                pending.emplace_back(element, &member.get_ref<std::string const&>());
            } else {
                element->texts.push_back(fl::i18n::utf8_to_ustring(member.get_ref<std::string const&>()));
            }
        } else {
            element->numbers.push_back(member.get<double>());
        }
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
        for (auto const& [element, uuid] : plain->pending) {
            element->references.push_back(plain->byUuid.at(boost::uuids::string_generator()(*uuid)));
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
