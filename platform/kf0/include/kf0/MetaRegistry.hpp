#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <kf0/Meta.hpp>

namespace kf::zero::meta {

// The process-wide registry of meta elements and type registrations. It is
// created on first use and never destroyed. Lookups take no lock: the
// registry is written while meta-models are built, under its mutex, and only
// read afterwards.
class MetaRegistry {
public:
    static MetaRegistry* getInstance();

    Model const& getModel() const noexcept { return m_model; }
    std::recursive_mutex& getMutex() noexcept { return m_mutex; }

    // The type registered under this name, or an empty handle.
    Type const& getType(std::string_view name) const noexcept;

    // The primitive type of this name, or an empty handle.
    PrimitiveType getPrimitiveType(std::u16string_view name) const;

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
    std::recursive_mutex m_mutex;
    Model m_model;
    Class m_modelElementClass;
    std::unordered_map<std::string, Type, StringHash, std::equal_to<>> m_typesByName;
    std::unordered_map<std::u16string, PrimitiveType, StringHash, std::equal_to<>> m_primitiveTypes;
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
