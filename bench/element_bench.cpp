// Element creation and setters of the generated classes: creating through a
// builder should cost at most 3x the static create, a setter given the value
// it holds should return at the cost of a field compare (within 10x), and
// one DoubleValue should cost under 200 heap bytes with its entry in the
// model's UUID index.

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Ratios.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using metric::data::DoubleValue;
using kf::zero::Model;

constexpr int count = 100'000;

// Times `create` making `count` elements in one transaction of a fresh
// model; the model's end is not timed.
template <class Create>
void createMany(benchmark::State& state, Create create) {
    for (auto _ : state) {
        state.PauseTiming();
        Model model = Model::create();
        state.ResumeTiming();
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(create(model, i).getImpl());
        }
        transaction.commit(boost::none);
        state.PauseTiming();
        model.getImpl()->destroy();
        model = Model();
        state.ResumeTiming();
    }
}

void CreateWithBuilder(benchmark::State& state) {
    createMany(state, [](Model const& model, int i) {
        return DoubleValue::Builder(model).set<DoubleValue::Value>(i).create();
    });
}

void CreateStatic(benchmark::State& state) {
    createMany(state, [](Model const& model, int) { return DoubleValue::create(model); });
}

void UnchangedSetter(benchmark::State& state) {
    Model const model = Model::create();
    DoubleValue const value = DoubleValue::Builder(model).set<DoubleValue::Value>(1.5).create();
    double same = 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(same);
        value->setValue(same);
        benchmark::ClobberMemory();
    }
}

// The baseline: the same compare on a field that a plain pointer reaches.
void FieldCompare(benchmark::State& state) {
    auto const field = std::make_unique<double>(1.5);
    double same = 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(same);
        if (*field != same) {
            *field = same;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(CreateWithBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(CreateStatic)->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedSetter);
BENCHMARK(FieldCompare);

// Heap bytes per element: the element, its UUID index entry and its slot in
// the creation order, averaged over many elements.
double bytesPerDoubleValue() {
    Model const model = Model::create();
    std::vector<DoubleValue> held;
    held.reserve(count);
    std::size_t const before = mallinfo2().uordblks;  // bytes in use, as the allocator counts them
    for (int i = 0; i < count; ++i) {
        held.push_back(DoubleValue::create(model));
    }
    return static_cast<double>(mallinfo2().uordblks - before) / count;
}

}  // namespace

int main(int argc, char** argv) {
    int const result = bench::runAndReport(
        argc, argv,
        {{"100,000 DoubleValue through the builder against the static create", "CreateWithBuilder", "CreateStatic",
          3.0},
         {"setter with the unchanged value against a field compare", "UnchangedSetter", "FieldCompare", 10.0}});
    double const bytes = bytesPerDoubleValue();
    std::printf("heap bytes per DoubleValue, with its UUID index entry: %.1f (limit 200)%s\n", bytes,
                bytes < 200 ? "" : "  ABOVE LIMIT");
    return result;
}
