// The configuration service on a generated configuration file of about 10 MB
// (algorithm configurations with meta information in two locales, parameter
// values and dependencies; threshold configurations with classifications
// referring to free ranges), in the same run as its floor:
// - a service loading the file, against reading it, nlohmann::json::parse of
//   its text and creating one plain struct per element from the document;
// - the reply to "getAlgorithmConfigurations" as delivered text (the reply
//   and its dump), against building the same document from those plain
//   structs (held by ID, as the configuration's map holds them) and its dump.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

#include <fl/i18n.hpp>

#include "GeneratedFile.hpp"
#include "Ratios.hpp"
#include "model/config/ConfigurationService.hpp"

namespace {

using json = nlohmann::json;
using metric::ConfigurationService;

// Sizes of the generated document. An algorithm makes 14 elements: its entry, four for each of two
// locales, one dependency and four for its two parameters. A threshold makes 5: itself and two
// pairs of range and classification. With the two enclosing elements that is 3,000 * 14 + 3,000 *
// 5 + 2 = 57,002.
constexpr int algorithms = 3'000;
constexpr int thresholds = 3'000;

}  // namespace

// The configuration: one configuration of algorithm configurations and
// threshold configurations, then the ranges its classifications refer to.
bench::Generated bench::generateFile() {
    bench::Generated generated{"configuration_bench", {}, 0};
    boost::uuids::random_generator uuids;
    // Makes the start of an object and counts it, so the element count holds as long as objects
    // are made through here. The class and UUID put in here are also relied on later: learnLayouts
    // reads "class" with at(), which throws where it is absent.
    auto element = [&](char const* cls) {
        ++generated.elements;
        return json{{"class", std::string("metric.data.") + cls}, {"uuid", to_string(uuids())}};
    };
    json configuration = element("config.Configuration");
    configuration["Name"] = "Generated";
    json ranges = json::array();
    for (int i = 0; i < algorithms; ++i) {
        std::string const id = "Algorithm" + std::to_string(i);
        json entry = element("AlgorithmDynamicProperties");
        entry["ID"] = id;
        entry["AlgorithmID"] = "dashboard.metrics." + id;
        entry["MapKey"] = "Key" + std::to_string(i % 17);
        entry["AnchorID"] = "File";
        for (char const* locale : {"de_DE", "en_US"}) {
            json meta = element("AlgorithmMetaInfo");
            meta["Locale"] = locale;
            meta["Name"] = "Name of " + id + " in " + locale;
            meta["Description"] = "What " + id + " measures, described for the dashboard's readers.";
            json value = element("MetricValueMetaInfo");
            value["Type"] = "Double";
            value["Name"] = "Value of " + id;
            value["Unit"] = "%";
            meta["ValueName"] = value;
            for (int p = 0; p < 2; ++p) {
                json name = element("ParameterMetaInfo");
                name["ID"] = "Parameter" + std::to_string(p);
                name["Name"] = "Display name of parameter " + std::to_string(p);
                // The first access by name makes a null value, which push_back turns into an
                // array; the same holds for the other lists built here.
                meta["ParameterNames"].push_back(name);
            }
            entry["MetaInformation"].push_back(meta);
        }
        json dependency = element("AlgorithmDependency");
        // The dependencies form a ring, so that each names an existing algorithm: Algorithm0
        // depends on Algorithm1, and Algorithm2999 on Algorithm0.
        dependency["ID"] = "Algorithm" + std::to_string((i + 1) % algorithms);
        entry["AlgorithmDependencies"].push_back(dependency);
        for (int p = 0; p < 2; ++p) {
            json parameter = element("ParameterValue");
            parameter["ID"] = "Parameter" + std::to_string(p);
            // Two classes, because "Value" is a number in one and a text in the other. A layout is
            // learned once per class, so one class with both kinds would be written wrongly.
            json value = element(p == 0 ? "DoubleValue" : "StringValue");
            value["Value"] = p == 0 ? json(0.5 * i) : json("setting-" + std::to_string(i));
            parameter["Value"] = value;
            entry["ParameterValues"].push_back(parameter);
        }
        configuration["AlgorithmConfigurations"].push_back(entry);
    }
    json thresholdConfiguration = element("config.ThresholdConfiguration");
    for (int i = 0; i < thresholds; ++i) {
        json threshold = element("config.Threshold");
        threshold["MetricID"] = "Algorithm" + std::to_string(i % algorithms);
        threshold["AppliesTo"] = "Function";
        for (int c = 0; c < 2; ++c) {
            json range = element("config.MetricRange");
            range["Start"] = c * 10.0;
            range["End"] = c * 10.0 + 10.0;
            range["IncludeStart"] = true;
            // The two ranges meet without overlapping: the first is 0 to 10 without its end, the
            // second 10 to 20 with both ends, so 10 falls in the second alone.
            range["IncludeEnd"] = c == 1;
            json classification = element("config.Classification");
            classification["Category"] = c == 0 ? "Low" : "High";
            // The classification holds just the UUID of its range; the range itself goes to the
            // top level of the document.
            classification["Range"] = range["uuid"];
            threshold["Classifications"].push_back(classification);
            ranges.push_back(range);
        }
        thresholdConfiguration["Thresholds"].push_back(threshold);
    }
    configuration["ThresholdConfigurations"].push_back(thresholdConfiguration);
    json document = json::array({configuration});
    // The configuration must stay at index 0, before the ranges, as PlainConfiguration takes it
    // from there.
    document.insert(document.end(), ranges.begin(), ranges.end());
    generated.text = document.dump();
    return generated;
}

