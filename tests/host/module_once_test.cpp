/*
 * Checks, over two harness sessions in one process, when loading the demo module makes its Counter
 * class findable.
 */
#include <gtest/gtest.h>

#include <host/Harness.hpp>

namespace {

// Outside USM mode a module initializes once per process.
TEST(DemoModuleOutsideUSM, InitializesOncePerProcess) {
    {
        host::Harness harness;
        harness.loadModule(DEMO_MODULE, "demo");
        harness.loadModule(DEMO_MODULE, "demo");
        EXPECT_EQ(host::hostErrorOf([&] { harness.findClass("demo.counter.Counter"); }), "");
    }
    host::Harness harness;
    harness.loadModule(DEMO_MODULE, "demo");
    // The first session used up the single initialization, so this load registers no class in the
    // new session.
    EXPECT_EQ(host::hostErrorOf([&] { harness.findClass("demo.counter.Counter"); }), "Vestra:class:UndefinedClass");
    harness.setUsingUSM(true);
    harness.loadModule(DEMO_MODULE, "demo");
    EXPECT_EQ(host::hostErrorOf([&] { harness.findClass("demo.counter.Counter"); }), "");
}

}  // namespace
