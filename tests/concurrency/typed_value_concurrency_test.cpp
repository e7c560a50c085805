// The typed value check's cache of a type resolved by name: threads that
// resolve it while the names change. Meant to run under ThreadSanitizer.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestModel.hpp"
#include "runtime/TypedValue.hpp"

namespace {

using kf::zero::meta::Type;
using kf::zero::typed::VersionedType;

// The names change between two types, one at even versions and one at odd
// ones. A slow lookup answers the type of the names it began with once they
// have changed, so that it is kept at the moment that the next version's
// type is: the two threads' pairs meet.
struct ChangingNames {
    std::atomic<std::uint64_t> version{0};
    Type::Impl const* types[2];
    std::atomic<bool> done{false};

    Type::Impl const* typeOf(std::uint64_t at) const { return types[at % 2]; }
    Type::Impl const* lookUp(bool slow) const {
        std::uint64_t const at = version.load();
        while (slow && version.load() == at && !done.load()) {
        }
        return typeOf(at);
    }
};

TEST(TypedValueThreads, AKeptTypeIsAlwaysTheTypeOfItsVersion) {
    constexpr int readerCount = 4;
    constexpr int changes = 3000;
    ChangingNames names;
    names.types[0] = testmodel::meta().base.getImpl();
    names.types[1] = testmodel::meta().derived.getImpl();
    VersionedType resolved;
    std::atomic<long> wrong = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < readerCount; ++t) {
        readers.emplace_back([&, t] {
            while (!names.done.load()) {
                std::uint64_t const version = names.version.load();
                Type::Impl const* const type = resolved.get(version, [&] { return names.lookUp(t % 2 == 0); });
                // Only an answer given while the names stood still is judged.
                if (names.version.load() == version && type != names.typeOf(version)) {
                    ++wrong;
                }
            }
        });
    }
    for (int change = 0; change < changes; ++change) {
        names.version.fetch_add(1);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::yield();
        }
    }
    names.done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    std::uint64_t const last = names.version.load();
    EXPECT_EQ(resolved.get(last, [&] { return names.lookUp(false); }), names.typeOf(last));
}

}  // namespace
