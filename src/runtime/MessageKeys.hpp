#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

#include <dqx/MessageKeys.hpp>
#include <kf0/MessageKeys.hpp>
#include <resource_core/BaseMsgID.hpp>
#include <resource_core/KeyTable.hpp>

// The keys of the library's own catalogs and the host's key that the
// bindings raise, each with the number of its arguments; each has its text
// in every shipped locale.
#define DASHBOARD_LIBRARY_KEYS(_)                                                           \
    _(metricConfiguration, "dashboard:metricConfiguration", InvalidConfigFile, 0)           \
    _(metricConfiguration, "dashboard:metricConfiguration", UnknownAlgoInstance, 2)         \
    _(algomanager, "dashboard:algomanager", MetricMetaInfoNotAvailable, 1)                  \
    _(vestra_class, "Vestra:class", InvalidHandle, 0)

namespace dashboard::keys {

DASHBOARD_LIBRARY_KEYS(RESOURCE_CORE_KEY_CONSTANT)

// Every key of the library's table, in its order.
inline constexpr resource_core::CatalogKeyEntry all[] = {DASHBOARD_LIBRARY_KEYS(RESOURCE_CORE_KEY_ENTRY)};

}  // namespace dashboard::keys

#undef DASHBOARD_LIBRARY_KEYS

// One class per message that the system raises, over a key of the tables
// above or of the platform's. Catalog and key are fixed by the class; the
// constructor takes the message's arguments in order.
namespace kf0::detail {

// A UTF-16 argument given as a string or as a character array; an array is
// read up to its first zero character.
inline std::u16string utf16Argument(std::u16string const& text) {
    return text;
}

template <std::size_t N>
std::u16string utf16Argument(char16_t const (&text)[N]) {
    std::size_t length = 0;
    while (length < N && text[length] != u'\0') {
        ++length;
    }
    return std::u16string(text, length);
}

template <class T>
concept Utf16Argument = requires(T const& t) {
    { utf16Argument(t) } -> std::same_as<std::u16string>;
};

// Base of the message keys.
class MessageKey : public resource_core::BaseMsgID {
protected:
    template <std::uint32_t N>
    explicit MessageKey(resource_core::CatalogKey<N> const& key) : BaseMsgID(key.catalog, key.key, N) {}

    template <Utf16Argument A>
    void store(std::size_t slot, A const& argument) {
        setArgument(slot, utf16Argument(argument));
    }
    void store(std::size_t slot, std::string const& argument) { setArgument(slot, argument); }
};

}  // namespace kf0::detail

// A key without arguments, the constant Name of the key table's namespace.
#define DASHBOARD_MESSAGE_KEY(Name, table)                                        \
    class Name : public ::kf0::detail::MessageKey {                               \
    public:                                                                       \
        Name() : MessageKey(table::Name) {}                                       \
    };

