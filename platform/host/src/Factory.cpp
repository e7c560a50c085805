/*
 * Holds the common behaviour of class members: their names, signatures, access levels, and the
 * checks made around native code. A TobsMethod owns its signature, which createSignature() can
 * build from type names. Property access levels are decoded from one flag word, while a write goes
 * through the Setter that the property owns. Misuse, such as a null self pointer or a write
 * without a setter, ends in raise().
 */
#include <tobs/factory/ClassInfo.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Properties.hpp>
#include <tobs/factory/Support.hpp>

#include <host/Error.hpp>
#include <tobs/COSTypeRepository.hpp>

#include "Core.hpp"

namespace tobs::factory {

using host::detail::raise;

TobsFactoryClassInfo::TobsFactoryClassInfo(std::string name, std::string fullName)
    : m_name(std::move(name)), m_fullName(std::move(fullName)) {}

TobsFactoryClassInfo::~TobsFactoryClassInfo() = default;

// A null signature is replaced by an empty one, so m_signature is set either way.
TobsMethod::TobsMethod(std::string name, std::unique_ptr<COSMethodSignature> signature, MethodAttributes attributes,
                       std::string description)
    : m_name(std::move(name)),
      m_description(std::move(description)),
      m_signature(signature ? std::move(signature) : COSMethodSignature::createMethodSignature()),
      m_attributes(attributes.word) {}

TobsMethod::~TobsMethod() = default;

// The flags are tested in order, so with Access1 and Access2 both set the result is 1.
int TobsMethod::getMemberAccess() const noexcept {
    if (has(MethodAttributes::Access1)) {
        return 1;
    }
    if (has(MethodAttributes::Access2)) {
        return 2;
    }
    return has(MethodAttributes::Access5) ? 5 : 0;
}

std::u16string extractString(COSValue value) {
    vxArray const* array = value.getArray();
    // Emptiness is tested before the class, so an empty array of another class, such as a 0-by-0
    // double, gives empty text instead of an error.
    if (vxIsEmpty(array)) {
        return {};
    }
    if (vxGetClassID(array) != vxCHAR_CLASS) {
        raise("Vestra:factory:NotText", std::string("a ") + vxGetClassName(array) + " value is no text");
    }
    return array->chars;
}

namespace detail {

namespace {

class TextCopy final : public COSTypeConversion {
public:
    vxArray* convert(vxArray const& input) const override { return vxDuplicateArray(&input); }
};

}  // namespace

void initStringDataTypes() {
    InternedName const from = internal::makeInterned("char");
    InternedName const to = internal::makeInterned("TobsFactoryString scalar");
    // Because of this lookup a second call finds the conversion and adds nothing.
    if (COSTypeRepository::getConversion(from, to) == nullptr) {
        COSTypeRepository::addConversion(from, to, std::make_unique<TextCopy>());
    }
}

}  // namespace detail

namespace impl {

namespace {

// 1, 2 or 5 from the first, second or third of three flag bits, else 0.
int access(std::uint32_t flags, unsigned one, unsigned two, unsigned five) noexcept {
    if ((flags >> one) & 1u) {
        return 1;
    }
    if ((flags >> two) & 1u) {
        return 2;
    }
    return ((flags >> five) & 1u) ? 5 : 0;
}

}  // namespace

std::unique_ptr<COSMethodSignature> Invoker::createSignature(std::string_view argumentNames,
                                                             std::string_view outputType,
                                                             std::initializer_list<std::string_view> inputTypes) {
    auto signature = COSMethodSignature::createMethodSignature();
    signature->setArgumentNames(argumentNames);
    // An empty or "void" output type leaves the list of outputs empty.
    if (!outputType.empty() && outputType != "void") {
        signature->addOutput(internal::makeInterned(outputType));
    }
    for (std::string_view type : inputTypes) {
        signature->addInput(internal::makeInterned(type));
    }
    return signature;
}

void validateSelfPointer(void const* self) {
    if (self == nullptr) {
        raise("Vestra:class:InvalidHandle", "the object is invalid or deleted");
    }
}

void validateSelfPointer(void const* self, COSMethodInfo const& method) {
    if (self == nullptr) {
        raise("Vestra:class:InvalidHandle", std::string(method.getName()) + ": the object is invalid or deleted");
    }
}

Getter::~Getter() = default;

// Raw values sit in the slot itself and own no memory. For other types the slot refers to an array
// that is destroyed here, so the caller must not use the value afterwards.
void Getter::disposeValue(COSValue value) const {
    if (!isRawType(getTypeName())) {
        vxDestroyArray(value.getArray());
    }
}

Setter::~Setter() = default;

PropertyImplBase::PropertyImplBase(std::string name, std::uint32_t flags, std::string description)
    : m_name(std::move(name)), m_description(std::move(description)), m_flags(flags) {}

PropertyImplBase::~PropertyImplBase() = default;

int PropertyImplBase::getGetAccess() const noexcept {
    // Bits 21, 22 and 20 yield 1, 2 and 5. A word with only bit 20 set gives 5; with bits 20 and
    // 21 set it gives 1, as bit 21 is tested first.
    return access(m_flags, 21, 22, 20);
}

int PropertyImplBase::getSetAccess() const noexcept {
    // The same scheme three bits higher: bit 24 gives 1, bit 25 gives 2 and bit 23 gives 5.
    return access(m_flags, 24, 25, 23);
}

PropertyImpl::PropertyImpl(std::string name, std::uint32_t flags, std::unique_ptr<Getter> getter,
                           std::unique_ptr<Setter> setter)
    : PropertyImplBase(std::move(name), flags), m_getter(std::move(getter)), m_setter(std::move(setter)) {}

PropertyImpl::~PropertyImpl() = default;

void PropertyImpl::set(COSInterface& object, COSValue value) {
    // A null setter is what makes the property read-only here.
    if (!m_setter) {
        raise("Vestra:class:ReadOnlyProperty", std::string(getName()) + " is read-only");
    }
    m_setter->set(object, value);
}

}  // namespace impl
}  // namespace tobs::factory
