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
void registerAlgorithmDynamicPropertiesWrapper(tobs::COSPackage& package);
void registerAlgorithmMetaInfoWrapper(tobs::COSPackage& package);
void registerAlgorithmStaticPropertiesWrapper(tobs::COSPackage& package);
void registerArtifactReferenceWrapper(tobs::COSPackage& package);
void registerDistributionValueWrapper(tobs::COSPackage& package);
void registerDoubleValueWrapper(tobs::COSPackage& package);
void registerDoubleVectorValueWrapper(tobs::COSPackage& package);
void registerFractionValueWrapper(tobs::COSPackage& package);
void registerMetricDynamicValueWrapper(tobs::COSPackage& package);
void registerMetricValueMetaInfoWrapper(tobs::COSPackage& package);
void registerParameterMetaInfoWrapper(tobs::COSPackage& package);
void registerParameterValueWrapper(tobs::COSPackage& package);
void registerResultWrapper(tobs::COSPackage& package);
void registerResultClassificationWrapper(tobs::COSPackage& package);
void registerRunInfoWrapper(tobs::COSPackage& package);
void registerStringValueWrapper(tobs::COSPackage& package);
void registerUint64ValueWrapper(tobs::COSPackage& package);
void registerUint64VectorValueWrapper(tobs::COSPackage& package);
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

void registerClassificationWrapper(tobs::COSPackage& package);
void registerConfigurationWrapper(tobs::COSPackage& package);
void registerMetricRangeWrapper(tobs::COSPackage& package);
void registerThresholdWrapper(tobs::COSPackage& package);
void registerThresholdConfigurationWrapper(tobs::COSPackage& package);

}  // namespace metric::data::config::hq
