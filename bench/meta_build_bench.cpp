// The cost of building the meta-model, in fresh processes: loading the
// library, which builds it (relocation and static initialization included),
// and the build alone (`initialize()`), timed in a process whose load-time
// build was made to fail first. Each sample is a child process; the parent
// prints the medians.
//
//   meta_build_bench [--samples=N]
//
// Instruction count of the build alone:
//   valgrind --tool=callgrind --toggle-collect='MetaPackageDashboard_datamodel::initialize()'
//            ./build/bin/meta_build_bench --child=load
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <kf0/MetaRegistry.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using GetInstance = void* (*)();

long long nanoseconds(Clock::duration d) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

bool built() {
    return static_cast<bool>(kf::zero::meta::MetaRegistry::getInstance()->getType("metric.data.Result"));
}

// Times the library's load, which builds the meta-model.
int timeLoad() {
    kf::zero::meta::MetaRegistry::getInstance();  // the framework is loaded and started before the clock runs
    auto const start = Clock::now();
    void* library = dlopen(DASHBOARD_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    auto const elapsed = Clock::now() - start;
    if (!library || !built()) {
        std::fprintf(stderr, "the meta-model was not built\n");
        return 1;
    }
    std::printf("%lld\n", nanoseconds(elapsed));
    return 0;
}

// Times the build alone: the load-time build fails for want of a primitive
// type; once it is back, the next getInstance() builds.
int timeBuild() {
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    kf::zero::meta::PrimitiveType const type = registry->getPrimitiveType(u"UInteger64");
    registry->unregisterPrimitiveType(u"UInteger64");
    void* library = dlopen(DASHBOARD_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    auto getInstance =
        library ? reinterpret_cast<GetInstance>(dlsym(library, "_ZN30MetaPackageDashboard_datamodel11getInstanceEv"))
                : nullptr;
    if (!getInstance || built()) {
        std::fprintf(stderr, "the load-time build did not wait\n");
        return 1;
    }
    registry->registerPrimitiveType(type);
    auto const start = Clock::now();
    getInstance();
    auto const elapsed = Clock::now() - start;
    if (!built()) {
        std::fprintf(stderr, "the meta-model was not built\n");
        return 1;
    }
    std::printf("%lld\n", nanoseconds(elapsed));
    return 0;
}

// The median of `samples` child runs of one kind, in milliseconds; negative
// when a child failed.
double median(char const* self, std::string const& kind, int samples) {
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        std::string const command = std::string(self) + " --child=" + kind;
        FILE* out = popen(command.c_str(), "r");
        long long ns = 0;
        bool const read = out && std::fscanf(out, "%lld", &ns) == 1;
        if (!out || pclose(out) != 0 || !read) {
            return -1;
        }
        ms.push_back(static_cast<double>(ns) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int samples = 21;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (arg == "--child=load") {
            return timeLoad();
        }
        if (arg == "--child=build") {
            return timeBuild();
        }
        if (arg.starts_with("--samples=")) {
            samples = std::max(1, std::atoi(argv[i] + 10));
        } else if (arg == "--help" || arg == "-h") {
            std::printf("usage: %s [--samples=N]  (other arguments are ignored)\n", argv[0]);
            return 0;
        }
    }
    double const load = median(argv[0], "load", samples);
    double const build = median(argv[0], "build", samples);
    if (load < 0 || build < 0) {
        std::fprintf(stderr, "a sample failed\n");
        return 1;
    }
    std::printf("library load with the meta-model build, %d fresh processes: median %.3f ms\n", samples, load);
    std::printf("meta-model build alone (initialize), %d fresh processes: median %.3f ms (limit 2 ms)%s\n", samples,
                build, build <= 2.0 ? "" : "  ABOVE LIMIT");
    return 0;
}
