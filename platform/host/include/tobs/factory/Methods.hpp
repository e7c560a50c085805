#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <tobs/Infos.hpp>

namespace tobs::factory {

// The attribute word of a method.
struct MethodAttributes {
    static constexpr std::uint32_t Unlocked = 0x1;
    static constexpr std::uint32_t Hidden = 0x2;
    static constexpr std::uint32_t Sealed = 0x4;
    static constexpr std::uint32_t Static = 0x8;
    static constexpr std::uint32_t Abstract = 0x10;
    static constexpr std::uint32_t Destructible = 0x20;
    static constexpr std::uint32_t Access5 = 0x40;
    static constexpr std::uint32_t Access1 = 0x80;
    static constexpr std::uint32_t Access2 = 0x100;
    static constexpr std::uint32_t OverridesAllSignatures = 0x200;
    static constexpr std::uint32_t Instance = 0x1000;

    std::uint32_t word = 0;
};

// A method with its name, signature, attribute word and description; the
// answers come from the attribute word. Subclasses supply invoke.
class TobsMethod : public COSMethodInfo {
public:
    TobsMethod(std::string name, std::unique_ptr<COSMethodSignature> signature, MethodAttributes attributes,
               std::string description = {});
    ~TobsMethod() override;

    char const* getName() const override { return m_name.c_str(); }
    char const* getDescription() const override { return m_description.c_str(); }
    COSMethodSignature const& getMethodSignature() const override { return *m_signature; }
    bool isStatic() const override { return has(MethodAttributes::Static); }
    bool isVisible() const override { return !has(MethodAttributes::Hidden); }

    std::uint32_t getAttributes() const noexcept { return m_attributes; }
    bool isLocked() const noexcept { return !has(MethodAttributes::Unlocked); }
    bool isSealed() const noexcept { return has(MethodAttributes::Sealed); }
    bool isAbstract() const noexcept { return has(MethodAttributes::Abstract); }
    bool isDestructible() const noexcept { return has(MethodAttributes::Destructible); }
    bool doesMethodOverrideAllSignatures() const noexcept { return has(MethodAttributes::OverridesAllSignatures); }
    // 1, 2 or 5 from the access bits (tested as 0x80, 0x100, 0x40), else 0.
    int getMemberAccess() const noexcept;

private:
    bool has(std::uint32_t bit) const noexcept { return (m_attributes & bit) != 0; }

    std::string m_name;
    std::string m_description;
    std::unique_ptr<COSMethodSignature> m_signature;
    std::uint32_t m_attributes;
};

namespace impl {

struct Invoker {
    // A signature with the argument names (blank-separated), one output type
    // ("void" or empty for none) and the input types; no input is optional.
    static std::unique_ptr<COSMethodSignature> createSignature(std::string_view argumentNames,
                                                               std::string_view outputType,
                                                               std::initializer_list<std::string_view> inputTypes);
};

// A method that stores a function and hands it, with the call, to an invoker.
// Without the instance bit it is static.
template <class Function>
class MethodImpl final : public TobsMethod {
public:
    using InvokerFunction = void (*)(Function function, COSClient const& client, int& nlhs, COSValue* plhs, int nrhs,
                                     COSValue const* prhs);

    MethodImpl(std::string name, std::unique_ptr<COSMethodSignature> signature, MethodAttributes attributes,
               Function function, InvokerFunction invoker)
        : TobsMethod(std::move(name), std::move(signature), staticUnlessInstance(attributes)),
          m_function(function),
          m_invoker(invoker),
          m_instance((attributes.word & MethodAttributes::Instance) != 0) {}

    void invoke(COSClient const& client, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        m_invoker(m_function, client, nlhs, plhs, nrhs, prhs);
    }

    bool isInstanceMethod() const noexcept { return m_instance; }

private:
    static MethodAttributes staticUnlessInstance(MethodAttributes attributes) noexcept {
        if ((attributes.word & MethodAttributes::Instance) == 0) {
            attributes.word |= MethodAttributes::Static;
        }
        return attributes;
    }

    Function m_function;
    InvokerFunction m_invoker;
    bool m_instance;
};

// A constructor carried out by an invoker function.
class TobsConstructor final : public TobsMethod {
public:
    using InvokerFunction = void (*)(COSClient const& client, int& nlhs, COSValue* plhs, int nrhs,
                                     COSValue const* prhs);

    TobsConstructor(std::string name, std::unique_ptr<COSMethodSignature> signature, MethodAttributes attributes,
                    InvokerFunction invoker)
        : TobsMethod(std::move(name), std::move(signature), attributes), m_invoker(invoker) {}

    void invoke(COSClient const& client, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        m_invoker(client, nlhs, plhs, nrhs, prhs);
    }

private:
    InvokerFunction m_invoker;
};

}  // namespace impl
}  // namespace tobs::factory
