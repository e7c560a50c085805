#pragma once

// The class binding of a model class T, written once: the constructor with
// its input patterns, "copy", "createInto" per contained property,
// "StaticMetaClass", the property adapters, and the class definition that
// adds them. A class's binding is then its member table:
//
//     detail::Definition<X>(cls).property<X::ID>().staticMetaClass().copy();

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>

#include <fl/i18n.hpp>
#include <kf0/hq/Detail.hpp>
#include <kf0/hq/Wrappers.hpp>
#include <tobs/COSPackage.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Properties.hpp>
#include <tobs/factory/Support.hpp>

#include "bindings/pattern/Conversions.hpp"
#include "bindings/pattern/Detail.hpp"
#include "model/Generated.hpp"

namespace metric::data::hq::detail {

using kf::zero::Model;
using kf::zero::ModelElement;
using tobs::COSClient;
using tobs::COSValue;

// A property with both adapters, converting by the conversion table.
template <class V, class T>
void addProperty(tobs::COSClass& cls, char const* name, V (*get)(T*), void (*set)(T*, V), std::uint32_t flags) {
    using namespace tobs::factory::impl;
    cls.addProperty(std::make_unique<PropertyImpl>(name, flags,
                                                   std::make_unique<AdaptedClassGetter<V, T, V (*)(T*)>>(get),
                                                   std::make_unique<AdaptedClassSetter<V, T, void (*)(T*, V)>>(set)));
}

// A property without a setter.
template <class V, class T>
void addReadOnlyProperty(tobs::COSClass& cls, char const* name, V (*get)(T*), std::uint32_t flags) {
    using namespace tobs::factory::impl;
    cls.addProperty(
        std::make_unique<PropertyImpl>(name, flags, std::make_unique<AdaptedClassGetter<V, T, V (*)(T*)>>(get)));
}

// How the host reads and writes the property of descriptor P of class T:
// values, single elements and derived values as themselves, element
// collections and primitive collections as the collection object, read-only.
template <class T, class P>
struct Access {
    using Kind = dashboard::model::Kind;
    static constexpr bool elementCollection =
        P::kind == Kind::Sequence || P::kind == Kind::Map || P::kind == Kind::References;
    static constexpr bool primitiveCollection = P::kind == Kind::Primitives;
    static constexpr bool writable = P::kind == Kind::Value || P::kind == Kind::Key ||
                                     P::kind == Kind::Contained || P::kind == Kind::Reference;

    using Value = std::conditional_t<
        elementCollection, kf::zero::ReferenceCollection const*,
        std::conditional_t<primitiveCollection, kf::zero::AbstractPrimitiveCollection const*,
                           std::remove_cvref_t<decltype(std::declval<typename T::Impl const&>().template get<P>())>>>;

    static Value get(T* self) {
        if constexpr (elementCollection || primitiveCollection) {
            return &(*self)->template get<P>();
        } else {
            return (*self)->template get<P>();
        }
    }
    static void set(T* self, Value value) { (*self)->template set<P>(value); }

    // The host name: the meta property's name.
    static std::string name() { return fl::i18n::ustring_to_utf8(P::property()->getName()); }
};

// The constructor: (model), (model, init), (model, uuid), (model, init, uuid)
// or (model, uuid, init), where init is a 1-by-1 struct or object array and
// uuid a UUID text; the host object holds one reference on the new element.
template <class T>
class Construct final : public tobs::factory::TobsMethod {
public:
    explicit Construct(std::string name) : TobsMethod(std::move(name), signature(), {}) {}

