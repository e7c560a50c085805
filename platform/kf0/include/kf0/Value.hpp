#pragma once

#include <cstdint>
#include <vector>

#include <kf0/Meta.hpp>

namespace kf::zero {

// The description of a value: type, kind and flags.
class ValueMeta {
public:
    enum Kind : std::int32_t { None = 0, Single = 1, Sequence = 2, Set = 3 };

    ValueMeta() noexcept = default;
    // A managed, non-reflective head of the given type and kind.
    explicit ValueMeta(meta::Type type, std::int32_t kind = Single) noexcept : type(std::move(type)), kind(kind) {}
    // A head describing a property's value (as collections and reflection make).
    ValueMeta(meta::Property const& property, std::int32_t kind);

    void setUnmanaged() noexcept { managed = 0; }

    meta::Type type;
    meta::Type secondaryType;
    meta::Property property;
    std::int32_t kind = None;
    std::uint8_t reflective = 0;
    std::uint8_t managed = 1;
};

// The framework's type-erased value: a head, one datum on the heap and the
// functions that free, copy, compare, hash and split it.
class Value {
public:
    using Deleter = void (*)(void*);
    using Cloner = void* (*)(void const*);
    using Comparator = bool (*)(void const*, void const*);
    using Extractor = std::vector<Value> (*)(Value const&);
    using Hasher = unsigned long (*)(void const*);

    Value() noexcept = default;
    // An empty value (no payload) with the given head.
    explicit Value(ValueMeta head) noexcept : meta(std::move(head)) {}

    // The payload is cloned through the source's cloner.
    Value(Value const& other);
    Value(Value&& other) noexcept;
    Value& operator=(Value const& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    bool hasPayload() const noexcept { return payload != nullptr; }

    // Equal when type (by identity) and kind agree and the comparator finds
    // the payloads equal (two absent payloads are equal).
    bool operator==(Value const& other) const;
    bool operator!=(Value const& other) const { return !(*this == other); }

    // The hasher's answer for the payload; 0 without one.
    unsigned long hash() const;

    // The single values of a container value; empty without an extractor
    // or payload.
    std::vector<Value> extract() const;

    // Typed side, written per type by the library.
    template <class T>
    void checkCompatible() const;
    template <class T>
    T getValue() const;
    template <class T>
    static Value createPrimitiveValue(meta::Property const& property, T const& value);
    template <class T>
    static Value createElementValue(meta::Property const& property, T const& element);
    template <class T>
    static void genericDeleter(void* payload);
    template <class T>
    static void* genericCloner(void const* payload);
    template <class T>
    static bool genericComparator(void const* a, void const* b);
    template <class T>
    static unsigned long genericHasher(void const* payload);
    template <class Container>
    static std::vector<Value> typeMapperBasedExtractor(Value const& value);

    ValueMeta meta;
    void* payload = nullptr;
    Deleter deleter = nullptr;
    Cloner cloner = nullptr;
    Comparator comparator = nullptr;
    Extractor extractor = nullptr;
    Hasher hasher = nullptr;

private:
    void release() noexcept;
};

}  // namespace kf::zero
