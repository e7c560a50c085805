// Elements of the generated classes against the plain C++ that does the
// same work, in the same run: creating N DoubleValues in one transaction
// against N plain structs with a random 16-byte id in a hash index of open
// addressing; a setter
// given the value it holds against a compare of a field behind a pointer; a
// reflective read of a scalar against a non-inlined switch answering a
// std::any that holds a heap copy; and the heap bytes of one DoubleValue.

#include <algorithm>
#include <any>
#include <array>
#include <cstring>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "Ratios.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using kf::zero::Model;
using metric::data::DoubleValue;
using Tag = kf::zero::ModelElement::Impl::ReflectionPrivateTag;

// --- creation --------------------------------------------------------------------

// Times `create` making n elements in one transaction of a fresh model; the
// model's end is not timed.
template <class Create>
void createMany(benchmark::State& state, Create create) {
    auto const n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Model model = Model::create();
        state.ResumeTiming();
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(create(model, i).getImpl());
        }
        transaction.commit(boost::none);
        state.PauseTiming();
        model = Model();
        state.ResumeTiming();
    }
}

void CreateStatic(benchmark::State& state) {
    createMany(state, [](Model const& model, int) { return DoubleValue::create(model); });
}

void CreateWithBuilder(benchmark::State& state) {
    createMany(state, [](Model const& model, int i) {
        return DoubleValue::Builder(model).set<DoubleValue::Value>(i).create();
    });
}

// The plain floor: a struct per element, owned by a vector, its random id
// in a hash index of open addressing (the model's kind of index; a node-based
// map would add an allocation per element that the model does not make).
struct PlainValue {
    std::array<unsigned char, 16> id;
    double value = 0.0;
};

std::uint64_t hashOf(std::array<unsigned char, 16> const& id) noexcept {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, id.data(), 8);
    std::memcpy(&b, id.data() + 8, 8);
    return a ^ (b * 0x9e3779b97f4a7c15ULL);
}

// Linear probing over pointers, at most half full; refuses a held id.
class PlainIndex {
public:
    bool insert(PlainValue* value) {
        if ((m_size + 1) * 2 > m_slots.size()) {
            grow();
        }
        return place(m_slots, value) && (++m_size, true);
    }
    std::size_t size() const noexcept { return m_size; }

private:
    static bool place(std::vector<PlainValue*>& slots, PlainValue* value) {
        std::size_t const mask = slots.size() - 1;
        for (std::size_t i = hashOf(value->id) & mask;; i = (i + 1) & mask) {
            if (!slots[i]) {
                slots[i] = value;
                return true;
            }
            if (slots[i]->id == value->id) {
                return false;
            }
        }
    }
    void grow() {
        std::vector<PlainValue*> larger(std::max<std::size_t>(16, m_slots.size() * 2), nullptr);
        for (PlainValue* value : m_slots) {
            if (value) {
                place(larger, value);
            }
        }
        m_slots.swap(larger);
    }
    std::vector<PlainValue*> m_slots;
    std::size_t m_size = 0;
};

void PlainCreate(benchmark::State& state) {
    auto const n = static_cast<int>(state.range(0));
    std::mt19937_64 random(42);
    for (auto _ : state) {
        PlainIndex index;
        std::vector<std::unique_ptr<PlainValue>> owned;
        for (int i = 0; i < n; ++i) {
            auto value = std::make_unique<PlainValue>();
            std::uint64_t const halves[2] = {random(), random()};
            std::memcpy(value->id.data(), halves, 16);
            index.insert(value.get());
            owned.push_back(std::move(value));
        }
        benchmark::DoNotOptimize(index.size());
        state.PauseTiming();
        owned.clear();
        state.ResumeTiming();
    }
}

// --- setters and reflection ---------------------------------------------------------

// A setter given the value it holds, called on many elements in turn.
constexpr int setterCount = 1'024;

