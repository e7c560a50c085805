// Filling a unique sequence scans it once per add; the scan should cost what
// a scan of raw pointers costs. Appending to a sequence that is not unique
// stays constant per element.
#include <algorithm>
#include <random>
#include <unordered_set>
#include <vector>

#include "Ratios.hpp"
#include "TestModel.hpp"
#include "collections/ElementSequence.hpp"
#include "collections/UnorderedElementSet.hpp"

namespace {

using namespace kf::zero;
using testmodel::Base;
using testmodel::Holder;

struct Elements {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    std::vector<Base> elements;  // in creation (and address) order
    std::vector<Base> shuffled;  // the same, in a random order

    explicit Elements(std::size_t n) {
        elements.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            elements.push_back(Base::create(model));
        }
        shuffled = elements;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));
    }
};

Elements& pool(std::size_t /*n*/) {
    static Elements instance(100'000);
    return instance;
}

void fill(benchmark::State& state, bool unique) {
    auto const n = static_cast<std::size_t>(state.range(0));
    Elements& e = pool(n);
    for (auto _ : state) {
        ElementSequence<Base> sequence(e.holder.getImpl(), unique, testmodel::meta().baseLink.getImpl(), nullptr);
        for (std::size_t i = 0; i < n; ++i) {
            sequence.push_back(e.elements[i]);
        }
        benchmark::DoNotOptimize(sequence.size());
    }
}

void UniqueFill(benchmark::State& state) {
    fill(state, true);
}

void Append(benchmark::State& state) {
    fill(state, false);
}

void RawPointerFill(benchmark::State& state) {
    auto const n = static_cast<std::size_t>(state.range(0));
    Elements& e = pool(n);
    for (auto _ : state) {
        std::vector<void*> pointers;
        for (std::size_t i = 0; i < n; ++i) {
            void* p = e.elements[i].getImpl();
            if (std::find(pointers.begin(), pointers.end(), p) == pointers.end()) {
                pointers.push_back(p);
            }
        }
        benchmark::DoNotOptimize(pointers.data());
    }
}

// Sets: insert, contains and erase of n elements, against a hash set of raw
// pointers. Inserted in address order, the identity hash of the raw
// pointers walks its buckets in order, which no container keyed by random
// UUIDs can do; the shuffled runs insert both in one random order.
void insertInto(benchmark::State& state, std::vector<Base> const& elements) {
    auto const n = static_cast<std::size_t>(state.range(0));
    Elements& e = pool(n);
    for (auto _ : state) {
        UnorderedElementSet<Base> set(e.holder.getImpl(), testmodel::meta().baseLink);
        for (std::size_t i = 0; i < n; ++i) {
            set.insert(elements[i]);
        }
        benchmark::DoNotOptimize(set.size());
    }
}

void insertRaw(benchmark::State& state, std::vector<Base> const& elements) {
    auto const n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::unordered_set<void*> set;
        for (std::size_t i = 0; i < n; ++i) {
            set.insert(elements[i].getImpl());
        }
        benchmark::DoNotOptimize(set.size());
    }
}

void SetInsert(benchmark::State& state) {
    insertInto(state, pool(0).elements);
}
void SetInsertShuffled(benchmark::State& state) {
    insertInto(state, pool(0).shuffled);
}
void RawPointerSetInsert(benchmark::State& state) {
    insertRaw(state, pool(0).elements);
}
void RawPointerSetInsertShuffled(benchmark::State& state) {
    insertRaw(state, pool(0).shuffled);
}

void SetContains(benchmark::State& state) {
    auto const n = static_cast<std::size_t>(state.range(0));
    Elements& e = pool(n);
    UnorderedElementSet<Base> set(e.holder.getImpl(), testmodel::meta().baseLink);
    for (std::size_t i = 0; i < n; ++i) {
        set.insert(e.elements[i]);
    }
    auto& generic = *set.getGenericInterface();
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t i = 0; i < n; ++i) {
            found += generic.genericContains(e.elements[i]);
        }
        benchmark::DoNotOptimize(found);
    }
}

void SetErase(benchmark::State& state) {
    auto const n = static_cast<std::size_t>(state.range(0));
    Elements& e = pool(n);
    for (auto _ : state) {
        state.PauseTiming();
        UnorderedElementSet<Base> set(e.holder.getImpl(), testmodel::meta().baseLink);
        for (std::size_t i = 0; i < n; ++i) {
            set.insert(e.elements[i]);
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < n; ++i) {
            set.erase(set.find(e.elements[i]));
        }
        benchmark::DoNotOptimize(set.size());
    }
}

BENCHMARK(SetInsert)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawPointerSetInsert)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetInsertShuffled)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawPointerSetInsertShuffled)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetContains)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetErase)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

BENCHMARK(UniqueFill)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPointerFill)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Append)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runAndReport(
        argc, argv,
        {{"unique fill of 10,000 against a raw-pointer scan", "UniqueFill/10000", "RawPointerFill/10000", 1.5},
         {"append per element, 100,000 against 1,000", "Append/100000", "Append/1000", 2.0, 100'000, 1'000},
         {"set insert per element, 100,000 against 1,000", "SetInsert/100000", "SetInsert/1000", 2.0, 100'000, 1'000},
         {"set contains per element, 100,000 against 1,000", "SetContains/100000", "SetContains/1000", 2.0, 100'000,
          1'000},
         {"set erase per element, 100,000 against 1,000", "SetErase/100000", "SetErase/1000", 2.0, 100'000, 1'000},
         {"set insert against a hash set of raw pointers", "SetInsert/100000", "RawPointerSetInsert/100000", 2.0},
         {"shuffled: set insert per element, 100,000 against 1,000", "SetInsertShuffled/100000",
          "SetInsertShuffled/1000", 2.0, 100'000, 1'000},
         {"shuffled: set insert against a hash set of raw pointers", "SetInsertShuffled/100000",
          "RawPointerSetInsertShuffled/100000", 2.0},
         {"shuffled: raw pointers per element, 100,000 against 1,000 (for scale)",
          "RawPointerSetInsertShuffled/100000", "RawPointerSetInsertShuffled/1000", 2.0, 100'000, 1'000}});
}
