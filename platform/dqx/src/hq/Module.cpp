// The platform's host classes: "dqx.gdb.QueryConfiguration", a plain handle
// class on "kf.zero.ModelElement", registered by the module entry.
#include <memory>
#include <mutex>

#include <dqx/gdb/QueryConfiguration.hpp>
#include <kf0/hq/Packages.hpp>
#include <kf0/hq/Wrappers.hpp>
#include <tobs/COSPackage.hpp>
#include <tobs/om.hpp>

namespace dqx::hq {

namespace {

class QueryConfigurationInfo final : public kf::zero::hq::KF0WrapperInfo<gdb::QueryConfiguration> {
public:
    QueryConfigurationInfo() : KF0WrapperInfo("QueryConfiguration", "dqx.gdb.QueryConfiguration") {}
    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        cls.addSuperclass(tobs::internal::makeInterned(kf::zero::hq::ModelElementClassName), 1, 0, 1);
    }
};

class GdbPackage final : public kf::zero::hq::EmptyParentPackage {
public:
    GdbPackage() : EmptyParentPackage("dqx.gdb") {}
    void initializePackage(tobs::COSPackage& package) override {
        package.addClass(std::make_unique<QueryConfigurationInfo>(), 2);
    }
};

void registerPackages() {
    kf::zero::hq::EmptyParentPackage::registerPackage(std::make_unique<GdbPackage>());
}

}  // namespace

}  // namespace dqx::hq

// The module entry points: registration on every call in USM mode, else once
// per process.
extern "C" {

__attribute__((visibility("default"))) void QLInitialize_dqx() {
    if (omGetTobsUsingUSM()) {
        dqx::hq::registerPackages();
        return;
    }
    static std::once_flag once;
    std::call_once(once, dqx::hq::registerPackages);
}

__attribute__((visibility("default"))) void QLTerminate_dqx() {}

}