    void invoke(COSClient const&, int&, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        if (plhs == nullptr) {
            raiseInvalidValue();  // no object under construction
        }
        Model const model = nrhs > 0 ? extractModel(prhs[0]) : Model();
        if (!model) {
            kf::zero::reportException(kf0::messages::CannotCreateWithoutModel());
        }
        kf::zero::meta::Class const& cls = T::metaClass();
        std::unique_ptr<ModelElement::Builder> builder;
        boost::optional<boost::uuids::uuid> uuid;
        if (nrhs > 1) {
            vxArray const* second = prhs[1].getArray();
            vxArray const* third = nrhs > 2 ? prhs[2].getArray() : nullptr;
            if (isInitializer(second)) {
                builder = kf::zero::hq::detail::createBuilderFromStruct(second, 0, model, cls);
                if (nrhs > 2) {
                    if (isInitializer(third) && !builder) {
                        builder = kf::zero::hq::detail::createBuilderFromStruct(third, 0, model, cls);
                    } else {
                        uuid = required(kf::zero::hq::detail::extractUuid(third));
                    }
                }
            } else {
                uuid = required(kf::zero::hq::detail::extractUuid(second));
                if (nrhs > 2) {
                    if (!isInitializer(third)) {
                        raiseInvalidValue();
                    }
                    builder = kf::zero::hq::detail::createBuilderFromStruct(third, 0, model, cls);
                }
            }
        }
        if (!builder) {
            builder = kf::zero::hq::detail::instantiateBuilder(cls, model);
        }
        if (!builder) {
            raiseInvalidValue();
        }
        ModelElement const made = builder->create(uuid.value_or(boost::uuids::uuid{}));
        tobs::factory::basic::BindingRegistry::announceForConstructor(
            made.getImpl(), kf::zero::hq::hostClassOf(made.getImpl(), cls), plhs[0], true);
        made.addRef();
    }

private:
    static std::unique_ptr<tobs::COSMethodSignature> signature() {
        auto made = tobs::factory::impl::Invoker::createSignature("model opt_init opt_uuid", classNameOf<T>().view(),
                                                                  {kf::zero::hq::ModelClassName, "any", "any"});
        made->setOptionalInputs(2);
        return made;
    }
    static boost::uuids::uuid required(boost::optional<boost::uuids::uuid> const& uuid) {
        if (!uuid) {
            raiseInvalidValue();
        }
        return *uuid;
    }
};

// "copy": the element's copy into the model of the second input (an empty
// model for a value that is none), declared as the class that the model's
// copy answers.
template <class T>
class Copy final : public tobs::factory::TobsMethod {
    using Made = decltype(std::declval<typename T::Impl const&>().copy(std::declval<Model const&>()));

public:
    explicit Copy(tobs::factory::MethodAttributes attributes = {})
        : TobsMethod("copy",
                     tobs::factory::impl::Invoker::createSignature(
                         "", classNameOf<Made>().view(), {classNameOf<T>().view(), kf::zero::hq::ModelClassName}),
                     attributes) {}

    void invoke(COSClient const&, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        T const self = liveSelf<T>(nrhs, prhs);
        requireInputs(nrhs, 2);
        Made const copy = self->copy(extractModel(prhs[1]));
        nlhs = 1;
        if (plhs != nullptr) {
            plhs[0] = announceElement(copy);
        }
    }
};

// "createEmptyInstance" (static): the class's empty element in the model of
// the first input, passed on as found; the class refuses one not alive.
template <class T>
class CreateEmptyInstance final : public tobs::factory::TobsMethod {
public:
    CreateEmptyInstance()
        : TobsMethod("createEmptyInstance",
                     tobs::factory::impl::Invoker::createSignature("", classNameOf<T>().view(),
                                                                   {kf::zero::hq::ModelClassName}),
                     tobs::factory::MethodAttributes{tobs::factory::MethodAttributes::Static}) {}

    void invoke(COSClient const&, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        requireInputs(nrhs, 1);
        T const made = T::createEmptyInstance(extractModel(prhs[0]));
        nlhs = 1;
        if (plhs != nullptr) {
            plhs[0] = announceElement(made);
        }
    }
};

// A class-specific instance method of T: its signature is self's class and
// the given inputs, of which the last `optional` may be left out; its body
// gets the live self and the call with at least the required inputs.
template <class T>
class InstanceMethod final : public tobs::factory::TobsMethod {
public:
    using Body = void (*)(T const& self, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs);

    InstanceMethod(std::string name, std::string_view output, std::initializer_list<std::string_view> inputs,
                   int optional, Body body)
        : TobsMethod(std::move(name), signature(output, inputs, optional), {}),
          m_required(1 + static_cast<int>(inputs.size()) - optional),
          m_body(body) {}

    void invoke(COSClient const&, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        T const self = liveSelf<T>(nrhs, prhs);
        requireInputs(nrhs, m_required);
        m_body(self, nlhs, plhs, nrhs, prhs);
    }

private:
    static std::unique_ptr<tobs::COSMethodSignature> signature(std::string_view output,
                                                               std::initializer_list<std::string_view> inputs,
                                                               int optional) {
        auto made = tobs::factory::impl::Invoker::createSignature("", output, {classNameOf<T>().view()});
        for (std::string_view input : inputs) {
            made->addInput(tobs::internal::makeInterned(input));
        }
        made->setOptionalInputs(optional);
        return made;
    }

    int m_required;
    Body m_body;
};

// "createInto" + P: a new element of P's class, from a struct (its first
// element) or the class's builder, with a UUID given or random, created
// first and then placed into P; the output is its host object.
template <class T, class P>
class CreateInto final : public tobs::factory::TobsMethod {
    using E = typename P::Child;

public:
    CreateInto() : TobsMethod("createInto" + Access<T, P>::name(), signature(), {}) {}

