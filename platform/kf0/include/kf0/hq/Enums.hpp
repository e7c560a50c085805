#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <kf0/Meta.hpp>
#include <kf0/hq/ValueMarshaler.hpp>
#include <matrix/Array.hpp>
#include <tobs/COSClass.hpp>
#include <tobs/COSTypeRepository.hpp>
#include <tobs/factory/ClassInfo.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/om.hpp>
#include <vx/vx.hpp>

// Host enumeration classes of meta enums: classes on "int32" whose objects
// hold literal values in their underlying int32 array.
namespace kf::zero::hq {

// Host text to objects of an enumeration class: a char array names one
// literal, a cell of char arrays one literal per cell (by name, else by
// public identifier); the object holds their values in a 1-by-N int32 array.
// Any other input, or a text that names no literal, raises "kf0:messages"
// CannotCastIncompatibleTypes with the host class name.
class FromAnyAsStringTypeConverter final : public tobs::COSTypeConversion {
public:
    FromAnyAsStringTypeConverter(tobs::InternedName hostClass, meta::Enum type)
        : m_hostClass(hostClass), m_type(std::move(type)) {}

    vxArray* convert(vxArray const& input) const override;

    tobs::InternedName getHostClass() const noexcept { return m_hostClass; }
    meta::Enum const& getEnum() const noexcept { return m_type; }

private:
    tobs::InternedName m_hostClass;
    meta::Enum m_type;
};

// The class binding of the enumeration E: no native storage; the
// superclass is the host class of "int32 scalar", worked out on first use.
template <class E>
class KF0EnumInfo : public tobs::factory::NonHandleClassInfo<E, E> {
public:
    using tobs::factory::NonHandleClassInfo<E, E>::NonHandleClassInfo;

    void* createInstance() override { return nullptr; }
    void releaseInstance(tobs::COSClient const&, void*) override {}
    bool isHandleClass() const override { return false; }
    bool isEnumeration() const override { return true; }

    std::string const& superclassName() {
        if (m_superclass.empty()) {
            m_superclass = withoutScalarSuffix("int32 scalar");
        }
        return m_superclass;
    }

private:
    std::string m_superclass;
};

// A literal of the enumeration E; its object is made on first request and
// kept while the literal lives.
template <class E>
class KF0EnumValueInfo final : public tobs::COSEnumInfo {
public:
    KF0EnumValueInfo(std::string name, tobs::COSClass& cls, tobs::COSClient const& client, std::int32_t value)
        : m_name(std::move(name)), m_class(cls), m_client(client), m_value(value) {}

    char const* getName() const override { return m_name.c_str(); }
    vxArray const* getLiteralObject() override {
        if (!m_object) {
            auto const scalar = matrix::from_vestra(vxCreateNumericScalar(m_value));
            tobs::COSValue const input(scalar.get());
            m_object = matrix::from_vestra(omConstructObjectWithClient(m_class.getName(), m_client, 1, &input));
        }
        return m_object.get();
    }
    std::int32_t getValue() const noexcept { return m_value; }

private:
    std::string m_name;
    tobs::COSClass& m_class;
    tobs::COSClient const& m_client;
    matrix::unique_array m_object;
    std::int32_t m_value;
};

// The constructor of the enumeration E: the superclass's constructor, called
// on behalf of the enumeration's class for the object under construction.
template <class E>
class Ctor final : public tobs::COSMethodInfo {
public:
    Ctor(std::unique_ptr<tobs::COSMethodSignature> signature, tobs::COSClass& cls, std::string superclass)
        : m_signature(std::move(signature)), m_class(cls), m_superclass(std::move(superclass)) {}

    char const* getName() const override { return m_class.getShortName().c_str(); }
    tobs::COSMethodSignature const& getMethodSignature() const override { return *m_signature; }
    bool isStatic() const override { return false; }
    bool isVisible() const override { return true; }

    void invoke(tobs::COSClient const& client, int& nlhs, tobs::COSValue* plhs, int nrhs,
                tobs::COSValue const* prhs) override {
        tobs::InternedName const name = tobs::internal::makeInterned(m_superclass);
        tobs::COSClass* superclass = tobs::COSClass::getClass(name);
        tobs::COSIterator methods = superclass->findMethods(name);
        m_class.invokeMethod(*tobs::cosiToMethod(methods.nextElement()), client, nlhs, plhs, nrhs, prhs);
    }

private:
    std::unique_ptr<tobs::COSMethodSignature> m_signature;
    tobs::COSClass& m_class;
    std::string m_superclass;
};

}  // namespace kf::zero::hq
