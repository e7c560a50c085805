// Elements of the generated classes against the plain C++ that does the
// same work, in the same run: creating N DoubleValues in one transaction
// against N plain structs with a random 16-byte id in a hash index of open
// addressing, and destroying each of them inside that transaction against
// taking the structs out of the index and freeing them; a setter given the value it holds against a compare of a field
// behind a pointer; a reflective read of a scalar against a non-inlined
// switch answering a std::any that holds a heap copy; the heap bytes of one
// DoubleValue; and the first change of each of N DoubleValues inside an open
// transaction and the abandoning of that transaction, against plain structs
// whose first change puts a heap copy of the struct in a hash map (the
// design's plain form) or in a list that each struct indexes (its floor;
// restoring from it is the floor of abandoning), with a plain undo log of
// (field, old value) printed beside.

#include <algorithm>
#include <any>
#include <array>
#include <cstring>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Ratios.hpp"
#include "Rounds.hpp"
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
    std::uint32_t record = 0;  // the snapshot list's entry, if it names this struct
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
    // Takes the struct out; later entries of its run move back into the hole.
    void erase(PlainValue const* value) {
        std::size_t const mask = m_slots.size() - 1;
        std::size_t hole = hashOf(value->id) & mask;
        while (m_slots[hole] != value) {
            hole = (hole + 1) & mask;
        }
        for (std::size_t next = (hole + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
            std::size_t const home = hashOf(m_slots[next]->id) & mask;
            if (hole <= next ? (home <= hole || home > next) : (home <= hole && home > next)) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = nullptr;
        --m_size;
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

// Times destroying n DoubleValues, one by one, inside the transaction that
// created them; creating them and the commit are not timed.
void DestroyInCreatingTransaction(benchmark::State& state) {
    auto const n = static_cast<std::size_t>(state.range(0));
    std::vector<DoubleValue> values;
    values.reserve(n);
    for (auto _ : state) {
        state.PauseTiming();
        Model model = Model::create();
        {
            kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
            for (std::size_t i = 0; i < n; ++i) {
                values.push_back(DoubleValue::create(model));
            }
            state.ResumeTiming();
            for (DoubleValue const& value : values) {
                value.getImpl()->destroy();
            }
            state.PauseTiming();
            values.clear();
            transaction.commit(boost::none);
        }
        model = Model();
        state.ResumeTiming();
    }
}

// The floor: each plain struct taken out of the index and freed.
void PlainDestroy(benchmark::State& state) {
    auto const n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 random(42);
    for (auto _ : state) {
        state.PauseTiming();
        PlainIndex index;
        std::vector<std::unique_ptr<PlainValue>> owned;
        for (std::size_t i = 0; i < n; ++i) {
            auto value = std::make_unique<PlainValue>();
            std::uint64_t const halves[2] = {random(), random()};
            std::memcpy(value->id.data(), halves, 16);
            index.insert(value.get());
            owned.push_back(std::move(value));
        }
        state.ResumeTiming();
        for (auto& value : owned) {
            index.erase(value.get());
            value.reset();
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


// --- changes inside an open transaction ------------------------------------------------

// N DoubleValues of a fresh model, each holding 1.5.
struct Values {
    Model model = Model::create();
    std::vector<DoubleValue> values;

    explicit Values(long n) {
        values.reserve(static_cast<std::size_t>(n));
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        for (long i = 0; i < n; ++i) {
            values.push_back(DoubleValue::Builder(model).set<DoubleValue::Value>(1.5).create());
        }
        transaction.commit(boost::none);
    }
    // Opens a transaction and changes every value in it.
    void change(std::optional<kf::zero::Transaction>& transaction) const {
        transaction.emplace(model.getImpl()->beginTransaction());
        for (DoubleValue const& value : values) {
            value->setValue(2.5);
        }
    }
};

// Times the changes; the transaction is abandoned untimed.
void ChangeInTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto values = std::make_unique<Values>(state.range(0));
        std::optional<kf::zero::Transaction> transaction;
        state.ResumeTiming();
        values->change(transaction);
        state.PauseTiming();
        transaction.reset();
        values.reset();
        state.ResumeTiming();
    }
}

// Times abandoning the transaction that changed them.
void AbandonTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto values = std::make_unique<Values>(state.range(0));
        std::optional<kf::zero::Transaction> transaction;
        values->change(transaction);
        state.ResumeTiming();
        transaction.reset();
        state.PauseTiming();
        values.reset();
        state.ResumeTiming();
    }
}

// Times the change and abandoning of the cycle given as the argument, on
// the same elements. The first cycle runs on fresh elements each time; for
// a later one the cycles before it run untimed once, and each iteration
// then times the next cycle, from the one given on (a cost that grew with
// the cycles would show the more).
constexpr long cycleCount = 100'000;

void ChangeAbandonCycle(benchmark::State& state) {
    std::optional<kf::zero::Transaction> transaction;
    if (state.range(0) == 1) {
        for (auto _ : state) {
            state.PauseTiming();
            auto values = std::make_unique<Values>(cycleCount);
            state.ResumeTiming();
            values->change(transaction);
            transaction.reset();
            state.PauseTiming();
            values.reset();
            state.ResumeTiming();
        }
        return;
    }
    auto values = std::make_unique<Values>(cycleCount);
    for (long cycle = 1; cycle < state.range(0); ++cycle) {
        values->change(transaction);
        transaction.reset();
    }
    for (auto _ : state) {
        values->change(transaction);
        transaction.reset();
    }
}

// The plain designs over N structs on the heap: a snapshot map holding a
// heap copy of each struct at its first change, or an undo log of old values.
struct PlainValues {
    std::vector<std::unique_ptr<PlainValue>> values;
    explicit PlainValues(long n) {
        for (long i = 0; i < n; ++i) {
            values.push_back(std::make_unique<PlainValue>());
            values.back()->value = 1.5;
        }
    }
};

class SnapshotMap {
public:
    void change(PlainValue& value, double to) {
        if (value.value == to) {
            return;
        }
        auto [entry, first] = m_snapshots.try_emplace(&value);
        if (first) {
            entry->second = std::make_unique<PlainValue>(value);
        }
        value.value = to;
    }
    void abandon() {
        for (auto& [value, snapshot] : m_snapshots) {
            *value = *snapshot;
        }
        m_snapshots.clear();
    }

private:
    std::unordered_map<PlainValue*, std::unique_ptr<PlainValue>> m_snapshots;
};

// The floor of the same design: each struct knows the place of its snapshot
// in a list kept in the order of first change, so no lookup is needed.
class SnapshotList {
public:
    void change(PlainValue& value, double to) {
        if (value.value == to) {
            return;
        }
        if (value.record >= m_snapshots.size() || m_snapshots[value.record].first != &value) {
            value.record = static_cast<std::uint32_t>(m_snapshots.size());
            m_snapshots.emplace_back(&value, std::make_unique<PlainValue>(value));
        }
        value.value = to;
    }
    void abandon() {
        for (auto it = m_snapshots.rbegin(); it != m_snapshots.rend(); ++it) {
            *it->first = *it->second;
        }
        m_snapshots.clear();
    }

private:
    std::vector<std::pair<PlainValue*, std::unique_ptr<PlainValue>>> m_snapshots;
};

class UndoLog {
public:
    void change(PlainValue& value, double to) {
        if (value.value == to) {
            return;
        }
        m_log.emplace_back(&value.value, value.value);
        value.value = to;
    }
    void abandon() {
        for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
            *it->first = it->second;
        }
        m_log.clear();
    }

private:
    std::vector<std::pair<double*, double>> m_log;
};

// Times the changes (abandon false) or the abandoning (true) of a plain design.
template <class Tracker, bool abandon>
void plainChange(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto values = std::make_unique<PlainValues>(state.range(0));
        auto tracker = std::make_unique<Tracker>();
        if (!abandon) {
            state.ResumeTiming();
        }
        for (auto const& value : values->values) {
            tracker->change(*value, 2.5);
        }
        benchmark::ClobberMemory();
        if (abandon) {
            state.ResumeTiming();
        } else {
            state.PauseTiming();
        }
        tracker->abandon();
        tracker.reset();
        benchmark::ClobberMemory();
        if (abandon) {
            state.PauseTiming();
        }
        values.reset();
        state.ResumeTiming();
    }
}

