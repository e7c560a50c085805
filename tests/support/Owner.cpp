/*
 * Builds the metaclass of Owner at run time and registers the factories of both pattern classes.
 * The element types and the ID properties that key the maps come from the library's meta-package,
 * while the class itself goes into the test package, which therefore has to be built first. The
 * meta objects are made once, when an accessor first needs them.
 */
#include "Owner.hpp"

#include <kf0/MetaRegistry.hpp>

#include "Registration.hpp"
#include "TestModel.hpp"

namespace testmodel {

namespace {

using namespace kf::zero::meta;

struct OwnerMeta {
    Class owner;
    Property parameters;
    Property defaults;
    Property names;
    Property dependencies;
};

OwnerMeta build() {
    meta();  // the test package and its thawed registry
    auto const* library = MetaPackageDashboard_datamodel::getInstance();
    OwnerMeta m;
    m.owner = AbstractMetaPackage::createClass(u"Owner", "testmodel.Owner", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca450");
    m.owner->setOwningPackage(meta().package);
    m.owner->setSuperclass(kf::zero::ModelElement::metaClass());
    // The qualifier decides the shape. Parameters passes an ID property and becomes a map with
    // flags 6 and unique keys; Dependencies passes an empty Property() and becomes an ordered
    // sequence with flags 2.
    auto containment = [&](char16_t const* name, Class const& type, Property const& qualifier, std::uint32_t index,
                           char const* uuid) {
        Property p = AbstractMetaPackage::createProperty(name, qualifier ? 6 : 2, true, uuid);
        p->setOwningType(m.owner);
        p->setType(type);
        p->setUpper(-1);
        if (qualifier) {
            p->setQualifiedBy(qualifier);
            p->setIsQualificationUnique(true);
        } else {
            p->setIsOrdered(true);
        }
        AbstractMetaPackage::setPropertyIndex(p, index);
        return p;
    };
    m.parameters = containment(u"Parameters", library->metric_data_ParameterValue, library->metric_data_ParameterValue_ID,
                               1, "1b4e28ba-2fa1-11d2-883f-0016d3cca451");
    // Has the same type and qualifier as Parameters; the name, index and uuid are what keep the
    // two maps apart.
    m.defaults = containment(u"Defaults", library->metric_data_ParameterValue, library->metric_data_ParameterValue_ID, 2,
                             "1b4e28ba-2fa1-11d2-883f-0016d3cca452");
    m.names = containment(u"Names", library->metric_data_ParameterMetaInfo, library->metric_data_ParameterMetaInfo_ID, 3,
                          "1b4e28ba-2fa1-11d2-883f-0016d3cca453");
    m.dependencies = containment(u"Dependencies", library->metric_data_AlgorithmDependency, Property(), 4,
                                 "1b4e28ba-2fa1-11d2-883f-0016d3cca454");
    MetaRegistry::getInstance()->registerTypeNames(m.owner, "testmodel::Owner", "testmodel.Owner", "");
    return m;
}

OwnerMeta const& ownerMeta() {
    static OwnerMeta const instance = build();
    return instance;
}

}  // namespace

void registerTestClasses() {
    // The lambda runs only while the static is initialized, on the first call, so later calls
    // register nothing again.
    static bool const registered = [] {
        registerClass<Node>();
        registerClass<Owner>();
        return true;
    }();
    // Nothing reads the flag; the cast marks it as used.
    static_cast<void>(registered);
}

Class const& ownerClass() {
    return ownerMeta().owner;
}
Property const& ownerParameters() {
    return ownerMeta().parameters;
}
Property const& ownerDefaults() {
    return ownerMeta().defaults;
}
Property const& ownerNames() {
    return ownerMeta().names;
}
Property const& ownerDependencies() {
    return ownerMeta().dependencies;
}

}  // namespace testmodel

// Unlike Node, Owner is not the value type of a map property, so it has no map instances here.
DASHBOARD_ELEMENT_INSTANCES(, testmodel::Owner, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, testmodel::Owner);