namespace {

using bench::file;

ConfigurationService::Path servicePath() {
    return ConfigurationService::Path(fl::i18n::utf8_to_ustring(file().path.string()));
}

struct Layout;

// One plain element: its class, UUID, texts, numbers and children (one group
// per member that holds elements), each in member order.
struct PlainElement {
    std::string cls;
    boost::uuids::uuid uuid{};
    // Held as UTF-16, so the plain side also pays for converting from UTF-8 when loading and back
    // when writing.
    std::vector<std::u16string> texts;
    std::vector<double> numbers;
    std::vector<std::vector<std::unique_ptr<PlainElement>>> children;
    // Null after plain(); attachLayouts must run before written() may be called, which reads it
    // unchecked.
    Layout const* layout = nullptr;  // set for writing, as typed code knows its members
};

// Copies an object and, by recursion, its children. nlohmann::json iterates an object's members
// sorted by name, so each store fills in name order, the order in which Layout lists the members.
// No member names are kept; the position in a store is what identifies a value afterwards.
std::unique_ptr<PlainElement> plain(json const& object) {
    auto made = std::make_unique<PlainElement>();
    for (auto const& [name, value] : object.items()) {
        if (name == "class") {
            made->cls = value.get<std::string>();
        } else if (name == "uuid") {
            made->uuid = boost::uuids::string_generator()(value.get_ref<std::string const&>());
        } else if (value.is_string()) {
            made->texts.push_back(fl::i18n::utf8_to_ustring(value.get_ref<std::string const&>()));
        } else if (value.is_object()) {
            // A single object becomes a group of one, so that one member always takes one group,
            // whether it holds an object or an array.
            made->children.emplace_back().push_back(plain(value));
        } else if (value.is_array()) {
            // An empty array still adds its group, which keeps the later groups at their places.
            // The reference stays valid in the loop, since the recursion adds groups to the child
            // and not to this element.
            auto& group = made->children.emplace_back();
            group.reserve(value.size());
            for (json const& item : value) {
                group.push_back(plain(item));
            }
        } else if (value.is_boolean()) {
            // Booleans share the store of the numbers; the layout's kind tells them apart again
            // when writing.
            made->numbers.push_back(value.get<bool>() ? 1.0 : 0.0);
        } else {
            made->numbers.push_back(value.get<double>());
        }
    }
    return made;
}

// The members of one class's objects in name order, as a typed struct's
// writer would name them.
struct Layout {
    enum Kind { Class, Uuid, Text, Number, Boolean, Child, Children };
    std::vector<std::pair<std::string, Kind>> members;

