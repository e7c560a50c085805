// The JSON model format on a generated file of about 10 MB (test owners of
// keyed parameter values, names and dependencies, and test nodes that refer
// to each other), and loading on one of a million elements, in the same run
// as its floor:
// - loading the file into a model, against reading it, nlohmann::json::parse
//   of its text and creating the same number of plain structs from the
//   document (UUID, UTF-16 texts, numbers, children, references resolved by
//   UUID);
// - serializing the model to text (its JSON document, as a service reply
//   holds it, and its dump), against building the same document from those
//   plain structs (made once, untimed) and its dump.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/functional/hash.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

#include <fl/i18n.hpp>
#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "GeneratedFile.hpp"
#include "Owner.hpp"
#include "Ratios.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using kf::zero::Model;
using testmodel::Node;
using json = nlohmann::json;

constexpr long groups = 5'200;
// Fourteen elements a group: a model of a million elements (about 140 MB).
constexpr long millionGroups = 71'429;

// A text of the given length.
std::u16string text(char const* kind, long i, std::size_t length) {
    std::string made = std::string(kind) + std::to_string(i);
    made.resize(length, '.');
    return std::u16string(made.begin(), made.end());
}

}  // namespace

// Each group: an owner of parameter values (numbers and texts), their display
// names and dependencies, as an algorithm's configuration holds them; and a
// node with two children that name it as their favorite, referring to the
// node of the group before.
namespace {

bench::Generated generated(char const* stem, long groupCount) {
    using namespace metric::data;
    testmodel::registerTestClasses();
    Model const model = Model::create();
    Node previous;
    for (long i = 0; i < groupCount; ++i) {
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
    return {stem, kf::zero::io::serializeModel(model).dump(), model.getImpl()->size()};
}

}  // namespace

bench::Generated bench::generateFile() {
    return generated("json_bench", groups);
}

namespace {

using bench::file;

// After a large free outside the timing the heap tidies up (consolidates
// its free lists) there too, not in the next timed allocation.
void tidyHeap() {
    std::free(std::malloc(4096));
}

// The million-element model's file, generated on first use.
bench::GeneratedFile const& millionFile() {
    static bench::GeneratedFile const instance(generated("json_bench_million", millionGroups));
    return instance;
}

void load(benchmark::State& state, bench::GeneratedFile const& f) {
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

struct Layout;

// The floor of a loaded element: its UUID, its texts in UTF-16, its
// numbers, its children and the elements it refers to (resolved by UUID
// once the whole document is read), one group per member that holds them.
struct PlainElement {
    boost::uuids::uuid uuid{};
    std::vector<std::u16string> texts;
    std::vector<double> numbers;
    std::vector<std::vector<PlainElement*>> children;
    std::vector<std::vector<PlainElement*>> references;
    Layout const* layout = nullptr;  // set for writing, as typed code knows its members
};

bool referring(std::string const& name) {
    return name == "Favorite" || name == "Refs" || name == "RefBy";
}

struct PlainModel {
    std::vector<std::unique_ptr<PlainElement>> elements;  // in the order they are made
    std::vector<PlainElement*> roots;
    std::unordered_map<boost::uuids::uuid, PlainElement*, boost::hash<boost::uuids::uuid>> byUuid;
    struct Pending {
        PlainElement* element;
        std::size_t group;
        std::string const* uuid;
    };
    std::vector<Pending> pending;

    // The elements of a parsed document, its references resolved.
    explicit PlainModel(json const& document) {
        for (json const& node : document) {
            roots.push_back(add(node));
        }
        for (Pending const& reference : pending) {
            reference.element->references[reference.group].push_back(
                byUuid.at(boost::uuids::string_generator()(*reference.uuid)));
        }
    }

    PlainElement* add(json const& node) {
        auto element = std::make_unique<PlainElement>();
        PlainElement* const raw = element.get();
        elements.push_back(std::move(element));
        for (auto const& [name, member] : node.items()) {
            if (name == "uuid") {
                raw->uuid = boost::uuids::string_generator()(member.get_ref<std::string const&>());
                byUuid.emplace(raw->uuid, raw);
            } else if (referring(name)) {
                std::size_t const group = raw->references.size();
                raw->references.emplace_back();
                if (member.is_array()) {
                    for (json const& item : member) {
                        pending.push_back({raw, group, &item.get_ref<std::string const&>()});
                    }
                } else {
                    pending.push_back({raw, group, &member.get_ref<std::string const&>()});
                }
            } else if (member.is_object()) {
                raw->children.emplace_back().push_back(add(member));
            } else if (member.is_array()) {
                auto& group = raw->children.emplace_back();
                group.reserve(member.size());
                for (json const& item : member) {
                    group.push_back(add(item));
                }
            } else if (member.is_string()) {
                if (name != "class") {
                    raw->texts.push_back(fl::i18n::utf8_to_ustring(member.get_ref<std::string const&>()));
                }
            } else {
                raw->numbers.push_back(member.get<double>());
            }
        }
        return raw;
    }
};

void plainLoad(benchmark::State& state, bench::GeneratedFile const& f) {
    for (auto _ : state) {
        json const document = json::parse(bench::readAll(f.path));
        auto plain = std::make_unique<PlainModel>(document);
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

void Load(benchmark::State& state) {
    load(state, file());
}
void PlainLoad(benchmark::State& state) {
    plainLoad(state, file());
}
void LoadMillion(benchmark::State& state) {
    load(state, millionFile());
}
void PlainLoadMillion(benchmark::State& state) {
    plainLoad(state, millionFile());
}

// The class and the members of an element's object in name order, as a
// typed struct's writer names the members it has.
struct Layout {
    enum Kind { Class, Uuid, Text, Number, Child, Children, Reference, References };
    std::string cls;
    std::vector<std::pair<std::string, Kind>> members;
};

Layout::Kind kindOf(std::string const& name, json const& member) {
    if (name == "class") {
        return Layout::Class;
    }
    if (name == "uuid") {
        return Layout::Uuid;
    }
    if (referring(name)) {
        return member.is_array() ? Layout::References : Layout::Reference;
    }
    switch (member.type()) {
        case json::value_t::string: return Layout::Text;
        case json::value_t::object: return Layout::Child;
        case json::value_t::array: return Layout::Children;
        default: return Layout::Number;
    }
}

// The plain model of the file with the layout of each element's object.
struct PlainDocument {
    std::unordered_map<std::string, Layout> layouts;  // by class and members
    std::unique_ptr<PlainModel> plain;

    explicit PlainDocument(json const& document) : plain(std::make_unique<PlainModel>(document)) {
        std::size_t next = 0;
        for (json const& node : document) {
            attach(node, next);
        }
    }

    // Visits the objects in the order PlainModel::add made their elements.
    void attach(json const& node, std::size_t& next) {
        Layout layout;
        std::string key;
        for (auto const& [name, member] : node.items()) {
            Layout::Kind const kind = kindOf(name, member);
            if (kind == Layout::Class) {
                layout.cls = member.get<std::string>();
            }
            layout.members.emplace_back(name, kind);
            key += name + char('0' + kind) + ',';
        }
        key += layout.cls;
        plain->elements.at(next++)->layout = &layouts.try_emplace(key, std::move(layout)).first->second;
        for (auto const& [name, member] : node.items()) {
            if (member.is_object() && !referring(name)) {
                attach(member, next);
            } else if (member.is_array() && !referring(name)) {
                for (json const& item : member) {
                    attach(item, next);
                }
            }
        }
    }

    // The JSON object of an element, members appended in name order.
    static json written(PlainElement const& element) {
        json result = json::object();
        json::object_t& members = result.get_ref<json::object_t&>();
        std::size_t text = 0;
        std::size_t number = 0;
        std::size_t child = 0;
        std::size_t reference = 0;
        for (auto const& [name, kind] : element.layout->members) {
            json value;
            switch (kind) {
                case Layout::Class: value = element.layout->cls; break;
                case Layout::Uuid: value = boost::uuids::to_string(element.uuid); break;
                case Layout::Text: value = fl::i18n::ustring_to_utf8(element.texts[text++]); break;
                case Layout::Number: value = element.numbers[number++]; break;
                case Layout::Child: value = written(*element.children[child++].front()); break;
                case Layout::Children: {
                    auto const& group = element.children[child++];
                    value = json::array();
                    json::array_t& items = value.get_ref<json::array_t&>();
                    items.reserve(group.size());
                    for (PlainElement const* item : group) {
                        items.push_back(written(*item));
                    }
                    break;
                }
                case Layout::Reference:
                    value = boost::uuids::to_string(element.references[reference++].front()->uuid);
                    break;
                case Layout::References: {
                    auto const& group = element.references[reference++];
                    value = json::array();
                    json::array_t& items = value.get_ref<json::array_t&>();
                    items.reserve(group.size());
                    for (PlainElement const* item : group) {
                        items.emplace_back(boost::uuids::to_string(item->uuid));
                    }
                    break;
                }
            }
            members.emplace_hint(members.end(), name, std::move(value));
        }
        return result;
    }

    json document() const {
        json result = json::array();
        json::array_t& items = result.get_ref<json::array_t&>();
        items.reserve(plain->roots.size());
        for (PlainElement const* root : plain->roots) {
            items.push_back(written(*root));
        }
        return result;
    }
};

// The model of the file.
Model loaded() {
    Model const model = Model::create();
    kf::zero::io::JSONParser parser;
    parser.setTargetModel(model);
    parser.parseText(file().text);
    return model;
}

// The model to text, as a service reply delivers it.
void Serialize(benchmark::State& state) {
    Model const model = loaded();
    if (kf::zero::io::serializeModel(model).dump() != file().text) {
        state.SkipWithError("the model's text is not the file's");
        return;
    }
    for (auto _ : state) {
        std::string const text = kf::zero::io::serializeModel(model).dump();
        benchmark::DoNotOptimize(text.data());
    }
}

void PlainSerialize(benchmark::State& state) {
    PlainDocument const structs(json::parse(file().text));
    if (structs.document() != kf::zero::io::serializeModel(loaded())) {
        state.SkipWithError("the plain document is not the model's");
        return;
    }
    for (auto _ : state) {
        std::string const text = structs.document().dump();
        benchmark::DoNotOptimize(text.data());
    }
}

BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(Serialize)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoadMillion)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::printf("generated file: %.1f MB, %zu elements\n", double(file().text.size()) / 1e6, file().elements);
    return bench::runAndReport(
        argc, argv,
        {{"loading the file against parsing it and creating as many plain structs", "Load", "PlainLoad", 3.0},
         {"serializing the model to text against building the same document from plain structs and dumping it",
          "Serialize", "PlainSerialize", 3.0},
         {"loading a million-element model against parsing it and creating as many plain structs", "LoadMillion",
          "PlainLoadMillion", 3.0}});
}