    void invoke(COSClient const&, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        T const self = liveSelf<T>(nrhs, prhs);
        Model const model = self->getModel();
        kf::zero::meta::Class const& cls = E::metaClass();
        std::unique_ptr<ModelElement::Builder> builder;
        boost::optional<boost::uuids::uuid> uuid;
        if (nrhs >= 3) {
            if (!isInitializer(prhs[1].getArray(), true)) {
                raiseInvalidValue();
            }
            builder = kf::zero::hq::detail::createBuilderFromStructFirst(prhs[1].getArray(), 0, model, cls);
            uuid = kf::zero::hq::detail::extractUuid(prhs[2].getArray());
        } else if (nrhs == 2 && isInitializer(prhs[1].getArray(), true)) {
            builder = kf::zero::hq::detail::createBuilderFromStructFirst(prhs[1].getArray(), 0, model, cls);
            uuid = kf::zero::randomUuid();
        } else {
            builder = kf::zero::hq::detail::instantiateBuilder(cls, model);
            uuid = nrhs == 2 ? kf::zero::hq::detail::extractUuid(prhs[1].getArray()) : kf::zero::randomUuid();
        }
        if (!builder || !uuid) {
            raiseInvalidValue();
        }
        E const child = dashboard::model::cast<E>(builder->create(*uuid));
        if constexpr (P::kind == dashboard::model::Kind::Contained) {
            self->template set<P>(child);
        } else {
            P::place(self->template getMutable<P>(), child);
        }
        nlhs = 1;
        if (plhs != nullptr) {
            plhs[0] = announceElement(child);
        }
    }

private:
    static std::unique_ptr<tobs::COSMethodSignature> signature() {
        auto made = tobs::factory::impl::Invoker::createSignature("", classNameOf<E>().view(),
                                                                  {classNameOf<T>().view(), "any", "char"});
        made->setOptionalInputs(2);
        return made;
    }
};

// Bit 11 of the property flag word: hidden from the host's listings.
inline constexpr std::uint32_t HiddenProperty = 0x800;

// Adds the members of T's class in the order of its member table; the
// constructor comes with the definition.
template <class T>
class Definition {
public:
    // The superclass (the host class of the meta-class's superclass, else
    // "kf.zero.ModelElement"), the host's text types and the constructor
    // named with the class's short name; an abstract class has none.
    explicit Definition(tobs::COSClass& cls) : m_cls(cls) {
        std::vector<kf::zero::meta::Class> const& superclasses = T::metaClass()->getSuperclasses();
        cls.addSuperclass(superclasses.empty() ? internName(kf::zero::hq::ModelElementClassName)
                                               : kf::zero::hq::hostClassOf(nullptr, superclasses.front()),
                          1, 0, 1);
        tobs::factory::detail::initStringDataTypes();
        if constexpr (!std::is_abstract_v<typename T::Impl>) {
            cls.addMethod(std::make_unique<Construct<T>>(std::string(cls.getShortName().view())));
        }
    }

    // The property of descriptor P, with the flag word.
    template <class P>
    Definition& property(std::uint32_t flags = 0) {
        using A = Access<T, P>;
        if constexpr (A::writable) {
            addProperty<typename A::Value, T>(m_cls, A::name().c_str(), &A::get, &A::set, flags);
        } else {
            addReadOnlyProperty<typename A::Value, T>(m_cls, A::name().c_str(), &A::get, flags);
        }
        return *this;
    }

    // "createInto" + the name of the contained property P.
    template <class P>
    Definition& createInto() {
        m_cls.addMethod(std::make_unique<CreateInto<T, P>>());
        return *this;
    }

    Definition& staticMetaClass() {
        using Method = tobs::factory::impl::MethodImpl<kf::zero::meta::Class const& (*)()>;
        m_cls.addMethod(std::make_unique<Method>(
            "StaticMetaClass",
            tobs::factory::impl::Invoker::createSignature("", kf::zero::hq::MetaClassClassName, {}),
            tobs::factory::MethodAttributes{tobs::factory::MethodAttributes::Static |
                                            tobs::factory::MethodAttributes::OverridesAllSignatures},
            &T::metaClass, &staticMetaClassInvoker));
        return *this;
    }

    // "copy", with the attribute word (0x2: hidden).
    Definition& copy(std::uint32_t attributes = 0) {
        m_cls.addMethod(std::make_unique<Copy<T>>(tobs::factory::MethodAttributes{attributes}));
        return *this;
    }

    // The static "createEmptyInstance" of a class that has one.
    Definition& createEmptyInstance() {
        m_cls.addMethod(std::make_unique<CreateEmptyInstance<T>>());
        return *this;
    }

    // A class-specific instance method (InstanceMethod).
    Definition& method(std::string name, std::string_view output, std::initializer_list<std::string_view> inputs,
                       int optional, typename InstanceMethod<T>::Body body) {
        m_cls.addMethod(std::make_unique<InstanceMethod<T>>(std::move(name), output, inputs, optional, body));
        return *this;
    }

    // A class-specific method.
    Definition& method(std::unique_ptr<tobs::COSMethodInfo> method) {
        m_cls.addMethod(std::move(method));
        return *this;
    }

private:
    tobs::COSClass& m_cls;
};

// Registers a class binding with the host package.
template <class Wrapper>
void registerWrapper(tobs::COSPackage& package) {
    package.addClass(std::make_unique<Wrapper>(), 2);
}

}  // namespace metric::data::hq::detail