    // Where an element keeps the value of the member: the place among its
    // texts, numbers or children groups.
    std::size_t place(std::string const& name) const {
        // Counts the earlier members that share the found member's store. In
        // AlgorithmDynamicProperties the texts start with AlgorithmID, AnchorID and ID, so "ID"
        // has place 2; AlgorithmDependencies comes before them but is a group and is not counted.
        auto const found = std::find_if(members.begin(), members.end(), [&](auto const& m) { return m.first == name; });
        if (found == members.end()) {
            // A store has at most one entry per member, so this index makes the callers' at()
            // throw.
            return members.size();  // past every store's end
        }
        return static_cast<std::size_t>(std::count_if(members.begin(), found, [&](auto const& m) {
            return store(m.second) == store(found->second);
        }));
    }
    static int store(Kind kind) {
        // Must group the kinds as plain() distributes the values. Class and UUID have fields of
        // their own and get 3, so they never shift a place in the other stores.
        return kind == Text ? 0 : kind == Number || kind == Boolean ? 1 : kind == Child || kind == Children ? 2 : 3;
    }
};

Layout::Kind kindOf(std::string const& name, json const& value) {
    // The class and the UUID are JSON strings too, so they must be told by name before the type is
    // looked at; otherwise they would count as texts and shift the places.
    if (name == "class") {
        return Layout::Class;
    }
    if (name == "uuid") {
        return Layout::Uuid;
    }
    switch (value.type()) {
        case json::value_t::string: return Layout::Text;
        case json::value_t::boolean: return Layout::Boolean;
        case json::value_t::object: return Layout::Child;
        case json::value_t::array: return Layout::Children;
        default: return Layout::Number;
    }
}

// The layouts of the classes of a document, each from the first object of
// the class.
void learnLayouts(json const& value, std::unordered_map<std::string, Layout>& layouts) {
    if (value.is_array()) {
        for (json const& item : value) {
            learnLayouts(item, layouts);
        }
    } else if (value.is_object()) {
        auto [entry, fresh] = layouts.try_emplace(value.at("class").get<std::string>());
        for (auto const& [name, member] : value.items()) {
            if (fresh) {
                entry->second.members.emplace_back(name, kindOf(name, member));
            }
            learnLayouts(member, layouts);
        }
    }
}

void attachLayouts(PlainElement& element, std::unordered_map<std::string, Layout> const& layouts) {
    // Points into the map, so the map must outlive the elements. A class that was not learned
    // makes at() throw.
    element.layout = &layouts.at(element.cls);
    for (auto const& group : element.children) {
        for (auto const& child : group) {
            attachLayouts(*child, layouts);
        }
    }
}

// The JSON object of a plain element, members appended in name order.
json written(PlainElement const& element) {
    json result = json::object();
    json::object_t& members = result.get_ref<json::object_t&>();
    std::size_t text = 0;
    std::size_t number = 0;
    std::size_t group = 0;
    // The three counters repeat the order in which plain() filled the stores, so no name is looked
    // up. The indexes are unchecked: an element must have the same members, of the same kinds, as
    // the object its class's layout came from.
    for (auto const& [name, kind] : element.layout->members) {
        json value;
        switch (kind) {
            case Layout::Class: value = element.cls; break;
            case Layout::Uuid: value = boost::uuids::to_string(element.uuid); break;
            case Layout::Text: value = fl::i18n::ustring_to_utf8(element.texts[text++]); break;
            case Layout::Number: value = element.numbers[number++]; break;
            case Layout::Boolean: value = element.numbers[number++] != 0.0; break;
            case Layout::Child: value = written(*element.children[group++].front()); break;
            case Layout::Children: {
                auto const& children = element.children[group++];
                value = json::array();
                json::array_t& items = value.get_ref<json::array_t&>();
                items.reserve(children.size());
                for (auto const& child : children) {
                    items.push_back(written(*child));
                }
                break;
            }
        }
        // The names arrive in ascending order, so the end is the right hint and the insertion
        // needs no search through the map.
        members.emplace_hint(members.end(), name, std::move(value));
    }
    return result;
}

void BM_ServiceLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto const service = ConfigurationService::getByFile(servicePath());
        benchmark::DoNotOptimize(service.get());
    }
}

