/*
 * Makes and copies the static description of an algorithm. A new instance starts from the declared
 * defaults plus a dashboard scope and an execution scope taken from a named query configuration; a
 * copy takes over the plain values through the builder and then adds copies of the contained
 * elements.
 */
#include "model/data/AlgorithmStaticProperties.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

AlgorithmStaticProperties AlgorithmStaticProperties::createEmptyInstance(kf::zero::Model const& targetModel) {
    // Execution context and value type keep the defaults of the member list, None and Double.
    AlgorithmStaticProperties const made = Builder(targetModel).create();
    made->setDashboardScope(u"SoftwareUnit");
    dqx::gdb::QueryConfigurationFactory factory;
    if (dqx::gdb::QueryConfiguration const named = factory.createNamedQueryConfiguration(u"StartPointQuery")) {
        // The new element gets a copy made in its own model, not the factory's element; a null
        // result leaves the execution scope unset.
        made->setExecutionScope(named->copy(targetModel));
    }
    return made;
}

AlgorithmStaticProperties AlgorithmStaticProperties::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<AlgorithmStaticProperties>(*this, targetModel, [&] {
        AlgorithmStaticProperties const made = Builder(targetModel)
                                                   .set<AlgorithmID>(getAlgorithmID())
                                                   .set<DashboardScope>(getDashboardScope())
                                                   .set<ExecutionContext>(getExecutionContext())
                                                   .set<Version>(getVersion())
                                                   .set<IsBuiltIn>(getIsBuiltIn())
                                                   .set<ValueDataType>(getValueDataType())
                                                   .create();
        for (auto const& [id, parameter] : getDefaultParameterValues()) {
            made->getDefaultParameterValuesMutable().insert(parameter->copy(targetModel),
                                                            kf::zero::CollisionResolution::Fail);
        }
        // The scope is optional, so it is tested before its copy is asked for.
        if (dqx::gdb::QueryConfiguration const scope = getExecutionScope()) {
            made->setExecutionScope(scope->copy(targetModel));
        }
        // Order and repeated dependencies are kept.
        for (AlgorithmDependency const& dependency : getDataServiceDependencies()) {
            made->getDataServiceDependenciesMutable().push_back(dependency->copy(targetModel));
        }
        return made;
    });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::AlgorithmStaticProperties>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::AlgorithmStaticProperties, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::AlgorithmStaticProperties);
