#pragma once

#include <concepts>
#include <cstddef>
#include <string>

#include <resource_core/BaseMsgID.hpp>

// One class per message that the system raises. Catalog and key are fixed by
// the class; the constructor takes the message's arguments in order.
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
    using BaseMsgID::BaseMsgID;

    template <Utf16Argument A>
    void store(std::size_t slot, A const& argument) {
        setArgument(slot, utf16Argument(argument));
    }
    void store(std::size_t slot, std::string const& argument) { setArgument(slot, argument); }
};

}  // namespace kf0::detail

#define DASHBOARD_MESSAGE_KEY(Name, Catalog)                                      \
    class Name : public ::kf0::detail::MessageKey {                               \
    public:                                                                       \
        Name() : MessageKey(Catalog, #Name, 0) {}                                 \
    };

namespace kf0::messages {

DASHBOARD_MESSAGE_KEY(CannotModifyProxy, "kf0:messages")
DASHBOARD_MESSAGE_KEY(UniquenessConstraint, "kf0:messages")
DASHBOARD_MESSAGE_KEY(CannotCreateCrossModelAssociation, "kf0:messages")
DASHBOARD_MESSAGE_KEY(CannotAddNonExistentObject, "kf0:messages")
DASHBOARD_MESSAGE_KEY(CannotAddSecondObject, "kf0:messages")
DASHBOARD_MESSAGE_KEY(InvalidValue, "kf0:messages")
DASHBOARD_MESSAGE_KEY(CannotCreateWithoutModel, "kf0:messages")

// 1: the name of a type, UTF-16 (a value's type) or byte string (a host type).
class CannotCastIncompatibleTypes : public detail::MessageKey {
public:
    template <class S>
        requires std::same_as<S, std::u16string> || std::same_as<S, std::string>
    explicit CannotCastIncompatibleTypes(S const& typeName) : MessageKey("kf0:messages", "CannotCastIncompatibleTypes", 1) {
        store(0, typeName);
    }
};

// 1: the offered element's class; 2: the collection's element class.
class CannotAddIncompatibleTypes : public detail::MessageKey {
public:
    template <detail::Utf16Argument A, detail::Utf16Argument B>
    CannotAddIncompatibleTypes(A const& elementClass, B const& collectionClass)
        : MessageKey("kf0:messages", "CannotAddIncompatibleTypes", 2) {
        store(0, elementClass);
        store(1, collectionClass);
    }
};

// 1: the qualified name of the read-only property.
class CannotSetReadOnlyProperty : public detail::MessageKey {
public:
    template <detail::Utf16Argument A>
    explicit CannotSetReadOnlyProperty(A const& propertyName)
        : MessageKey("kf0:messages", "CannotSetReadOnlyProperty", 1) {
        store(0, propertyName);
    }
};

// 1: the property's name; 2: the qualified name of the type.
class NoSuchProperty : public detail::MessageKey {
public:
    NoSuchProperty(std::u16string const& propertyName, std::u16string const& typeName)
        : MessageKey("kf0:messages", "NoSuchProperty", 2) {
        store(0, propertyName);
        store(1, typeName);
    }
};

// 1: the name of the primitive type.
class NoSuchType : public detail::MessageKey {
public:
    template <detail::Utf16Argument A>
    explicit NoSuchType(A const& typeName) : MessageKey("kf0:messages", "NoSuchType", 1) {
        store(0, typeName);
    }
};

}  // namespace kf0::messages

namespace kf0::query {

DASHBOARD_MESSAGE_KEY(NoModel, "kf0:query")
DASHBOARD_MESSAGE_KEY(NoDataSourceForQuery, "kf0:query")

}  // namespace kf0::query

namespace dashboard::metricConfiguration {

DASHBOARD_MESSAGE_KEY(InvalidConfigFile, "dashboard:metricConfiguration")

// 1: the algorithm configuration key asked for; 2: the configuration's name.
class UnknownAlgoInstance : public ::kf0::detail::MessageKey {
public:
    template <::kf0::detail::Utf16Argument A, ::kf0::detail::Utf16Argument B>
    UnknownAlgoInstance(A const& key, B const& configurationName)
        : MessageKey("dashboard:metricConfiguration", "UnknownAlgoInstance", 2) {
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
        : MessageKey("dashboard:algomanager", "MetricMetaInfoNotAvailable", 1) {
        store(0, language);
    }
};

}  // namespace dashboard::algomanager

namespace dqx::project_except {

// 1: the name of the service call.
class InvalidServiceCall : public ::kf0::detail::MessageKey {
public:
    explicit InvalidServiceCall(std::string const& callName) : MessageKey("dqx:project_except", "InvalidServiceCall", 1) {
        store(0, callName);
    }
};

}  // namespace dqx::project_except

namespace component_Vestra::catalog_class {

class key_InvalidHandle : public ::kf0::detail::MessageKey {
public:
    key_InvalidHandle() : MessageKey("Vestra:class", "InvalidHandle", 0) {}
};

}  // namespace component_Vestra::catalog_class

#undef DASHBOARD_MESSAGE_KEY
