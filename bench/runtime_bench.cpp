// checkCompatible of a registered enum looks its type up by name on every
// call; that lookup should cost no more than a plain hash-map find.
#include <string>
#include <string_view>
#include <unordered_map>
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

void CheckCompatibleRegisteredEnum(benchmark::State& state) {
    Value value{ValueMeta(contextType())};
    for (auto _ : state) {
        value.checkCompatible<metric::data::Context>();
        benchmark::ClobberMemory();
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

BENCHMARK(CheckCompatibleRegisteredEnum);
BENCHMARK(UnorderedMapFind);

}  // namespace

int main(int argc, char** argv) {
    return bench::runAndReport(argc, argv,
                               {{"checkCompatible<Context> against unordered_map find", "CheckCompatibleRegisteredEnum",
                                 "UnorderedMapFind", 2.0}});
}
