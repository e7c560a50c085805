#pragma once

#include <kf0/Meta.hpp>

// The meta-model of the service framework: the root package, the packages
// "dqx" and "dqx.gdb", and the classes "dqx.gdb.QueryConfiguration" and
// "dqx.Artifact", registered under their names. Built on first use and never
// destroyed.
class MetaPackageDqx {
public:
    static MetaPackageDqx* getInstance();

    kf::zero::meta::Package rootPackage;
    kf::zero::meta::Package dqx;
    kf::zero::meta::Package dqx_gdb;
    kf::zero::meta::Class dqx_gdb_QueryConfiguration;
    kf::zero::meta::Property dqx_gdb_QueryConfiguration_Name;   // index 1
    kf::zero::meta::Property dqx_gdb_QueryConfiguration_Query;  // index 2
    kf::zero::meta::Class dqx_Artifact;

    MetaPackageDqx(MetaPackageDqx const&) = delete;
    MetaPackageDqx& operator=(MetaPackageDqx const&) = delete;

private:
    MetaPackageDqx();
};
