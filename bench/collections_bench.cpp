// Membership in the element collections against a hash set of raw pointers
// (identity hash), in the same run: appending to a unique sequence, asking a
// unique or a containment sequence whether it holds an element, and the
// set's insert, contains and erase.
//
// The set is keyed by the hash of its elements' UUIDs, which the set must
// read from each element; the floor of that work is a hash set of raw
// pointers with the same hash, and the set is judged against it, both given
// the elements in one random order. The identity hash of the pointers reads
// no element (and, met in address order, walks its buckets in order): those
// ratios are printed beside, not judged.

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "Ratios.hpp"
#include "Rounds.hpp"
#include "TestModel.hpp"
#include "collections/ElementSequence.hpp"
#include "collections/UnorderedElementSet.hpp"

namespace {

using namespace kf::zero;
using testmodel::Base;
using testmodel::Holder;

constexpr long counts[] = {1'000, 10'000, 100'000, 1'000'000};

// The elements of the measurements, made once: in creation (and address)
// order, and the same in a random order.
struct Elements {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    std::vector<Base> elements;
    std::vector<Base> shuffled;

    Elements() {
        elements.reserve(counts[3]);
        for (long i = 0; i < counts[3]; ++i) {
            elements.push_back(Base::create(model));
        }
        shuffled = elements;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));
    }
};

Elements& pool() {
    static Elements instance;
    return instance;
}

std::size_t count(benchmark::State const& state) {
    return static_cast<std::size_t>(state.range(0));
}

ElementSequence<Base> uniqueSequence() {
    return ElementSequence<Base>(pool().holder.getImpl(), true, testmodel::meta().baseLink.getImpl(), nullptr);
}

// --- sequences -------------------------------------------------------------------

// The sequence is destroyed untimed, as the hash set it is measured
// against is.
void UniqueAppend(benchmark::State& state) {
    Elements& e = pool();
    for (auto _ : state) {
        std::optional<ElementSequence<Base>> sequence(std::in_place, pool().holder.getImpl(), true,
                                                      testmodel::meta().baseLink.getImpl(), nullptr);
        for (std::size_t i = 0; i < count(state); ++i) {
            sequence->push_back(e.elements[i]);
        }
        benchmark::DoNotOptimize(sequence->size());
        state.PauseTiming();
        sequence.reset();
        state.ResumeTiming();
    }
}

void UniqueContains(benchmark::State& state) {
    Elements& e = pool();
    ElementSequence<Base> sequence = uniqueSequence();
    for (std::size_t i = 0; i < count(state); ++i) {
        sequence.push_back(e.elements[i]);
    }
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t i = 0; i < count(state); ++i) {
            found += sequence.contains(e.elements[i]);
        }
        benchmark::DoNotOptimize(found);
    }
}

// The holder's children are a containment: the elements are moved there
// and back to no container afterwards.
void ContainmentContains(benchmark::State& state) {
    Elements& e = pool();
    auto& children = e.holder->children;
    for (std::size_t i = 0; i < count(state); ++i) {
        children.push_back(e.elements[i]);
    }
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t i = 0; i < count(state); ++i) {
            found += children.contains(e.elements[i]);
        }
        benchmark::DoNotOptimize(found);
    }
    children.erase(children.begin(), children.end());
}

// --- sets and the floor: raw pointers in a hash set ------------------------------------
// The first n elements of the pool, taken in one order.

template <bool Shuffled>
std::vector<Base> const& order() {
    return Shuffled ? pool().shuffled : pool().elements;
}

