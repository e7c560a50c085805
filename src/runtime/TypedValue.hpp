#pragma once

// The typed side of kf::zero::Value: compatibility checks, typed reads,
// creators, payload functions and container extractors.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>

#include <kf0/Hash.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Serializers.hpp>
#include <kf0/Value.hpp>

#include "model/data/Declarations.hpp"
#include "runtime/Hash.hpp"

namespace kf::zero {

// The name under which a value type of the library is registered in the
// meta registry; checks look the type up by it on every call.
template <class T>
struct RegisteredTypeName;

template <>
struct RegisteredTypeName<metric::data::Context> {
    static constexpr std::string_view value = "metric.data.Context";
};
template <>
struct RegisteredTypeName<metric::data::ValueType> {
    static constexpr std::string_view value = "metric.data.ValueType";
};
template <>
struct RegisteredTypeName<metric::data::ResultStatus> {
    static constexpr std::string_view value = "metric.data.ResultStatus";
};

namespace typed {

template <class T>
concept RegisteredType = requires {
    { RegisteredTypeName<T>::value } -> std::convertible_to<std::string_view>;
};
template <class T>
concept RegisteredEnum = RegisteredType<T> && std::is_enum_v<T>;
template <class T>
concept ElementClass = std::is_base_of_v<ModelElement, T>;

template <class T>
struct OptionalOf {};
template <RegisteredType E>
struct OptionalOf<boost::optional<E>> {
    using Element = E;
};

template <class T>
struct ContainerOf {};
template <RegisteredType E>
struct ContainerOf<std::vector<E>> {
    using Element = E;
    static constexpr int kind = ValueMeta::Sequence;
};
template <RegisteredType E>
struct ContainerOf<std::set<E>> {
    using Element = E;
    static constexpr int kind = ValueMeta::Set;
};

template <class T>
concept Optional = requires { typename OptionalOf<T>::Element; };
template <class T>
concept Container = requires { typename ContainerOf<T>::Element; };

// The framework's standard primitive types, by the C++ type that reads them.
template <class T>
struct Standard;

#define DASHBOARD_STANDARD_TYPE(Cpp, Slot, Name)                                   \
    template <>                                                                    \
    struct Standard<Cpp> {                                                         \
        static meta::PrimitiveType& slot() noexcept { return meta::StandardTypes::Slot; } \
        static constexpr std::u16string_view name = Name;                          \
    };

DASHBOARD_STANDARD_TYPE(std::u16string, stringMeta, u"String")
DASHBOARD_STANDARD_TYPE(std::string, stdstringMeta, u"StdString")
DASHBOARD_STANDARD_TYPE(double, realMeta, u"Real")
DASHBOARD_STANDARD_TYPE(bool, booleanMeta, u"Boolean")
DASHBOARD_STANDARD_TYPE(unsigned int, unlimitedNaturalMeta, u"UnlimitedNatural")
DASHBOARD_STANDARD_TYPE(unsigned long, uinteger64Meta, u"UInteger64")
DASHBOARD_STANDARD_TYPE(boost::uuids::uuid, uuidMeta, u"UUID")

#undef DASHBOARD_STANDARD_TYPE

template <class T>
concept StandardPrimitive = requires { Standard<T>::name; };

// The standard type of T. An empty slot is filled from the registry on first
// use and keeps the type from then on; a type the registry lacks is looked
// for again on the next call.
template <StandardPrimitive T>
meta::PrimitiveType const& standardType() {
    static std::atomic<bool> filled{false};
    static std::mutex mutex;
    meta::PrimitiveType& slot = Standard<T>::slot();
    if (!filled.load(std::memory_order_acquire)) {
        std::lock_guard lock(mutex);
        if (!slot) {
            slot = meta::internal::getPrimitiveTypeFromMetaRegistry(Standard<T>::name);
        }
        if (slot) {
            filled.store(true, std::memory_order_release);
        }
    }
    return slot;
}

// A counted copy of T's standard type, taken the first time the type is
// found and kept for the life of the process; empty until then.
template <StandardPrimitive T>
meta::Type const& cachedStandardType() {
    static std::atomic<bool> taken{false};
    static std::mutex mutex;
    static meta::Type copy;
    if (!taken.load(std::memory_order_acquire)) {
        std::lock_guard lock(mutex);
        if (!copy) {
            copy = meta::Type(standardType<T>());
        }
        if (copy) {
            taken.store(true, std::memory_order_release);
        }
    }
    return copy;
}

// A type looked up once per version of the registry's names, kept with the
// version it was looked up at. The pair is published as one: the version's
// stamp is cleared while the type is written and set after it, and a reader
// answers the kept type only when it found its own version's stamp before
// and after reading the type. Stamps only grow, so a stamp seen twice is
// one write's.
class VersionedType {
public:
    // The type for this version of the names: the kept one, or the lookup's
    // answer (Lookup: a callable answering the type for the present names).
    template <class Lookup>
    meta::Type::Impl const* get(std::uint64_t version, Lookup const& lookup) {
        std::uint64_t const stamp = m_stamp.load(std::memory_order_acquire);
        meta::Type::Impl const* const type = m_type.load(std::memory_order_acquire);
        std::uint64_t const again = m_stamp.load(std::memory_order_relaxed);
        // Both stamps this version's, tested in one branch.
        if (((stamp ^ (version + 1)) | (again ^ stamp)) == 0) [[likely]] {
            return type;
        }
        return resolve(version, lookup);
    }

private:
    template <class Lookup>
    [[gnu::noinline, gnu::cold]] meta::Type::Impl const* resolve(std::uint64_t version, Lookup const& lookup) {
        std::lock_guard lock(m_mutex);
        if (m_stamp.load(std::memory_order_relaxed) > version) {
            return m_type.load(std::memory_order_relaxed);  // this version's or a newer one's
        }
        meta::Type::Impl const* const type = lookup();
        m_stamp.store(0, std::memory_order_relaxed);
        m_type.store(type, std::memory_order_release);
        m_stamp.store(version + 1, std::memory_order_release);
        return type;
    }