constexpr long counts[] = {1'000, 10'000, 100'000, 1'000'000};

BENCHMARK(CreateStatic)->Apply(bench::withCounts<counts>);
BENCHMARK(PlainCreate)->Apply(bench::withCounts<counts>);
BENCHMARK(DestroyInCreatingTransaction)->Apply(bench::withCounts<counts>);
BENCHMARK(PlainDestroy)->Apply(bench::withCounts<counts>);
BENCHMARK(CreateWithBuilder)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedSetter);
BENCHMARK(FieldCompare);
BENCHMARK(ReflectiveGet);
BENCHMARK(AnySwitchGet);
BENCHMARK(ChangeInTransaction)->Apply(bench::withCounts<counts>);
BENCHMARK(AbandonTransaction)->Apply(bench::withCounts<counts>);
BENCHMARK(plainChange<SnapshotMap, false>)->Name("PlainSnapshotChange")->Apply(bench::withCounts<counts>);
BENCHMARK(plainChange<SnapshotMap, true>)->Name("PlainSnapshotAbandon")->Apply(bench::withCounts<counts>);
BENCHMARK(plainChange<SnapshotList, false>)->Name("PlainListChange")->Apply(bench::withCounts<counts>);
BENCHMARK(plainChange<SnapshotList, true>)->Name("PlainListAbandon")->Apply(bench::withCounts<counts>);
BENCHMARK(plainChange<UndoLog, false>)->Name("PlainUndoChange")->Apply(bench::withCounts<counts>);
BENCHMARK(plainChange<UndoLog, true>)->Name("PlainUndoAbandon")->Apply(bench::withCounts<counts>);
BENCHMARK(ChangeAbandonCycle)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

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
    bench::WithRoundTime rounds(argc, argv);
    int const result = bench::runAndReport(
        rounds.argc(), rounds.argv(),
        {{"create 100,000 DoubleValues in one transaction against plain structs in a hash index", "CreateStatic/100000",
          "PlainCreate/100000", 4.0},
         {"destroy 100,000 DoubleValues in their creating transaction against taking plain structs out of the "
          "hash index and freeing them",
          "DestroyInCreatingTransaction/100000", "PlainDestroy/100000", 0.0},
         {"100,000 DoubleValues through the builder against the static create", "CreateWithBuilder/100000",
          "CreateStatic/100000", 3.0},
         {"setter with the unchanged value on 1,024 elements against a compare of a field in as many structs",
          "UnchangedSetter", "FieldCompare", 10.0},
         {"reflective read of a scalar against a switch answering a std::any with a heap copy", "ReflectiveGet",
          "AnySwitchGet", 2.0},
         {"first change of 100,000 DoubleValues in an open transaction against a snapshot map of plain structs",
          "ChangeInTransaction/100000", "PlainSnapshotChange/100000", 2.0},
         {"the same changes of plain structs in a snapshot list that each struct indexes",
          "ChangeInTransaction/100000", "PlainListChange/100000", 0.0},
         {"the same changes of plain structs in an undo log", "ChangeInTransaction/100000", "PlainUndoChange/100000",
          0.0},
         {"abandoning that transaction against restoring the plain structs from the snapshot list",
          "AbandonTransaction/100000", "PlainListAbandon/100000", 2.0},
         {"the same restore from the snapshot map", "AbandonTransaction/100000", "PlainSnapshotAbandon/100000", 0.0},
         {"the same restore from an undo log", "AbandonTransaction/100000", "PlainUndoAbandon/100000", 0.0},
         {"change-and-abandon cycles from the 50th on, on 100,000 DoubleValues, against the first",
          "ChangeAbandonCycle/50", "ChangeAbandonCycle/1", 1.5}},
        {bench::scaling<counts>("DoubleValue creation", "CreateStatic"),
         bench::scaling<counts>("plain creation", "PlainCreate"),
         bench::scaling<counts>("destroying DoubleValues in their creating transaction", "DestroyInCreatingTransaction"),
         bench::scaling<counts>("plain destruction", "PlainDestroy"),
         bench::scaling<counts>("changes in a transaction", "ChangeInTransaction", 1.5),
         bench::scaling<counts>("abandoning them", "AbandonTransaction", 1.5),
         bench::scaling<counts>("plain snapshot map changes", "PlainSnapshotChange"),
         bench::scaling<counts>("plain snapshot map restore", "PlainSnapshotAbandon"),
         bench::scaling<counts>("plain snapshot list changes", "PlainListChange"),
         bench::scaling<counts>("plain snapshot list restore", "PlainListAbandon"),
         bench::scaling<counts>("plain undo log changes", "PlainUndoChange"),
         bench::scaling<counts>("plain undo log restore", "PlainUndoAbandon")});
    double const bytes = bytesPerDoubleValue();
    std::printf("heap bytes per DoubleValue, with its UUID index entry: %.1f (limit 120)%s\n", bytes,
                bytes <= 120 ? "" : "  ABOVE LIMIT");
    return result;
}
