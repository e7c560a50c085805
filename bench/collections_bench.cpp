// Filling a unique sequence scans it once per add; the scan should cost what
// a scan of raw pointers costs. Appending to a sequence that is not unique
// stays constant per element.
#include <algorithm>
#include <vector>

#include "Ratios.hpp"
#include "TestModel.hpp"
#include "collections/ElementSequence.hpp"

namespace {

using namespace kf::zero;
using testmodel::Base;
using testmodel::Holder;

struct Elements {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    std::vector<Base> elements;

    explicit Elements(std::size_t n) {
        elements.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            elements.push_back(Base::create(model));
        }
    }
};

Elements& pool(std::size_t n) {
    static Elements instance(100'000);
    (void)n;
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

BENCHMARK(UniqueFill)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPointerFill)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Append)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runAndReport(
        argc, argv,
        {{"unique fill of 10,000 against a raw-pointer scan", "UniqueFill/10000", "RawPointerFill/10000", 1.5},
         {"append per element, 100,000 against 1,000", "Append/100000", "Append/1000", 2.0, 100'000, 1'000}});
}