namespace kf0::messages {

DASHBOARD_MESSAGE_KEY(CannotModifyProxy, ::kf::zero::keys::messages)
DASHBOARD_MESSAGE_KEY(UniquenessConstraint, ::kf::zero::keys::messages)
DASHBOARD_MESSAGE_KEY(CannotCreateCrossModelAssociation, ::kf::zero::keys::messages)
DASHBOARD_MESSAGE_KEY(CannotAddNonExistentObject, ::kf::zero::keys::messages)
DASHBOARD_MESSAGE_KEY(CannotAddSecondObject, ::kf::zero::keys::messages)
DASHBOARD_MESSAGE_KEY(InvalidValue, ::kf::zero::keys::messages)
DASHBOARD_MESSAGE_KEY(CannotCreateWithoutModel, ::kf::zero::keys::messages)

// 1: the name of a type, UTF-16 (a value's type) or byte string (a host type).
class CannotCastIncompatibleTypes : public detail::MessageKey {
public:
    template <class S>
        requires std::same_as<S, std::u16string> || std::same_as<S, std::string>
    explicit CannotCastIncompatibleTypes(S const& typeName)
        : MessageKey(::kf::zero::keys::messages::CannotCastIncompatibleTypes) {
        store(0, typeName);
    }
};

// 1: the offered element's class; 2: the collection's element class.
class CannotAddIncompatibleTypes : public detail::MessageKey {
public:
    template <detail::Utf16Argument A, detail::Utf16Argument B>
    CannotAddIncompatibleTypes(A const& elementClass, B const& collectionClass)
        : MessageKey(::kf::zero::keys::messages::CannotAddIncompatibleTypes) {
        store(0, elementClass);
        store(1, collectionClass);
    }
};

// 1: the qualified name of the read-only property.
class CannotSetReadOnlyProperty : public detail::MessageKey {
public:
    template <detail::Utf16Argument A>
    explicit CannotSetReadOnlyProperty(A const& propertyName)
        : MessageKey(::kf::zero::keys::messages::CannotSetReadOnlyProperty) {
        store(0, propertyName);
    }
};

// 1: the property's name; 2: the qualified name of the type.
class NoSuchProperty : public detail::MessageKey {
public:
    NoSuchProperty(std::u16string const& propertyName, std::u16string const& typeName)
        : MessageKey(::kf::zero::keys::messages::NoSuchProperty) {
        store(0, propertyName);
        store(1, typeName);
    }
};

// 1: the qualified name of the handle's class; 2: the member called.
class CannotCallOnEmptyHandle : public detail::MessageKey {
public:
    template <detail::Utf16Argument A, detail::Utf16Argument B>
    CannotCallOnEmptyHandle(A const& className, B const& member)
        : MessageKey(::kf::zero::keys::messages::CannotCallOnEmptyHandle) {
        store(0, className);
        store(1, member);
    }
};

// 1: the name of the primitive type.
class NoSuchType : public detail::MessageKey {
public:
    template <detail::Utf16Argument A>
    explicit NoSuchType(A const& typeName) : MessageKey(::kf::zero::keys::messages::NoSuchType) {
        store(0, typeName);
    }
};

}  // namespace kf0::messages

namespace kf0::query {

DASHBOARD_MESSAGE_KEY(NoModel, ::kf::zero::keys::query)
DASHBOARD_MESSAGE_KEY(NoDataSourceForQuery, ::kf::zero::keys::query)

}  // namespace kf0::query

namespace dashboard::metricConfiguration {

DASHBOARD_MESSAGE_KEY(InvalidConfigFile, ::dashboard::keys::metricConfiguration)

// 1: the algorithm configuration key asked for; 2: the configuration's name.
class UnknownAlgoInstance : public ::kf0::detail::MessageKey {
public:
    template <::kf0::detail::Utf16Argument A, ::kf0::detail::Utf16Argument B>
    UnknownAlgoInstance(A const& key, B const& configurationName)
        : MessageKey(::dashboard::keys::metricConfiguration::UnknownAlgoInstance) {
        store(0, key);
        store(1, configurationName);
    }
};

}  // namespace dashboard::metricConfiguration

namespace dashboard::algomanager {

// 1: the language of the locale asked for.
class MetricMetaInfoNotAvailable : public ::kf0::detail::MessageKey {
public:
    template <::kf0::detail::Utf16Argument A>
    explicit MetricMetaInfoNotAvailable(A const& language)
        : MessageKey(::dashboard::keys::algomanager::MetricMetaInfoNotAvailable) {
        store(0, language);
    }
};

}  // namespace dashboard::algomanager

namespace dqx::project_except {

// 1: the name of the service call.
class InvalidServiceCall : public ::kf0::detail::MessageKey {
public:
    explicit InvalidServiceCall(std::string const& callName)
        : MessageKey(::dqx::keys::project_except::InvalidServiceCall) {
        store(0, callName);
    }
};

}  // namespace dqx::project_except

namespace component_Vestra::catalog_class {

class key_InvalidHandle : public ::kf0::detail::MessageKey {
public:
    key_InvalidHandle() : MessageKey(::dashboard::keys::vestra_class::InvalidHandle) {}
};

}  // namespace component_Vestra::catalog_class

#undef DASHBOARD_MESSAGE_KEY
