// Keyed maps: lookup by key is a tree search that copies no key; it should
// cost about what a std::map of the same keys costs.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Ratios.hpp"
#include "TestModel.hpp"
#include "collections/ElementMap.hpp"

namespace {

using namespace kf::zero;
using testmodel::Holder;
using testmodel::Keyed;

// Keys are distinct for every i below 1,000,003: that modulus is prime and 7919 is not a multiple
// of it. The product scatters them, so they are not inserted in sorted order: i = 1 gives
// "parameter-7919", i = 2 "parameter-15838", which sorts before it, and i = 127 wraps (1,005,713 -
// 1,000,003) to "parameter-5710".
std::u16string keyOf(std::size_t i) {
    std::string const s = "parameter-" + std::to_string(i * 7919 % 1'000'003);
    return std::u16string(s.begin(), s.end());
}

struct Fixture {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    std::vector<Keyed> elements;
    std::vector<std::u16string> probes;  // every key, in a random order
    std::map<std::u16string, void*> baseline;

    explicit Fixture(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            elements.push_back(Keyed::create(model, keyOf(i)));
            holder->entries.insert(elements.back(), CollisionResolution::Fail);
            baseline.emplace(keyOf(i), elements.back().getImpl());
            probes.push_back(keyOf(i));
        }
        // Only the probes are shuffled; the elements stay in insertion order. The fixed seed
        // repeats the same probe order in every run.
        std::shuffle(probes.begin(), probes.end(), std::mt19937(1));
    }
};

// Built on the first call for a size and then shared by the benchmarks of that size. Callers fetch
// it before their timed loop, so the build is not measured.
Fixture& fixture(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[n];
    if (!f) {
        f = std::make_unique<Fixture>(n);
    }
    return *f;
}

void MapLookup(benchmark::State& state) {
    Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        Keyed found = f.holder->entries[f.probes[i++ % f.probes.size()]];
        benchmark::DoNotOptimize(found.getImpl());
    }
}

void StdMapLookup(benchmark::State& state) {
    Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        auto it = f.baseline.find(f.probes[i++ % f.probes.size()]);
        benchmark::DoNotOptimize(it);
    }
}

// One iteration is n insertions plus the construction and destruction of the map, so its time is
// not a cost per element.
void MapInsert(benchmark::State& state) {
    auto const n = static_cast<std::size_t>(state.range(0));
    Fixture& f = fixture(n);
    for (auto _ : state) {
        ElementMap<std::u16string, Keyed> map(testmodel::collectionTag(), &Keyed::Impl::getKey, nullptr,
                                              testmodel::meta().holderEntries.getImpl(), nullptr);
        for (std::size_t i = 0; i < n; ++i) {
            map.insert(f.elements[i], CollisionResolution::Fail);
        }
        benchmark::DoNotOptimize(map.size());
    }
}

BENCHMARK(MapLookup)->Arg(1'000)->Arg(100'000);
BENCHMARK(StdMapLookup)->Arg(100'000);
BENCHMARK(MapInsert)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The names must match the registrations above: the library appends the Arg value after a
    // slash.
    return bench::runAndReport(
        argc, argv,
        {{"map lookup at 100,000 against std::map", "MapLookup/100000", "StdMapLookup/100000", 3.0}});
}