void BM_ParseAndPlainStructs(benchmark::State& state) {
    for (auto _ : state) {
        // Reads the file again in each iteration, as loading from a path has to; freeing the
        // document and the structs is timed too.
        json const document = json::parse(bench::readAll(file().path));
        std::vector<std::unique_ptr<PlainElement>> elements;
        for (json const& top : document) {
            elements.push_back(plain(top));
        }
        benchmark::DoNotOptimize(elements.data());
    }
}

void BM_ServiceReply(benchmark::State& state) {
    // Loaded before the loop, so the time covers the call and its dump, not the load.
    auto const service = ConfigurationService::getByFile(servicePath());
    for (auto _ : state) {
        std::string const text = service->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr).dump();
        benchmark::DoNotOptimize(text.data());
    }
}

// The configuration's plain struct with its algorithm configurations by ID.
struct PlainConfiguration {
    std::unordered_map<std::string, Layout> layouts;
    std::unique_ptr<PlainElement> configuration;
    // Points to elements that configuration owns. The order is that of the text, not of the
    // number: Algorithm10 comes before Algorithm2.
    std::map<std::u16string, PlainElement const*> algorithms;

    PlainConfiguration() {
        json const document = json::parse(file().text);
        // The layouts must be complete before attachLayouts looks them up. The parsed document can
        // go at the end of the constructor, since the structs hold copies.
        learnLayouts(document, layouts);
        configuration = plain(document.at(0));
        attachLayouts(*configuration, layouts);
        for (auto const& algorithm :
             configuration->children.at(configuration->layout->place("AlgorithmConfigurations"))) {
            algorithms.emplace(algorithm->texts.at(algorithm->layout->place("ID")), algorithm.get());
        }
    }

    json reply() const {
        json result = json::array();
        json::array_t& items = result.get_ref<json::array_t&>();
        items.reserve(algorithms.size());
        for (auto const& [id, algorithm] : algorithms) {
            items.push_back(written(*algorithm));
        }
        json reply = json::object();
        // Moved, as a copy of the whole array would add to the baseline's time.
        reply["result"] = std::move(result);
        return reply;
    }
};

void BM_PlainReply(benchmark::State& state) {
    PlainConfiguration const structs;
    // Checked once, untimed: the ratio means something only if both sides build the same document.
    // Arrays compare in order, so the algorithms must come in the service's order too.
    if (structs.reply() != ConfigurationService::getByFile(servicePath())
                             ->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr)) {
        // Returning before the loop leaves no iterations, so the reporter keeps no time for this
        // benchmark and its ratio is not printed.
        state.SkipWithError("the plain reply is not the service's");
        return;
    }
    for (auto _ : state) {
        std::string const text = structs.reply().dump();
        benchmark::DoNotOptimize(text.data());
    }
}

// The function names registered here are the keys main uses for its ratios; a name that does not
// match yields a time of 0, and that ratio is left out without a message.
BENCHMARK(BM_ServiceLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndPlainStructs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // This first use of file() generates the text and writes it to disk, so that work is done
    // before any benchmark is timed.
    std::printf("generated configuration: %.1f MB, %zu elements\n", double(file().text.size()) / 1e6,
                file().elements);
    return bench::runAndReport(
        argc, argv,
        {{"loading the configuration: the service against parse plus plain structs", "BM_ServiceLoad",
          "BM_ParseAndPlainStructs", 3.0},
         {"the reply to getAlgorithmConfigurations as text against building and dumping it from plain structs",
          "BM_ServiceReply", "BM_PlainReply", 3.0}});
}
