#pragma once

#include <kf0/Meta.hpp>

// The meta-model of the service framework: the root package, the packages
// "dqx" and "dqx.gdb", and the class "dqx.gdb.QueryConfiguration", registered
// under its names. Built on first use and never destroyed.
class MetaPackageDqx {
public:
    static MetaPackageDqx* getInstance();

    kf::zero::meta::Package rootPackage;
    kf::zero::meta::Package dqx;
    kf::zero::meta::Package dqx_gdb;
    kf::zero::meta::Class dqx_gdb_QueryConfiguration;

    MetaPackageDqx(MetaPackageDqx const&) = delete;
    MetaPackageDqx& operator=(MetaPackageDqx const&) = delete;

private:
    MetaPackageDqx();
};
