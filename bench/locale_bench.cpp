// Locale lookup of an algorithm's meta information among 1,000 locales and
// "en_GB": the exact name, the language as a prefix and "en" as a prefix are
// ordered lookups in the map, never a scan, so one lookup costs one or two
// tree searches, the parse of the locale name and the counted handle. Each
// kind of probe against the same searches in a std::map of the same keys (a
// find, and for a fallback the search for its first key), over a million
// probes drawn at random.
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Ratios.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"

namespace {

using namespace metric::data;
using kf::zero::Model;

// 40 languages ("ba".."bz", "ca".."cn") in 25 territories each: 1,000
// locale names, none of them English.
std::vector<std::string> localeNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 40; ++i) {
        std::string const language{char('b' + i / 26), char('a' + i % 26)};
        for (char territory = 'A'; territory < 'A' + 25; ++territory) {
            names.push_back(language + '_' + territory + territory);
        }
    }
    return names;
}

constexpr std::size_t probeCount = std::size_t(1) << 20;

struct Fixture {
    Model model = Model::create();
    AlgorithmDynamicProperties algorithm = AlgorithmDynamicProperties::createEmptyInstance(model);
    std::map<std::string, void*, std::less<>> baseline;
    std::vector<std::string> exact;     // the names, drawn at random
    std::vector<std::string> fallback;  // names of known languages in an unknown territory: step 2
    std::vector<std::string> english;   // names of unknown languages: step 3, the "en" prefix

    Fixture() {
        std::vector<std::string> const names = localeNames();
        for (std::string const& name : names) {
            algorithm->addLocale(name);
            baseline.emplace(name, algorithm->getMetaInformation()[name].getImpl());
            exact.push_back(name);
            fallback.push_back(name.substr(0, 2) + "_ZZ");
            english.push_back(std::string{'x', char('a' + exact.size() % 26)} + "_ZZ");
        }
        algorithm->addLocale("en_GB");
        baseline.emplace("en_GB", algorithm->getMetaInformation()["en_GB"].getImpl());
        // Each kind of probe a million times in a random order: a short
        // cycle of probes repeated would be learnt by the branch predictor,
        // which then walks the plain map faster than any real use does.
        std::mt19937 random(1);
        for (auto* probes : {&exact, &fallback, &english}) {
            std::vector<std::string> drawn;
            drawn.reserve(probeCount);
            for (std::size_t i = 0; i < probeCount; ++i) {
                drawn.push_back((*probes)[random() % probes->size()]);
            }
            probes->swap(drawn);
        }
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void lookup(benchmark::State& state, std::vector<std::string> const& probes) {
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        AlgorithmMetaInfo const found = f.algorithm->getMetaInfoForLocale(probes[i++ % probes.size()]);
        benchmark::DoNotOptimize(found.getImpl());
    }
}

// The floor: a find of the name and, for a name that is not held, a search
// for the first key that begins with the fallback (the name's language, or
// "en"), as a plain map of the same keys answers it.
enum class Fallback { None, Language, English };

template <Fallback fallback>
void baseline(benchmark::State& state, std::vector<std::string> const& probes) {
    Fixture& f = fixture();
    constexpr std::string_view english = "en";
    std::size_t i = 0;
    for (auto _ : state) {
        std::string const& probe = probes[i++ % probes.size()];
        auto found = f.baseline.find(probe);
        if (fallback != Fallback::None && found == f.baseline.end()) {
            std::string_view const language = std::string_view(probe).substr(0, 2);
            found = f.baseline.lower_bound(fallback == Fallback::Language ? language : english);
        }
        benchmark::DoNotOptimize(found);
    }
}

void LookupExact(benchmark::State& state) {
    lookup(state, fixture().exact);
}
void LookupLanguage(benchmark::State& state) {
    lookup(state, fixture().fallback);
}
void LookupEnglish(benchmark::State& state) {
    lookup(state, fixture().english);
}
void StdMapFindExact(benchmark::State& state) {
    baseline<Fallback::None>(state, fixture().exact);
}
void StdMapFindLanguage(benchmark::State& state) {
    baseline<Fallback::Language>(state, fixture().fallback);
}
void StdMapFindEnglish(benchmark::State& state) {
    baseline<Fallback::English>(state, fixture().english);
}

BENCHMARK(LookupExact);
BENCHMARK(StdMapFindExact);
BENCHMARK(LookupLanguage);
BENCHMARK(StdMapFindLanguage);
BENCHMARK(LookupEnglish);
BENCHMARK(StdMapFindEnglish);

}  // namespace

int main(int argc, char** argv) {
    return bench::runAndReport(
        argc, argv,
        {{"locale lookup in 1,000 locales, exact name, against std::map searches", "LookupExact", "StdMapFindExact",
          4.0},
         {"locale lookup in 1,000 locales, by language, against std::map searches", "LookupLanguage",
          "StdMapFindLanguage", 4.0},
         {"locale lookup in 1,000 locales, by \"en\", against std::map searches", "LookupEnglish", "StdMapFindEnglish",
          4.0}});
}
