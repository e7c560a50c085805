/*
 * Connects the class bindings of the library to the scripting host. The initialize entry point
 * runs registerHostPackages, which hands over one object for each of the two host packages. Their
 * initializePackage overrides then fill the given host package by calling the register function of
 * each binding.
 */
#include <memory>
#include <mutex>

#include <tobs/COSClass.hpp>
#include <tobs/om.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/Detail.hpp"

namespace metric::data::hq {

void registerHostPackages() {
    // The returned classes are discarded; the lookups matter for their effect and come before the
    // packages whose bindings refer to these classes.
    static_cast<void>(tobs::COSClass::getClass(detail::internName("dqx.AnalysisStatusType"), nullptr));
    static_cast<void>(tobs::COSClass::getClass(detail::internName("kf.zero.meta.Argument"), nullptr));
    // Ownership moves to the callee, so each run builds new package objects.
    kf::zero::hq::EmptyParentPackage::registerPackage(std::make_unique<metric_dataPackage>());
    kf::zero::hq::EmptyParentPackage::registerPackage(std::make_unique<config::hq::metric_data_configPackage>());
}

// The model classes in alphabetical order, then the two enumerations and
// the status type.
void metric_dataPackage::initializePackage(tobs::COSPackage& package) {
    registerAlgorithmDependencyWrapper(package);
    registerAlgorithmDynamicPropertiesWrapper(package);
    registerAlgorithmMetaInfoWrapper(package);
    registerAlgorithmStaticPropertiesWrapper(package);
    registerArtifactReferenceWrapper(package);
    registerDistributionValueWrapper(package);
    registerDoubleValueWrapper(package);
    registerDoubleVectorValueWrapper(package);
    registerFractionValueWrapper(package);
    // The order follows names, not inheritance: this abstract superclass of the value classes
    // comes after DoubleValue.
    registerMetricDynamicValueWrapper(package);
    registerMetricValueMetaInfoWrapper(package);
    registerParameterMetaInfoWrapper(package);
    registerParameterValueWrapper(package);
    registerResultWrapper(package);
    registerResultClassificationWrapper(package);
    registerRunInfoWrapper(package);
    registerStringValueWrapper(package);
    registerUint64ValueWrapper(package);
    registerUint64VectorValueWrapper(package);
    registerContextWrapper(package);
    registerValueTypeWrapper(package);
    registerResultStatusWrapper(package);
}

}  // namespace metric::data::hq

namespace metric::data::config::hq {

// The five classes in alphabetical order.
void metric_data_configPackage::initializePackage(tobs::COSPackage& package) {
    registerClassificationWrapper(package);
    registerConfigurationWrapper(package);
    registerMetricRangeWrapper(package);
    registerThresholdWrapper(package);
    registerThresholdConfigurationWrapper(package);
}

}  // namespace metric::data::config::hq

// The module entry points of the scripting host. In the host's USM mode the
// packages are registered on every call, else once per process.
extern "C" {

__attribute__((visibility("default"))) void QLInitialize_dashboard_datamodel() {
    if (omGetTobsUsingUSM()) {
        metric::data::hq::registerHostPackages();
        return;
    }
    // Concurrent first calls wait here until registration finishes. If it throws, the flag stays
    // unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, metric::data::hq::registerHostPackages);
}

// Nothing is undone here; the enumeration conversions are removed by a static object's destructor
// in EnumWrappers.cpp.
__attribute__((visibility("default"))) void QLTerminate_dashboard_datamodel() {}

}
