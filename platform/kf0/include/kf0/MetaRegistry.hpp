#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <boost/optional.hpp>

#include <kf0/Meta.hpp>

namespace kf::zero {
class AbstractOwnedCollection;
class Value;
}  // namespace kf::zero

namespace kf::zero::meta {

// The scheme and host of every schema namespace URI.
std::u16string const& schemaHost();

// Makes a new, empty collection for a property of an owner; the caller owns it.
using CollectionFactory = AbstractOwnedCollection* (*)(ModelElement const& owner, Property const& property);
// Makes a new, empty builder of a class in a model.
using BuilderFactory = std::unique_ptr<ModelElement::Builder> (*)(Model const& model);

// Calls one operation reflectively.
class AbstractMethodInvoker {
public:
    virtual ~AbstractMethodInvoker();
    // The operation's result, or none for an operation without one.
    virtual boost::optional<Value> invoke(ModelElement const& target, std::vector<Value> const& arguments) const = 0;
};

// The process-wide registry of meta elements and type registrations. It is
// created on first use and never destroyed. Lookups take no lock: the
// registry is written while meta-models are built, under its mutex, and only
// read afterwards.
class MetaRegistry {
public:
    static MetaRegistry* getInstance();

    Model const& getModel() const noexcept { return m_model; }
    Model::Freezer& getFreezer() noexcept { return m_model.getImpl()->getFreezer(); }
    std::recursive_mutex& getMutex() noexcept { return m_mutex; }

    // The type registered under this name, or an empty handle.
    Type const& getType(std::string_view name) const noexcept;
    // Changes whenever a name is registered or unregistered: a type found by
    // name stays the answer while the version is the same.
    // Read without the instance, so that a cached answer costs one load.
    static std::uint64_t getTypeNamesVersion() noexcept { return s_typeNamesVersion.load(std::memory_order_acquire); }

    // The primitive type of this name, or an empty handle.
    PrimitiveType getPrimitiveType(std::u16string_view name) const;
    void registerPrimitiveType(PrimitiveType const& type);
    void unregisterPrimitiveType(std::u16string_view name);

    // The factories of a type; null when it has none or is not registered.
    void registerType(Type const& type, CollectionFactory collections, BuilderFactory builders);
    bool isRegistered(Type const& type) const;
    CollectionFactory getCollectionFactory(Type const& type) const;
    BuilderFactory getBuilderFactory(Type const& type) const;

    // Root packages by namespace URI.
    Package const& getRootPackage(std::u16string_view uri) const noexcept;

    // The invoker of an operation, or null.
    AbstractMethodInvoker const* getInvoker(Operation const& operation) const;

    // Registers every non-empty name for the type; a later registration of
    // a name replaces an earlier one.
    void registerTypeNames(Type const& type, std::string_view scopedName, std::string_view qualifiedName,
                           std::string_view otherName);

    MetaRegistry(MetaRegistry const&) = delete;
    MetaRegistry& operator=(MetaRegistry const&) = delete;

private:
    MetaRegistry();
    ~MetaRegistry() = delete;

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
        std::size_t operator()(std::u16string_view s) const noexcept {
            return std::hash<std::u16string_view>{}(s);
        }
    };

    friend class kf::zero::ModelElement;
    friend class AbstractMetaPackage;

    struct Registration {
        Type type;
        CollectionFactory collections;
        BuilderFactory builders;
    };

    std::recursive_mutex m_mutex;
    Model m_model;
    Class m_modelElementClass;
    std::unordered_map<std::string, Type, StringHash, std::equal_to<>> m_typesByName;
    static std::atomic<std::uint64_t> s_typeNamesVersion;
    std::unordered_map<std::u16string, PrimitiveType, StringHash, std::equal_to<>> m_primitiveTypes;
    std::unordered_map<Type::Impl const*, Registration> m_registrations;
    std::unordered_map<std::u16string, Package, StringHash, std::equal_to<>> m_roots;
    std::unordered_map<Operation::Impl const*, std::pair<Operation, std::unique_ptr<AbstractMethodInvoker>>> m_invokers;
};

// The framework's standard primitive types. Each slot starts empty; users
// fill it from the registry on first use.
struct StandardTypes {
    static PrimitiveType stringMeta;
    static PrimitiveType stdstringMeta;
    static PrimitiveType realMeta;
    static PrimitiveType booleanMeta;
    static PrimitiveType unlimitedNaturalMeta;
    static PrimitiveType uinteger64Meta;
    static PrimitiveType uuidMeta;
    static PrimitiveType integerMeta;
};

namespace internal {

// The registry's primitive type of this name, or an empty handle.
PrimitiveType getPrimitiveTypeFromMetaRegistry(std::u16string_view name);

}  // namespace internal

// Base of generated meta-packages: creates meta elements in the registry's
// model. UUIDs given as text are canonical; a nil UUID lets the framework
// choose one.
class AbstractMetaPackage {
public:
    // Root packages are found by their namespace URI.
    static void registerRootPackage(Package const& package);
    static void unregisterRootPackage(std::u16string_view uri);

    // Takes the invoker of an operation, for reflective calls.
    static void setInvoker(Operation const& operation, std::unique_ptr<AbstractMethodInvoker> invoker);

    static Package createPackage(std::u16string name, std::u16string uri, boost::uuids::uuid const& uuid = {});
    static Class createClass(std::u16string name, std::string_view qualifiedName, bool isAbstract,
                             std::string_view uuid);
    static Property createProperty(std::u16string name, std::uint32_t valueFlags, bool composite,
                                   std::string_view uuid);
    static Operation createOperation(std::u16string name, boost::uuids::uuid const& uuid);
    static Argument createArgument(std::u16string name, boost::uuids::uuid const& uuid);
    static DataType createDataType(std::u16string name, std::string_view qualifiedName, std::string_view uuid);
    static Enum createEnum(std::u16string name, std::string_view uuid);
    static EnumLiteral createEnumLiteral(std::u16string name, std::int32_t value, std::string_view uuid);
    static void setPropertyIndex(Property const& property, std::uint32_t index);
};

}  // namespace kf::zero::meta

namespace kf::zero::internal {

// True when the type is an enumeration.
bool isEnumType(meta::Type const& type) noexcept;

}  // namespace kf::zero::internal