std::vector<Base> taken(std::vector<Base> const& from, std::size_t n) {
    std::vector<Base> result(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
    return result;
}

// Each container of the inserts is emptied and destroyed untimed.
template <bool Shuffled>
void SetInsert(benchmark::State& state) {
    std::vector<Base> const elements = taken(order<Shuffled>(), count(state));
    for (auto _ : state) {
        std::optional<UnorderedElementSet<Base>> set(std::in_place, pool().holder.getImpl(),
                                                     testmodel::meta().baseLink);
        for (Base const& element : elements) {
            set->insert(element);
        }
        benchmark::DoNotOptimize(set->size());
        state.PauseTiming();
        set->erase(set->begin(), set->end());
        set.reset();
        state.ResumeTiming();
    }
}

template <bool Shuffled>
void SetContains(benchmark::State& state) {
    std::vector<Base> const elements = taken(order<Shuffled>(), count(state));
    UnorderedElementSet<Base> set(pool().holder.getImpl(), testmodel::meta().baseLink);
    for (Base const& element : elements) {
        set.insert(element);
    }
    for (auto _ : state) {
        std::size_t found = 0;
        for (Base const& element : elements) {
            found += set.find(element) != set.end();
        }
        benchmark::DoNotOptimize(found);
    }
}

template <bool Shuffled>
void SetErase(benchmark::State& state) {
    std::vector<Base> const elements = taken(order<Shuffled>(), count(state));
    for (auto _ : state) {
        state.PauseTiming();
        UnorderedElementSet<Base> set(pool().holder.getImpl(), testmodel::meta().baseLink);
        for (Base const& element : elements) {
            set.insert(element);
        }
        state.ResumeTiming();
        for (Base const& element : elements) {
            set.erase(set.find(element));
        }
        benchmark::DoNotOptimize(set.size());
    }
}

// The hash of the pointee's UUID, as the set hashes its elements.
struct UuidOfPointer {
    std::size_t operator()(void* element) const {
        return services::hashers::KF0Hasher<boost::uuids::uuid>{}(static_cast<ModelElement::Impl*>(element)->getUuid());
    }
};

template <bool Shuffled, class Hash = std::hash<void*>>
void HashSetInsert(benchmark::State& state) {
    std::vector<Base> const elements = taken(order<Shuffled>(), count(state));
    for (auto _ : state) {
        std::optional<std::unordered_set<void*, Hash>> set(std::in_place);
        for (Base const& element : elements) {
            set->insert(element.getImpl());
        }
        benchmark::DoNotOptimize(set->size());
        state.PauseTiming();
        set.reset();
        state.ResumeTiming();
    }
}

template <bool Shuffled, class Hash = std::hash<void*>>
void HashSetCount(benchmark::State& state) {
    std::vector<Base> const elements = taken(order<Shuffled>(), count(state));
    std::unordered_set<void*, Hash> set;
    for (Base const& element : elements) {
        set.insert(element.getImpl());
    }
    for (auto _ : state) {
        std::size_t found = 0;
        for (Base const& element : elements) {
            found += set.count(element.getImpl());
        }
        benchmark::DoNotOptimize(found);
    }
}

template <bool Shuffled, class Hash = std::hash<void*>>
void HashSetErase(benchmark::State& state) {
    std::vector<Base> const elements = taken(order<Shuffled>(), count(state));
    for (auto _ : state) {
        state.PauseTiming();
        std::unordered_set<void*, Hash> set;
        for (Base const& element : elements) {
            set.insert(element.getImpl());
        }
        state.ResumeTiming();
        for (Base const& element : elements) {
            set.erase(element.getImpl());
        }
        benchmark::DoNotOptimize(set.size());
    }
}

BENCHMARK(UniqueAppend)->Apply(bench::withCounts<counts>);
BENCHMARK(UniqueContains)->Apply(bench::withCounts<counts>);
BENCHMARK(ContainmentContains)->Apply(bench::withCounts<counts>);
BENCHMARK(SetInsert<true>)->Name("SetInsert")->Apply(bench::withCounts<counts>);
BENCHMARK(SetContains<true>)->Name("SetContains")->Apply(bench::withCounts<counts>);
BENCHMARK(SetErase<true>)->Name("SetErase")->Apply(bench::withCounts<counts>);
BENCHMARK(HashSetInsert<true, UuidOfPointer>)->Name("UuidHashSetInsert")->Apply(bench::withCounts<counts>);
BENCHMARK(HashSetCount<true, UuidOfPointer>)->Name("UuidHashSetCount")->Apply(bench::withCounts<counts>);
BENCHMARK(HashSetErase<true, UuidOfPointer>)->Name("UuidHashSetErase")->Apply(bench::withCounts<counts>);
BENCHMARK(HashSetInsert<true>)->Name("HashSetInsert")->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashSetCount<true>)->Name("HashSetCount")->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashSetErase<true>)->Name("HashSetErase")->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashSetInsert<false>)->Name("InOrder/HashSetInsert")->Apply(bench::withCounts<counts>);
BENCHMARK(HashSetCount<false>)->Name("InOrder/HashSetCount")->Apply(bench::withCounts<counts>);

// The set's insert against its floor at each count: within 4x, and the
// ratio at a million within twice the ratio at a thousand (the set grows no
// more than twice as steeply as its floor).
std::vector<bench::Ratio> insertAgainstFloor() {
    std::vector<bench::Ratio> ratios;
    for (long n : counts) {
        std::string const count = std::to_string(n);
        ratios.push_back({std::string("set insert against a hash set of pointers by UUID at ").append(count),
                          std::string("SetInsert/").append(count), std::string("UuidHashSetInsert/").append(count),
                          4.0});
    }
    return ratios;
}

}  // namespace

int main(int argc, char** argv) {
    bench::WithRoundTime rounds(argc, argv);
    std::vector<bench::Ratio> ratios{
        {"append to a unique sequence of 100,000 against a hash-set insert", "UniqueAppend/100000",
          "InOrder/HashSetInsert/100000", 4.0},
         {"contains on a unique sequence of 100,000 against a hash-set count", "UniqueContains/100000",
          "InOrder/HashSetCount/100000", 4.0},
         {"contains on a containment sequence of 100,000 against a hash-set count", "ContainmentContains/100000",
          "InOrder/HashSetCount/100000", 4.0},
         {"set insert of 100,000 against a hash set of pointers by UUID", "SetInsert/100000",
          "UuidHashSetInsert/100000", 3.0},
         {"set contains of 100,000 against a hash set of pointers by UUID", "SetContains/100000",
          "UuidHashSetCount/100000", 3.0},
         {"set erase of 100,000 against a hash set of pointers by UUID", "SetErase/100000", "UuidHashSetErase/100000",
          3.0},
         {"(not judged) set insert against a hash set of pointers by identity", "SetInsert/100000",
          "HashSetInsert/100000", 0.0},
         {"(not judged) set contains against a hash set of pointers by identity", "SetContains/100000",
          "HashSetCount/100000", 0.0},
         {"(not judged) set erase against a hash set of pointers by identity", "SetErase/100000",
          "HashSetErase/100000", 0.0}};
    std::vector<bench::Ratio> const inserts = insertAgainstFloor();
    ratios.insert(ratios.end(), inserts.begin(), inserts.end());
    return bench::runAndReport(
        rounds.argc(), rounds.argv(), ratios,
        bench::scalings<counts>({"UniqueAppend", "UniqueContains", "ContainmentContains", "InOrder/HashSetInsert",
                                 "InOrder/HashSetCount", "SetInsert", "SetContains", "SetErase", "UuidHashSetInsert",
                                 "UuidHashSetCount", "UuidHashSetErase"}));
}
