#include <gtest/gtest.h>

#include <host/Harness.hpp>

namespace {

using host::hostErrorOf;

// Outside the host's USM mode the library registers its packages once per
// process; in USM mode on every initialization.
TEST(LibraryOutsideUSM, RegistersItsPackagesOncePerProcess) {
    {
        host::Harness harness;
        harness.loadModule(KF0_MODULE, "kf0");
        harness.loadModule(LIBRARY_MODULE, "dashboard_datamodel");
        harness.loadModule(LIBRARY_MODULE, "dashboard_datamodel");
        EXPECT_EQ(hostErrorOf([&] { harness.findClass("metric.data.AlgorithmDependency"); }), "");
    }
    host::Harness harness;
    harness.loadModule(KF0_MODULE, "kf0");
    harness.loadModule(LIBRARY_MODULE, "dashboard_datamodel");
    EXPECT_EQ(hostErrorOf([&] { harness.findClass("metric.data.AlgorithmDependency"); }),
              "Vestra:class:UndefinedClass");
    harness.setUsingUSM(true);
    harness.loadModule(KF0_MODULE, "kf0");
    harness.loadModule(LIBRARY_MODULE, "dashboard_datamodel");
    EXPECT_EQ(hostErrorOf([&] { harness.findClass("metric.data.AlgorithmDependency"); }), "");
}

}  // namespace
