#pragma once

// The host packages of the library and the register functions of their
// class bindings, one per bound class (each defined in its binding's file).

#include <kf0/hq/Packages.hpp>
#include <tobs/COSPackage.hpp>

namespace metric::data::hq {

// Makes sure of the host classes that the bindings refer to, then registers
// the host packages "metric.data" and "metric.data.config".
void registerHostPackages();

// "metric.data": registers its class bindings in the package's fixed order.
class metric_dataPackage final : public kf::zero::hq::EmptyParentPackage {
public:
    metric_dataPackage() : EmptyParentPackage("metric.data") {}
    void initializePackage(tobs::COSPackage& package) override;
};

void registerAlgorithmDependencyWrapper(tobs::COSPackage& package);
void registerContextWrapper(tobs::COSPackage& package);
void registerValueTypeWrapper(tobs::COSPackage& package);
void registerResultStatusWrapper(tobs::COSPackage& package);

}  // namespace metric::data::hq

namespace metric::data::config::hq {

// "metric.data.config": registers its class bindings in the package's fixed
// order.
class metric_data_configPackage final : public kf::zero::hq::EmptyParentPackage {
public:
    metric_data_configPackage() : EmptyParentPackage("metric.data.config") {}
    void initializePackage(tobs::COSPackage& package) override;
};

}  // namespace metric::data::config::hq
