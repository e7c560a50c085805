/*
 * Builds the metadata of the dqx classes once per process: a root package, dqx inside it, gdb
 * inside dqx, and the classes QueryConfiguration and Artifact. Each class is created, placed in
 * its package, given ModelElement as superclass and then registered with its createBuilder
 * function and its names. The metaClass and property accessors of both classes read their results
 * from this instance.
 */
#include <dqx/Artifact.hpp>
#include <dqx/MetaPackageDqx.hpp>
#include <dqx/gdb/QueryConfiguration.hpp>

#include <mutex>

#include <boost/uuid/string_generator.hpp>

#include <kf0/MetaRegistry.hpp>

using namespace kf::zero::meta;

namespace {

boost::uuids::uuid uuidOf(char const* text) {
    return boost::uuids::string_generator()(text);
}

}  // namespace

MetaPackageDqx* MetaPackageDqx::getInstance() {
    // The first call builds the package. The constructor must not reach metaClass() of its own
    // classes, because that would re-enter this initialisation.
    static MetaPackageDqx* const instance = new MetaPackageDqx();
    return instance;
}

MetaPackageDqx::MetaPackageDqx() {
    MetaRegistry* registry = MetaRegistry::getInstance();
    std::lock_guard lock(registry->getMutex());
    // Taken under the registry's mutex; being declared after the lock, the result is destroyed
    // before the mutex is released.
    auto const thawed = registry->getFreezer().thaw();
    std::u16string const uri = schemaHost() + u"/kf0/dqx/95e7d2515af3af10869fec42ff784a60";

    rootPackage = Package::create(registry->getModel(), uuidOf("7bd6a4c1-0e0c-4b53-9d34-2f4f6a0b8d11"));
    rootPackage->setUri(uri);
    dqx = AbstractMetaPackage::createPackage(u"dqx", uri + u"/dqx");
    dqx->setParentPackage(rootPackage);
    dqx_gdb = AbstractMetaPackage::createPackage(u"gdb", uri + u"/dqx.gdb");
    dqx_gdb->setParentPackage(dqx);
    dqx_gdb_QueryConfiguration = AbstractMetaPackage::createClass(
        u"QueryConfiguration", "dqx.gdb.QueryConfiguration", false, "5f0e54d2-8a47-4c6b-9b0e-6d3c2a9f1e77");
    dqx_gdb_QueryConfiguration->setOwningPackage(dqx_gdb);
    dqx_gdb_QueryConfiguration->setSuperclass(kf::zero::ModelElement::metaClass());
    // Adds a String property to QueryConfiguration. The index must match indexOf in
    // QueryConfiguration.cpp and the bits and slots used there: 1 is Name, 2 is Query.
    auto text = [&](char16_t const* name, std::uint32_t index, char const* uuid) {
        Property property = AbstractMetaPackage::createProperty(name, 1, false, uuid);
        property->setOwningType(dqx_gdb_QueryConfiguration);
        property->setType(registry->getPrimitiveType(u"String"));
        property->setIsOrdered(true);
        property->setIsUnique(true);
        AbstractMetaPackage::setPropertyIndex(property, index);
        return property;
    };
    dqx_gdb_QueryConfiguration_Name = text(u"Name", 1, "5f0e54d2-8a47-4c6b-9b0e-6d3c2a9f1e78");
    dqx_gdb_QueryConfiguration_Query = text(u"Query", 2, "5f0e54d2-8a47-4c6b-9b0e-6d3c2a9f1e79");
    registry->registerType(dqx_gdb_QueryConfiguration, nullptr, &dqx::gdb::QueryConfiguration::createBuilder);
    registry->registerTypeNames(dqx_gdb_QueryConfiguration, "dqx::gdb::QueryConfiguration",
                                "dqx.gdb.QueryConfiguration", "");
    dqx_Artifact =
        AbstractMetaPackage::createClass(u"Artifact", "dqx.Artifact", false, "0b53fba0-e876-423d-bdad-31ffc91d4efd");
    dqx_Artifact->setOwningPackage(dqx);
    dqx_Artifact->setSuperclass(kf::zero::ModelElement::metaClass());
    registry->registerType(dqx_Artifact, nullptr, &dqx::Artifact::createBuilder);
    registry->registerTypeNames(dqx_Artifact, "dqx::Artifact", "dqx.Artifact", "");
    // Comes last, when both classes and their packages are complete.
    AbstractMetaPackage::registerRootPackage(rootPackage);
}