    std::atomic<std::uint64_t> m_stamp{0};  // the kept type's version plus one; 0 for none
    std::atomic<meta::Type::Impl const*> m_type{nullptr};
    std::mutex m_mutex;  // writers of the pair
};

// The registered type of T, looked up by name once for each version of the
// registry's names; values then compare their type with it by identity.
template <RegisteredType T>
inline meta::Type::Impl const* registeredType() {
    static VersionedType resolved;
    return resolved.get(meta::MetaRegistry::getTypeNamesVersion(), [] {
        return meta::MetaRegistry::getInstance()->getType(RegisteredTypeName<T>::value).getImpl();
    });
}

// Raises CannotCastIncompatibleTypes with the type's qualified name (empty
// for a value without a type). Never returns.
[[noreturn, gnu::cold]] void raiseIncompatibleType(meta::Type const& type);

template <class T>
inline constexpr bool unsupported = false;

template <class T>
inline bool isCompatible(ValueMeta const& head) {
    meta::Type::Impl const* type = head.type.getImpl();
    if (type == nullptr) {
        return false;
    }
    if constexpr (std::is_same_v<T, unsigned int> || std::is_same_v<T, unsigned long>) {
        return head.kind == ValueMeta::Single &&
               (type == standardType<T>().getImpl() || internal::isEnumType(head.type));
    } else if constexpr (StandardPrimitive<T>) {
        return head.kind == ValueMeta::Single && type == standardType<T>().getImpl();
    } else if constexpr (RegisteredType<T>) {
        return head.kind == ValueMeta::Single && type == registeredType<T>();
    } else if constexpr (Optional<T>) {
        return (head.kind == ValueMeta::None || head.kind == ValueMeta::Single) &&
               type == registeredType<typename OptionalOf<T>::Element>();
    } else if constexpr (Container<T>) {
        return head.kind == ContainerOf<T>::kind && head.managed == 0 &&
               type == registeredType<typename ContainerOf<T>::Element>();
    } else if constexpr (ElementClass<T>) {
        if (head.kind != ValueMeta::None && head.kind != ValueMeta::Single) {
            return false;
        }
        auto const* cls = dynamic_cast<meta::Class::Impl const*>(type);
        return cls != nullptr && cls->conformsTo(T::metaClass());
    } else {
        static_assert(unsupported<T>, "no value rules for this type");
    }
}

// A literal's number, sign-extended to 64 bits: the cell of a single
// enumeration value and the key of a literal in a combined hash.
inline unsigned long enumCell(std::int32_t number) noexcept {
    return static_cast<unsigned long>(static_cast<std::int64_t>(number));
}

template <RegisteredEnum E>
unsigned long literalCell(E literal) noexcept {
    return enumCell(static_cast<std::int32_t>(literal));
}

// The key of a container element in the combined hash.
template <class E>
std::uint64_t elementHash(E const& element) {
    if constexpr (std::is_enum_v<E>) {
        return literalCell(element);
    } else {
        return std::hash<E>{}(element);
    }
}

// The element payload as the framework's handle. Every element handle is a
// standard-layout class whose only field is the implementation pointer.
inline ModelElement const& elementPayload(void const* payload) noexcept {
    return *static_cast<ModelElement const*>(payload);
}

template <class T>
void setPayloadFunctions(Value& value) {
    value.deleter = &Value::genericDeleter<T>;
    value.cloner = &Value::genericCloner<T>;
    value.comparator = &Value::genericComparator<T>;
    value.hasher = &Value::genericHasher<T>;
}

// A checked single value of the type holding a copy of the datum; an
// enumeration literal is held as its sign-extended 8-byte cell.
template <class E>
Value singleValue(meta::Type type, E const& datum);

// A checked, unmanaged sequence or set value of the element type holding the
// container, with the extractor that splits it into single values.
template <class Container>
Value containerValue(meta::Type type, Container container);

}  // namespace typed

template <class T>
inline void Value::checkCompatible() const {
    if (!typed::isCompatible<T>(meta)) [[unlikely]] {
        typed::raiseIncompatibleType(meta.type);
    }
}

template <class T>
T Value::getValue() const {
    checkCompatible<T>();
    if constexpr (typed::ElementClass<T>) {
        if (!payload) {
            return T();
        }
        return T(static_cast<typename T::Impl*>(typed::elementPayload(payload).getImpl()));
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        if (!payload) {
            return 0;
        }
        if (internal::isEnumType(meta.type)) {
            return static_cast<unsigned int>(*static_cast<unsigned long const*>(payload));
        }
        return *static_cast<unsigned int const*>(payload);
    } else if constexpr (typed::RegisteredEnum<T>) {
        if (!payload) {
            return T();
        }
        return static_cast<T>(static_cast<std::int32_t>(*static_cast<unsigned long const*>(payload)));
    } else if constexpr (std::is_same_v<T, metric::data::ResultStatus>) {
        if (!payload) {
            return T();
        }
        if (meta.reflective) {
            boost::optional<Value> plain = static_cast<ReflectiveDataType const*>(payload)->toNonReflectiveDataTypeValue();
            if (!plain) {
                typed::raiseIncompatibleType(meta.type);
            }
            return plain->getValue<T>();
        }
        return *static_cast<T const*>(payload);
    } else if constexpr (typed::StandardPrimitive<T>) {
        if (!payload) {
            return T();
        }
        return *static_cast<T const*>(payload);
    } else {
        static_assert(typed::unsupported<T>, "no typed read for this type");
    }
}

template <class T>
Value Value::createPrimitiveValue(meta::Property const& property, T const& value) {
    static_assert(typed::StandardPrimitive<T>);
    return typed::singleValue(property.getImpl() ? property->getType() : meta::Type(), value);
}

template <class T>
Value Value::createElementValue(meta::Property const& property, T const& element) {
    static_assert(typed::ElementClass<T>);
    return typed::singleValue(element ? meta::Type(element.getImpl()->getMetaClass())
                                      : (property.getImpl() ? property->getType() : meta::Type()),
                              element);
}

template <class T>
void Value::genericDeleter(void* payload) {
    delete static_cast<T*>(payload);
}

template <class T>
void* Value::genericCloner(void const* payload) {
    return payload ? new T(*static_cast<T const*>(payload)) : nullptr;
}

template <class T>
bool Value::genericComparator(void const* a, void const* b) {
    if (!a || !b) {
        return a == b;
    }
    if constexpr (typed::ElementClass<T>) {
        static_assert(std::is_standard_layout_v<T> && sizeof(T) == sizeof(void*));
        return typed::elementPayload(a).getImpl() == typed::elementPayload(b).getImpl();
    } else {
        return *static_cast<T const*>(a) == *static_cast<T const*>(b);
    }
}

template <class T>
unsigned long Value::genericHasher(void const* payload) {
    if constexpr (typed::ElementClass<T>) {
        ModelElement::Impl* impl = typed::elementPayload(payload).getImpl();
        if (!impl) {
            return 0;
        }
        ModelElement hold(impl);
        return services::hashers::KF0Hasher<boost::uuids::uuid>{}(hold.getImpl()->getUuid());
    } else if constexpr (typed::Container<T>) {
        std::uint64_t h = 0;
        for (auto const& element : *static_cast<T const*>(payload)) {
            h = dashboard::hashCombine(h, typed::elementHash(element));
        }
        return h;
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, unsigned int> || std::is_same_v<T, unsigned long>) {
        return static_cast<unsigned long>(*static_cast<T const*>(payload));
    } else if constexpr (std::is_same_v<T, boost::uuids::uuid>) {
        return services::hashers::KF0Hasher<boost::uuids::uuid>{}(*static_cast<T const*>(payload));
    } else {
        return std::hash<T>{}(*static_cast<T const*>(payload));
    }
}

template <class E>
Value typed::singleValue(meta::Type type, E const& datum) {
    Value single{ValueMeta(std::move(type))};
    if constexpr (std::is_enum_v<E>) {
        single.payload = new unsigned long(literalCell(datum));
        setPayloadFunctions<unsigned long>(single);
    } else if constexpr (std::is_same_v<E, unsigned int>) {
        // Every enumeration value is an 8-byte cell, however it was given.
        if (internal::isEnumType(single.meta.type)) {
            single.payload = new unsigned long(enumCell(static_cast<std::int32_t>(datum)));
            setPayloadFunctions<unsigned long>(single);
        } else {
            single.payload = new E(datum);
            setPayloadFunctions<E>(single);
        }
    } else {
        single.payload = new E(datum);
        setPayloadFunctions<E>(single);
    }
    single.checkCompatible<E>();
    return single;
}

template <class Container>
Value typed::containerValue(meta::Type type, Container container) {
    Value result{ValueMeta(std::move(type), ContainerOf<Container>::kind)};
    result.payload = new Container(std::move(container));
    setPayloadFunctions<Container>(result);
    result.meta.setUnmanaged();
    result.extractor = &Value::typeMapperBasedExtractor<Container>;
    result.checkCompatible<Container>();
    return result;
}

template <class Container>
std::vector<Value> Value::typeMapperBasedExtractor(Value const& value) {
    using E = typename typed::ContainerOf<Container>::Element;
    static_assert(typed::Container<Container>);
    Container const copy = *static_cast<Container const*>(value.payload);
    std::vector<Value> result;
    result.reserve(copy.size());
    for (E const& element : copy) {
        result.push_back(typed::singleValue(value.meta.type, element));
    }
    return result;
}

}  // namespace kf::zero
