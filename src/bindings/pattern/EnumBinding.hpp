#pragma once

// The binding of a model enumeration, written once: a host class on "int32"
// whose objects hold literal values, its literals in value order, the
// hidden methods "getValue", "getLiteral" and "getPublicIdentifier", and the
// conversions of host text to its objects.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fl/i18n.hpp>
#include <kf0/hq/Enums.hpp>
#include <tobs/COSPackage.hpp>
#include <tobs/COSTypeRepository.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Support.hpp>

#include "bindings/pattern/Detail.hpp"
#include "model/pattern/MetaSource.hpp"
#include "runtime/TypedValue.hpp"

namespace metric::data::hq::detail {

// The host type names that host text converts to, for an enumeration class.
inline std::vector<std::string> conversionTargets(std::string const& className) {
    return {className, className + " property", className + " scalar"};
}

// The binding of the enumeration E, whose meta enum is `EnumMember`.
template <class E, auto EnumMember>
class EnumWrapper : public kf::zero::hq::KF0EnumInfo<E> {
public:
    using Function = tobs::COSValue (*)(std::int32_t);

    using kf::zero::hq::KF0EnumInfo<E>::KF0EnumInfo;

    static kf::zero::meta::Enum const& metaEnum() { return dashboard::model::metaElement<EnumMember>(); }
    static char const* className() noexcept { return kf::zero::RegisteredTypeName<E>::value.data(); }

    void defineClass(tobs::COSClass& cls, tobs::COSClient const& client) override {
        std::string const superclass = this->superclassName();
        cls.addSuperclass(internName(superclass.c_str()), 0, 0, 1);
        auto signature = tobs::COSMethodSignature::createMethodSignature();
        signature->addInput(internName("any"));
        signature->addOutput(cls.getName());
        cls.addMethod(std::make_unique<kf::zero::hq::Ctor<E>>(std::move(signature), cls, superclass));
        std::vector<kf::zero::meta::EnumLiteral> literals;
        for (auto const& entry : metaEnum()->getLiterals()) {
            literals.push_back(entry.second);
        }
        std::sort(literals.begin(), literals.end(),
                  [](auto const& a, auto const& b) { return a->getValue() < b->getValue(); });
        for (kf::zero::meta::EnumLiteral const& literal : literals) {
            cls.addEnumLiteral(std::make_unique<kf::zero::hq::KF0EnumValueInfo<E>>(
                fl::i18n::ustring_to_utf8(literal->getName()), cls, client, literal->getValue()));
        }
        tobs::factory::detail::initStringDataTypes();
        addHidden(cls, "getValue", "int32 scalar", &valueOf);
        addHidden(cls, "getLiteral", "TobsFactoryString scalar", &literalOf);
        addHidden(cls, "getPublicIdentifier", "TobsFactoryString scalar", &publicIdentifierOf);
    }

private:
    static void addHidden(tobs::COSClass& cls, char const* name, char const* output, Function function) {
        using namespace tobs::factory;
        cls.addMethod(std::make_unique<impl::MethodImpl<Function>>(
            name, impl::Invoker::createSignature("", output, {className()}),
            MethodAttributes{MethodAttributes::Instance | MethodAttributes::Hidden}, function, &invokeOnValue));
    }

    // Self: the literal value of a non-empty object of exactly this class;
    // anything else is no object of it (InvalidHandle).
    static void invokeOnValue(Function function, tobs::COSClient const&, int& nlhs, tobs::COSValue* plhs, int nrhs,
                              tobs::COSValue const* prhs) {
        vxArray const* self = nrhs > 0 ? prhs[0].getArray() : nullptr;
        bool const valid = !vxIsEmpty(self) && omIsTOBS(self) && vxIsClass(self, className()) &&
                           omGetNumberOfElementsInUnderlyingArray(self) > 0;
        tobs::factory::impl::validateSelfPointer(valid ? self : nullptr);
        if (plhs == nullptr) {
            return;
        }
        plhs[0] = function(vxGetInt32s(omGetUnderlyingArray(self))[0]);
        if (nlhs == 0) {
            nlhs = 1;
        }
    }

    static tobs::COSValue valueOf(std::int32_t value) { return tobs::COSValue::fromInt32(value); }

    static tobs::COSValue literalOf(std::int32_t value) {
        kf::zero::meta::EnumLiteral const literal = metaEnum()->getLiteral(value);
        return tobs::COSValue(vxCreateString_UTF16(literal ? literal->getName() : std::u16string()));
    }

    // The literal's public identifier when it has one, else its name.
    static tobs::COSValue publicIdentifierOf(std::int32_t value) {
        kf::zero::meta::EnumLiteral const literal = metaEnum()->getLiteral(value);
        if (!literal) {
            return tobs::COSValue(vxCreateString_UTF16(std::u16string()));
        }
        return tobs::COSValue(vxCreateString_UTF16(literal->getPublicIdentifier().value_or(literal->getName())));
    }
};

// Registers the enumeration binding, defines its class and installs the
// conversions of host text to its objects, replacing (and deleting) earlier
// ones.
template <class Wrapper>
void registerEnumWrapper(tobs::COSPackage& package) {
    std::string const name = Wrapper::className();
    package.addClass(std::make_unique<Wrapper>(), 2);
    tobs::COSClass* cls = tobs::COSClass::getClass(internName(name.c_str()));
    static_cast<void>(cls->getMembers());
    tobs::InternedName const any = internName("any");
    for (std::string const& target : conversionTargets(name)) {
        auto converter = std::make_unique<kf::zero::hq::FromAnyAsStringTypeConverter>(cls->getName(), Wrapper::metaEnum());
        tobs::InternedName const to = internName(target.c_str());
        static_cast<void>(tobs::COSTypeRepository::removeConversion(any, to));
        tobs::COSTypeRepository::addConversion(any, to, std::move(converter));
    }
}

// Removes the conversions to the enumeration's host types that convert to
// its meta enum: those that registerEnumWrapper installed.
template <class Wrapper>
void removeEnumConversions() {
    tobs::InternedName const any = internName("any");
    for (std::string const& target : conversionTargets(Wrapper::className())) {
        tobs::InternedName const to = internName(target.c_str());
        auto const* converter =
            dynamic_cast<kf::zero::hq::FromAnyAsStringTypeConverter const*>(tobs::COSTypeRepository::getConversion(any, to));
        if (converter != nullptr && converter->getEnum() == Wrapper::metaEnum()) {
            static_cast<void>(tobs::COSTypeRepository::removeConversion(any, to));
        }
    }
}

}  // namespace metric::data::hq::detail