void UnchangedSetter(benchmark::State& state) {
    Model const model = Model::create();
    std::vector<DoubleValue> values;
    for (int i = 0; i < setterCount; ++i) {
        values.push_back(DoubleValue::Builder(model).set<DoubleValue::Value>(1.5).create());
    }
    double same = 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(same);
        for (DoubleValue const& value : values) {
            value->setValue(same);
        }
        benchmark::ClobberMemory();
    }
}

// The floor: the same number of plain structs on the heap, each field read,
// compared and left.
void FieldCompare(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainValue>> plain;
    for (int i = 0; i < setterCount; ++i) {
        plain.push_back(std::make_unique<PlainValue>());
        plain.back()->value = 1.5;
    }
    double same = 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(same);
        for (auto const& p : plain) {
            if (p->value != same) {
                p->value = same;
            }
        }
        benchmark::ClobberMemory();
    }
}

void ReflectiveGet(benchmark::State& state) {
    Model const model = Model::create();
    DoubleValue const value = DoubleValue::Builder(model).set<DoubleValue::Value>(1.5).create();
    kf::zero::meta::Property const& property = DoubleValue::Value::property();
    kf::zero::ModelElement::Impl* impl = value.getImpl();
    for (auto _ : state) {
        kf::zero::Value read = impl->getPropertyValue(property, Tag::PUBLIC_ACCESS);
        benchmark::DoNotOptimize(read.payload);
    }
}

// The floor: a call that finds the property by a switch and answers a
// type-erased heap copy of the value.
[[gnu::noinline]] std::any plainGet(PlainValue const& plain, int which) {
    switch (which) {
        case 0: return std::any(std::make_shared<double>(plain.value));
        case 1: return std::any(std::make_shared<std::array<unsigned char, 16>>(plain.id));
        default: return std::any();
    }
}

void AnySwitchGet(benchmark::State& state) {
    PlainValue plain;
    plain.value = 1.5;
    int which = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(which);
        std::any read = plainGet(plain, which);
        benchmark::DoNotOptimize(&read);
    }
}

constexpr long counts[] = {1'000, 10'000, 100'000, 1'000'000};

BENCHMARK(CreateStatic)->Apply(bench::withCounts<counts>);
BENCHMARK(PlainCreate)->Apply(bench::withCounts<counts>);
BENCHMARK(CreateWithBuilder)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedSetter);
BENCHMARK(FieldCompare);
BENCHMARK(ReflectiveGet);
BENCHMARK(AnySwitchGet);

// Heap bytes per element, mapped blocks included: the element, its UUID
// index entry and its slot in the creation order, over many elements.
double bytesPerDoubleValue() {
    constexpr int n = 100'000;
    Model const model = Model::create();
    std::vector<DoubleValue> held;
    held.reserve(n);
    std::size_t const before = bench::heapInUse();
    for (int i = 0; i < n; ++i) {
        held.push_back(DoubleValue::create(model));
    }
    return static_cast<double>(bench::heapInUse() - before) / n;
}

}  // namespace

int main(int argc, char** argv) {
    int const result = bench::runAndReport(
        argc, argv,
        {{"create 100,000 DoubleValues in one transaction against plain structs in a hash index", "CreateStatic/100000",
          "PlainCreate/100000", 4.0},
         {"100,000 DoubleValues through the builder against the static create", "CreateWithBuilder/100000",
          "CreateStatic/100000", 3.0},
         {"setter with the unchanged value on 1,024 elements against a compare of a field in as many structs",
          "UnchangedSetter", "FieldCompare", 10.0},
         {"reflective read of a scalar against a switch answering a std::any with a heap copy", "ReflectiveGet",
          "AnySwitchGet", 2.0}},
        {bench::scaling<counts>("DoubleValue creation", "CreateStatic"),
         bench::scaling<counts>("plain creation", "PlainCreate")});
    double const bytes = bytesPerDoubleValue();
    std::printf("heap bytes per DoubleValue, with its UUID index entry: %.1f (limit 120)%s\n", bytes,
                bytes <= 120 ? "" : "  ABOVE LIMIT");
    return result;
}
