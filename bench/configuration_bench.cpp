// The configuration service on a generated configuration file of about 10 MB
// (algorithm configurations with meta information in two locales, parameter
// values and dependencies; threshold configurations with classifications
// referring to free ranges), in the same run as its floor:
// - a service loading the file, against reading it, nlohmann::json::parse of
//   its text and creating one plain struct per element from the document;
// - the reply to "getAlgorithmConfigurations" as delivered text (the reply
//   and its dump), against nlohmann::json::dump of the same reply.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

#include <fl/i18n.hpp>

#include "Ratios.hpp"
#include "model/config/ConfigurationService.hpp"

namespace {

using json = nlohmann::json;
using metric::ConfigurationService;

constexpr int algorithms = 3'000;
constexpr int thresholds = 3'000;

// The generated file, written once per run.
struct File {
    std::filesystem::path path;
    std::string text;
    std::size_t elements = 0;

    File() {
        boost::uuids::random_generator uuids;
        auto element = [&](char const* cls) {
            ++elements;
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
                    meta["ParameterNames"].push_back(name);
                }
                entry["MetaInformation"].push_back(meta);
            }
            json dependency = element("AlgorithmDependency");
            dependency["ID"] = "Algorithm" + std::to_string((i + 1) % algorithms);
            entry["AlgorithmDependencies"].push_back(dependency);
            for (int p = 0; p < 2; ++p) {
                json parameter = element("ParameterValue");
                parameter["ID"] = "Parameter" + std::to_string(p);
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
                range["IncludeEnd"] = c == 1;
                json classification = element("config.Classification");
                classification["Category"] = c == 0 ? "Low" : "High";
                classification["Range"] = range["uuid"];
                threshold["Classifications"].push_back(classification);
                ranges.push_back(range);
            }
            thresholdConfiguration["Thresholds"].push_back(threshold);
        }
        configuration["ThresholdConfigurations"].push_back(thresholdConfiguration);
        json file = json::array({configuration});
        file.insert(file.end(), ranges.begin(), ranges.end());
        text = file.dump();
        path = std::filesystem::temp_directory_path() / ("configuration_bench_" + std::to_string(::getpid()) + ".json");
        std::ofstream(path, std::ios::binary) << text;
    }
    ~File() { std::filesystem::remove(path); }

    ConfigurationService::Path servicePath() const {
        return ConfigurationService::Path(fl::i18n::utf8_to_ustring(path.string()));
    }
};

File const& file() {
    static File const instance;
    return instance;
}

// One plain element: its class, UUID, texts, numbers and children.
struct PlainElement {
    std::string cls;
    boost::uuids::uuid uuid{};
    std::vector<std::u16string> texts;
    std::vector<double> numbers;
    std::vector<std::unique_ptr<PlainElement>> children;
};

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
            made->children.push_back(plain(value));
        } else if (value.is_array()) {
            for (json const& item : value) {
                made->children.push_back(plain(item));
            }
        } else if (value.is_boolean()) {
            made->numbers.push_back(value.get<bool>() ? 1.0 : 0.0);
        } else {
            made->numbers.push_back(value.get<double>());
        }
    }
    return made;
}

std::string readAll(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_ServiceLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto const service = ConfigurationService::getByFile(file().servicePath());
        benchmark::DoNotOptimize(service.get());
    }
}

void BM_ParseAndPlainStructs(benchmark::State& state) {
    for (auto _ : state) {
        json const document = json::parse(readAll(file().path));
        std::vector<std::unique_ptr<PlainElement>> elements;
        for (json const& top : document) {
            elements.push_back(plain(top));
        }
        benchmark::DoNotOptimize(elements.data());
    }
}

void BM_ServiceReply(benchmark::State& state) {
    auto const service = ConfigurationService::getByFile(file().servicePath());
    for (auto _ : state) {
        std::string const text = service->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr).dump();
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_DumpReply(benchmark::State& state) {
    auto const service = ConfigurationService::getByFile(file().servicePath());
    json const reply = service->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr);
    for (auto _ : state) {
        std::string const text = reply.dump();
        benchmark::DoNotOptimize(text.data());
    }
}

BENCHMARK(BM_ServiceLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndPlainStructs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpReply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::printf("generated configuration: %.1f MB, %zu elements\n", double(file().text.size()) / 1e6,
                file().elements);
    return bench::runAndReport(
        argc, argv,
        {{"loading the configuration: the service against parse plus plain structs", "BM_ServiceLoad",
          "BM_ParseAndPlainStructs", 3.0},
         {"the reply to getAlgorithmConfigurations as text against dumping the same reply", "BM_ServiceReply",
          "BM_DumpReply", 3.0}});
}
