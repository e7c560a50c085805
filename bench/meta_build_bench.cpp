// The cost of building the meta-model: the first getInstance() in a fresh
// process, which runs while the library loads. Each sample is a child
// process that times loading the library; the parent prints the median.
//
// Instruction count of the build alone (one command line):
//   valgrind --tool=callgrind --toggle-collect='MetaPackageDashboard_datamodel::initialize()'
//            ./build/bin/meta_build_bench --child
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <kf0/MetaRegistry.hpp>

namespace {

int child() {
    kf::zero::meta::MetaRegistry::getInstance();  // the framework is loaded and started before the clock runs
    auto const start = std::chrono::steady_clock::now();
    void* library = dlopen(DASHBOARD_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    auto const elapsed = std::chrono::steady_clock::now() - start;
    if (!library || !kf::zero::meta::MetaRegistry::getInstance()->getType("metric.data.Result")) {
        std::fprintf(stderr, "the meta-model was not built\n");
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") {
        return child();
    }
    int const samples = argc > 1 ? std::atoi(argv[1]) : 21;
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        std::string const command = std::string(argv[0]) + " --child";
        FILE* out = popen(command.c_str(), "r");
        long long ns = 0;
        if (!out || std::fscanf(out, "%lld", &ns) != 1 || pclose(out) != 0) {
            std::fprintf(stderr, "sample %d failed\n", i);
            return 1;
        }
        ms.push_back(static_cast<double>(ns) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("meta-model build (library load), %d fresh processes: median %.3f ms, min %.3f ms, max %.3f ms "
                "(limit 2 ms median)%s\n",
                samples, ms[ms.size() / 2], ms.front(), ms.back(), ms[ms.size() / 2] <= 2.0 ? "" : "  ABOVE LIMIT");
    return 0;
}
