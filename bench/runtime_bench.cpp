// checkCompatible of a registered enum resolves its type by name once per
// version of the registry's names and then compares by identity: against
// the plain floor of that check (the value's kind and type pointer compared
// with a type held in a plain struct), and, printed beside, against the
// hash-map find of the name that a lookup on every call would cost. Both
// sides read their inputs from memory for every check (the value through
// DoNotOptimize, the type from a namespace-scope object), and run a batch of
// checks per iteration, so that the loop's own cost and its alignment weigh
// little.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <kf0/MetaRegistry.hpp>

#include "Ratios.hpp"
#include "runtime/TypedValue.hpp"

namespace {

using namespace kf::zero;

// Type names beside the one looked up, so that both tables are populated.
std::vector<std::string> const& neighbours() {
    static std::vector<std::string> const names = [] {
        std::vector<std::string> result;
        for (int i = 0; i < 200; ++i) {
            result.push_back("metric.data.Type" + std::to_string(i));
        }
        return result;
    }();
    return names;
}

meta::Type const& contextType() {
    static meta::Type const type = [] {
        auto* registry = meta::MetaRegistry::getInstance();
        if (meta::Type const& existing = registry->getType("metric.data.Context")) {
            return existing;
        }
        auto const thawed = registry->getFreezer().thaw();
        meta::Enum e = meta::AbstractMetaPackage::createEnum(u"Context", "");
        e->setQualifiedName(u"metric.data.Context");
        for (std::string const& name : neighbours()) {
            registry->registerTypeNames(e, "", name, "");
        }
        registry->registerTypeNames(e, "metric::data::Context", "metric.data.Context", "");
        return meta::Type(e);
    }();
    return type;
}

// Checks per iteration.
constexpr std::size_t batch = 16;

// Calls check batch times in straight-line code.
template <class Check>
[[gnu::always_inline]] inline void inBatch(Check const& check) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { (((void)I, check()), ...); }(std::make_index_sequence<batch>{});
}

void CheckCompatibleRegisteredEnum(benchmark::State& state) {
    Value value{ValueMeta(contextType())};
    for (auto _ : state) {
        inBatch([&] {
            benchmark::DoNotOptimize(value);
            value.checkCompatible<metric::data::Context>();
        });
    }
}

void UnorderedMapFind(benchmark::State& state) {
    std::unordered_map<std::string_view, void*> map;
    for (std::string const& name : neighbours()) {
        map.emplace(name, nullptr);
    }
    map.emplace("metric.data.Context", nullptr);
    std::string_view key = "metric.data.Context";
    for (auto _ : state) {
        benchmark::DoNotOptimize(key);
        auto it = map.find(key);
        benchmark::DoNotOptimize(it);
    }
}

// The floor: the same check in plain C++, a value's kind and type pointer
// compared with the type that a plain struct holds.
struct PlainType {
    int id;
};
struct PlainValue {
    int kind;
    PlainType const* type;
};
struct PlainTypes {
    PlainType const* context;
};
PlainType const plainContext{1};
PlainTypes plainTypes{&plainContext};  // read from memory as the check reads its kept type

[[gnu::noinline, gnu::cold]] void refuse() {
    benchmark::DoNotOptimize(plainContext.id);
}

void PlainIdentityCheck(benchmark::State& state) {
    PlainValue value{1, &plainContext};
    benchmark::DoNotOptimize(plainTypes);  // not folded into a constant: any clobber may change it
    for (auto _ : state) {
        inBatch([&] {
            benchmark::DoNotOptimize(value);
            if (value.type == nullptr || value.kind != 1 || value.type != plainTypes.context) [[unlikely]] {
                refuse();
            }
        });
    }
}

BENCHMARK(CheckCompatibleRegisteredEnum);
BENCHMARK(PlainIdentityCheck);
BENCHMARK(UnorderedMapFind);

}  // namespace

int main(int argc, char** argv) {
    return bench::runAndReport(argc, argv,
                               {{"checkCompatible<Context> against comparing with a type held in a plain struct",
                                 "CheckCompatibleRegisteredEnum", "PlainIdentityCheck", 2.0, batch, batch},
                                {"checkCompatible<Context> against an unordered_map find of the name",
                                 "CheckCompatibleRegisteredEnum", "UnorderedMapFind", 0.0, batch}});
}
