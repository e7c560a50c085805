/*
 * Holds the process-wide registry of meta types and the functions with which meta-packages fill
 * it. The registry owns a model in which the meta elements live; its constructor creates the
 * built-in types there and then freezes that model. A meta-package creates its elements through
 * the AbstractMetaPackage functions while the registry is thawed, then enters root packages,
 * invokers, factories and type names in separate maps. Lookups return an empty handle or null for
 * an unknown key instead of raising.
 */
#include <kf0/MetaRegistry.hpp>

#include <boost/uuid/name_generator_sha1.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Value.hpp>
#include <boost/uuid/string_generator.hpp>

#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>

namespace kf::zero::meta {

namespace {

// Namespace of the name-based UUIDs of the framework's built-in types.
constexpr boost::uuids::uuid builtinNamespace = {
    {0x5a, 0x1e, 0x0c, 0x3d, 0x8b, 0x54, 0x4f, 0x21, 0x9c, 0x07, 0x6e, 0x2a, 0xd4, 0x11, 0x93, 0xb8}};

// Name-based, so the same name yields the same UUID in every run and process.
boost::uuids::uuid builtinUuid(std::string_view name) {
    boost::uuids::name_generator_sha1 generator(builtinNamespace);
    return generator(name.data(), name.size());
}

// Empty text yields the nil UUID, while malformed text raises InvalidValue in place of the Boost
// exception.
boost::uuids::uuid parseUuid(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    try {
        return boost::uuids::string_generator()(text.begin(), text.end());
    } catch (std::runtime_error const&) {
        detail::raise(keys::messages::InvalidValue);
    }
}

// Goes through getInstance, so it must not be called from the registry's constructor: that would
// enter the initialization of the same static a second time. The constructor passes m_model
// directly instead.
Model const& registryModel() {
    return MetaRegistry::getInstance()->getModel();
}

}  // namespace

std::u16string const& schemaHost() {
    static std::u16string const host = u"http://schemas.dashboard-datamodel.org";
    return host;
}

AbstractMethodInvoker::~AbstractMethodInvoker() = default;

// A fixed UUID is passed because Model::create would choose a random one for a nil argument.
MetaRegistry::MetaRegistry() : m_model(Model::create(builtinUuid("kf.zero.meta.registry"))) {
    m_modelElementClass = Class(new Class::Impl(m_model, builtinUuid("kf.zero.ModelElement"), u"ModelElement"));
    m_modelElementClass->setQualifiedName(u"kf.zero.ModelElement");
    for (char const* name :
         {"String", "StdString", "UInteger64", "Real", "UUID", "Boolean", "UnlimitedNatural", "Integer", "Model"}) {
        std::string_view n(name);
        // Widens character by character, which is correct for these names because they are ASCII.
        std::u16string wide(n.begin(), n.end());
        registerPrimitiveType(PrimitiveType(new PrimitiveType::Impl(m_model, builtinUuid(n), wide)));
    }
    // Meta elements are made only while a meta-package thaws the registry.
    m_model.getImpl()->getFreezer().freeze();
}

// Raised whenever m_typesByName may have changed, so a result looked up by name can be recognized
// as outdated by comparing numbers. The nine primitive types registered by the constructor bring
// it from 0 to 9.
std::atomic<std::uint64_t> MetaRegistry::s_typeNamesVersion{0};

// Created on first use and never deleted, so references into the registry stay usable while other
// static objects are destroyed at exit.
MetaRegistry* MetaRegistry::getInstance() {
    static MetaRegistry* const instance = new MetaRegistry();
    return instance;
}

Type const& MetaRegistry::getType(std::string_view name) const noexcept {
    // A static empty handle, since the function returns a reference and needs an object that
    // outlives the call.
    static Type const none;
    auto it = m_typesByName.find(name);
    return it == m_typesByName.end() ? none : it->second;
}

PrimitiveType MetaRegistry::getPrimitiveType(std::u16string_view name) const {
    auto it = m_primitiveTypes.find(name);
    return it == m_primitiveTypes.end() ? PrimitiveType() : it->second;
}

// A primitive type is also found by its name among the registered types.
void MetaRegistry::registerPrimitiveType(PrimitiveType const& type) {
    // The second key is narrowed character by character, so getType finds the type by the same
    // text only when the name is ASCII. An existing entry under either key is replaced.
    std::u16string const& name = type->getName();
    m_primitiveTypes.insert_or_assign(name, type);
    m_typesByName.insert_or_assign(std::string(name.begin(), name.end()), type);
    s_typeNamesVersion.fetch_add(1, std::memory_order_acq_rel);
}

void MetaRegistry::unregisterPrimitiveType(std::u16string_view name) {
    if (auto it = m_primitiveTypes.find(name); it != m_primitiveTypes.end()) {
        m_primitiveTypes.erase(it);
        // The version moves only when a name really leaves m_typesByName; an unknown primitive
        // type changes nothing.
        if (auto named = m_typesByName.find(std::string(name.begin(), name.end())); named != m_typesByName.end()) {
            m_typesByName.erase(named);
            s_typeNamesVersion.fetch_add(1, std::memory_order_acq_rel);
        }
    }
}

// The key is the implementation's address, so two handles to the same type share one entry and
// registering again replaces both factories. The entry also stores the type handle, which keeps
// that address from being reused by another type.
void MetaRegistry::registerType(Type const& type, CollectionFactory collections, BuilderFactory builders) {
    m_registrations.insert_or_assign(type.getImpl(), Registration{type, collections, builders});
}

bool MetaRegistry::isRegistered(Type const& type) const {
    return m_registrations.count(type.getImpl()) != 0;
}

// Null can mean an unregistered type or one registered without this factory; isRegistered tells
// the two apart.
CollectionFactory MetaRegistry::getCollectionFactory(Type const& type) const {
    auto it = m_registrations.find(type.getImpl());
    return it == m_registrations.end() ? nullptr : it->second.collections;
}

BuilderFactory MetaRegistry::getBuilderFactory(Type const& type) const {
    auto it = m_registrations.find(type.getImpl());
    return it == m_registrations.end() ? nullptr : it->second.builders;
}

Package const& MetaRegistry::getRootPackage(std::u16string_view uri) const noexcept {
    static Package const none;
    auto it = m_roots.find(uri);
    return it == m_roots.end() ? none : it->second;
}

// The registry keeps ownership of the invoker. The pointer is valid until setInvoker replaces the
// entry for the same operation.
AbstractMethodInvoker const* MetaRegistry::getInvoker(Operation const& operation) const {
    auto it = m_invokers.find(operation.getImpl());
    return it == m_invokers.end() ? nullptr : it->second.second.get();
}

void MetaRegistry::registerTypeNames(Type const& type, std::string_view scopedName, std::string_view qualifiedName,
                                     std::string_view otherName) {
    // Empty names are skipped, and a name already taken passes to the new type. A call with two
    // names and one empty text writes two entries but raises the version once.
    for (std::string_view name : {scopedName, qualifiedName, otherName}) {
        if (!name.empty()) {
            m_typesByName.insert_or_assign(std::string(name), type);
        }
    }
    s_typeNamesVersion.fetch_add(1, std::memory_order_acq_rel);
}

// These handles start out empty and do not consult the registry, so static initialization here
// does not create it. They must be assigned before use.
PrimitiveType StandardTypes::stringMeta;
PrimitiveType StandardTypes::stdstringMeta;
PrimitiveType StandardTypes::realMeta;
PrimitiveType StandardTypes::booleanMeta;
PrimitiveType StandardTypes::unlimitedNaturalMeta;
PrimitiveType StandardTypes::uinteger64Meta;
PrimitiveType StandardTypes::uuidMeta;
PrimitiveType StandardTypes::integerMeta;

namespace internal {

PrimitiveType getPrimitiveTypeFromMetaRegistry(std::u16string_view name) {
    return MetaRegistry::getInstance()->getPrimitiveType(name);
}

}  // namespace internal

// --- AbstractMetaPackage ----------------------------------------------------

void AbstractMetaPackage::registerRootPackage(Package const& package) {
    // The key is the URI at the time of the call, so the package needs its URI before it is
    // registered. A second package with the same URI takes the place of the first.
    MetaRegistry::getInstance()->m_roots.insert_or_assign(package->getUri(), package);
}

void AbstractMetaPackage::unregisterRootPackage(std::u16string_view uri) {
    auto& roots = MetaRegistry::getInstance()->m_roots;
    if (auto it = roots.find(uri); it != roots.end()) {
        roots.erase(it);
    }
}

void AbstractMetaPackage::setInvoker(Operation const& operation, std::unique_ptr<AbstractMethodInvoker> invoker) {
    // Stores the operation beside its invoker, so the implementation whose address is the key
    // stays referenced as long as the entry exists.
    MetaRegistry::getInstance()->m_invokers.insert_or_assign(operation.getImpl(),
                                                              std::make_pair(operation, std::move(invoker)));
}

// Like the other create functions, needs the registry thawed. It only creates the package;
// getRootPackage finds it after registerRootPackage.
Package AbstractMetaPackage::createPackage(std::u16string name, std::u16string uri, boost::uuids::uuid const& uuid) {
    Package package(new Package::Impl(registryModel(), uuid, std::move(name)));
    package->setUri(std::move(uri));
    return package;
}

Class AbstractMetaPackage::createClass(std::u16string name, std::string_view qualifiedName, bool isAbstract,
                                       std::string_view uuid) {
    Class cls(new Class::Impl(registryModel(), parseUuid(uuid), std::move(name), isAbstract));
    // Widened character by character, so the qualified name is expected to be ASCII.
    cls->setQualifiedName(std::u16string(qualifiedName.begin(), qualifiedName.end()));
    return cls;
}

Property AbstractMetaPackage::createProperty(std::u16string name, std::uint32_t valueFlags, bool composite,
                                             std::string_view uuid) {
    return Property(new Property::Impl(registryModel(), parseUuid(uuid), std::move(name), valueFlags, composite));
}

// Takes a finished UUID, as createPackage and createArgument do, so no text is parsed and
// InvalidValue cannot arise from it here.
Operation AbstractMetaPackage::createOperation(std::u16string name, boost::uuids::uuid const& uuid) {
    return Operation(new Operation::Impl(registryModel(), uuid, std::move(name)));
}

Argument AbstractMetaPackage::createArgument(std::u16string name, boost::uuids::uuid const& uuid) {
    return Argument(new Argument::Impl(registryModel(), uuid, std::move(name)));
}

DataType AbstractMetaPackage::createDataType(std::u16string name, std::string_view qualifiedName,
                                             std::string_view uuid) {
    DataType type(new DataType::Impl(registryModel(), parseUuid(uuid), std::move(name)));
    type->setQualifiedName(std::u16string(qualifiedName.begin(), qualifiedName.end()));
    return type;
}

Enum AbstractMetaPackage::createEnum(std::u16string name, std::string_view uuid) {
    return Enum(new Enum::Impl(registryModel(), parseUuid(uuid), std::move(name)));
}

EnumLiteral AbstractMetaPackage::createEnumLiteral(std::u16string name, std::int32_t value, std::string_view uuid) {
    return EnumLiteral(new EnumLiteral::Impl(registryModel(), parseUuid(uuid), std::move(name), value));
}

void AbstractMetaPackage::setPropertyIndex(Property const& property, std::uint32_t index) {
    property->setPropertyIndex(index);
}

}  // namespace kf::zero::meta

namespace kf::zero {

// The first call may create the whole registry. The returned reference stays valid because the
// instance is never deleted.
meta::Class const& ModelElement::metaClass() {
    return meta::MetaRegistry::getInstance()->m_modelElementClass;
}

namespace internal {

bool isEnumType(meta::Type const& type) noexcept {
    // A null implementation gives false, since dynamic_cast of a null pointer yields null.
    return dynamic_cast<meta::Enum::Impl const*>(type.getImpl()) != nullptr;
}

}  // namespace internal

}  // namespace kf::zero
