#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <fl/i18n.hpp>
#include <tobs/COSClass.hpp>
#include <tobs/factory/Support.hpp>
#include <vx/vx.hpp>

namespace tobs::factory {

// How a native value of type V travels to and from a host value slot: its
// host type name, the host value made from it (owned by whoever receives it)
// and the native value read from a host value. Bindings add their own types.
template <class V>
struct HostConversion;

template <>
struct HostConversion<std::u16string> {
    static char const* typeName() noexcept { return "TobsFactoryString scalar"; }
    static COSValue toHost(std::u16string const& value) { return COSValue(vxCreateString_UTF16(value)); }
    static std::u16string fromHost(COSValue value) { return extractString(value); }
};

template <>
struct HostConversion<std::string> {
    static char const* typeName() noexcept { return "char"; }
    static COSValue toHost(std::string const& value) { return COSValue(vxCreateString_UTF8(value)); }
    static std::string fromHost(COSValue value) { return fl::i18n::ustring_to_utf8(extractString(value)); }
};

template <>
struct HostConversion<bool> {
    static char const* typeName() noexcept { return "logical scalar"; }
    static COSValue toHost(bool value) noexcept { return COSValue::fromBool(value); }
    static bool fromHost(COSValue value) noexcept { return value.getBool(); }
};

template <>
struct HostConversion<std::int32_t> {
    static char const* typeName() noexcept { return "int32 scalar"; }
    static COSValue toHost(std::int32_t value) noexcept { return COSValue::fromInt32(value); }
    static std::int32_t fromHost(COSValue value) noexcept { return value.getInt32(); }
};

template <>
struct HostConversion<std::uint32_t> {
    static char const* typeName() noexcept { return "uint32 scalar"; }
    static COSValue toHost(std::uint32_t value) noexcept { return COSValue::fromUint32(value); }
    static std::uint32_t fromHost(COSValue value) noexcept { return value.getUint32(); }
};

template <>
struct HostConversion<std::uint64_t> {
    static char const* typeName() noexcept { return "uint64 scalar"; }
    static COSValue toHost(std::uint64_t value) noexcept { return COSValue::fromUint64(value); }
    static std::uint64_t fromHost(COSValue value) noexcept { return value.getUint64(); }
};

template <>
struct HostConversion<double> {
    static char const* typeName() noexcept { return "double scalar"; }
    static COSValue toHost(double value) noexcept { return COSValue::fromDouble(value); }
    static double fromHost(COSValue value) noexcept { return value.getDouble(); }
};

// How the property adapters of class C find their self on a host object:
// a binding specializes it with
//   template <class F> static decltype(auto) apply(COSInterface& object, F&& f);
// which takes self from the object, checks it (impl::validateSelfPointer) and
// calls f with a C*.
template <class C>
struct SelfTraits;

namespace impl {

// Reads a property of a host object.
class Getter {
public:
    virtual ~Getter();
    virtual COSValue get(COSInterface& object) const = 0;
    virtual char const* getTypeName() const = 0;
    // Destroys the host array of a value of an array type.
    virtual void disposeValue(COSValue value) const;
};

// Assigns a property of a host object.
class Setter {
public:
    virtual ~Setter();
    virtual void set(COSInterface& object, COSValue value) const = 0;
    virtual char const* getTypeName() const = 0;
};

// A property's name, description and flag word. Bit 11 hides the property;
// the get access comes from bits 21, 22, 20 and the set access from bits 24,
// 25, 23 (1, 2 or 5, else 0).
class PropertyImplBase : public COSPropInfo {
public:
    PropertyImplBase(std::string name, std::uint32_t flags, std::string description = {});
    ~PropertyImplBase() override;

    char const* getName() const override { return m_name.c_str(); }
    char const* getDescription() const override { return m_description.c_str(); }
    bool isVisible() const override { return !testFlag(11); }

    std::uint32_t getFlags() const noexcept { return m_flags; }
    bool testFlag(unsigned bit) const noexcept { return bit < 32 && ((m_flags >> bit) & 1u) != 0; }
    int getGetAccess() const noexcept;
    int getSetAccess() const noexcept;

private:
    std::string m_name;
    std::string m_description;
    std::uint32_t m_flags;
};

// A property carried out by a getter and, unless read-only, a setter. Raises
// "Vestra:class:ReadOnlyProperty" on a write without setter.
class PropertyImpl final : public PropertyImplBase {
public:
    PropertyImpl(std::string name, std::uint32_t flags, std::unique_ptr<Getter> getter,
                 std::unique_ptr<Setter> setter = nullptr);
    ~PropertyImpl() override;

    char const* getTypeName() const override { return m_getter->getTypeName(); }
    bool isReadOnly() const override { return !m_setter; }
    COSValue get(COSInterface& object) override { return m_getter->get(object); }
    void disposeValue(COSValue value) override { m_getter->disposeValue(value); }
    void set(COSInterface& object, COSValue value) override;

    Getter const& getGetter() const noexcept { return *m_getter; }
    Setter const* getSetter() const noexcept { return m_setter.get(); }

private:
    std::unique_ptr<Getter> m_getter;
    std::unique_ptr<Setter> m_setter;
};

// Reads through an accessor V(C*) (F is its type) and converts by
// HostConversion<W>.
template <class V, class C, class F, class W = V>
class AdaptedClassGetter final : public Getter {
public:
    explicit AdaptedClassGetter(F accessor) : m_accessor(accessor) {}

    COSValue get(COSInterface& object) const override {
        return SelfTraits<C>::apply(object, [this](C* self) { return HostConversion<W>::toHost(m_accessor(self)); });
    }
    char const* getTypeName() const override { return HostConversion<W>::typeName(); }

private:
    F m_accessor;
};

// Writes through a setter void(C*, V) (F is its type), converting by
// HostConversion<V>.
template <class V, class C, class F>
class AdaptedClassSetter final : public Setter {
public:
    explicit AdaptedClassSetter(F setter) : m_setter(setter) {}

    void set(COSInterface& object, COSValue value) const override {
        SelfTraits<C>::apply(object, [this, value](C* self) { m_setter(self, HostConversion<V>::fromHost(value)); });
    }
    char const* getTypeName() const override { return HostConversion<V>::typeName(); }

private:
    F m_setter;
};

}  // namespace impl
}  // namespace tobs::factory
