#pragma once

// The host session of the algorithm descriptor binding tests and the names
// of the classes they use.

#include <cstddef>

#include "BindingsHost.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"

namespace descriptortest {

using namespace bindingtest;

constexpr char const* Dynamic = "metric.data.AlgorithmDynamicProperties";
constexpr char const* MetaInfo = "metric.data.AlgorithmMetaInfo";
constexpr char const* Static = "metric.data.AlgorithmStaticProperties";
constexpr char const* ValueInfo = "metric.data.MetricValueMetaInfo";
constexpr char const* ParameterInfo = "metric.data.ParameterMetaInfo";
constexpr char const* Parameter = "metric.data.ParameterValue";
constexpr char const* Dependency = "metric.data.AlgorithmDependency";
constexpr char const* Query = "dqx.gdb.QueryConfiguration";
constexpr char const* UuidText = "0c4924d0-b919-32dd-90f3-0367fc4ffce5";

// The element that holds the element of a host object, or an empty handle.
inline kf::zero::ModelElement containerOf(Value const& object) {
    return elementOf(object).getImpl()->container();
}

class DescriptorBindings : public BindingsHost {
protected:
    std::size_t size() { return model().getImpl()->size(); }
};

}  // namespace descriptortest
