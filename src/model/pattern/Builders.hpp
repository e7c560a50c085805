#pragma once

// The builders of a model class: `BuilderImpl` holds what was given to a
// builder, `BuilderBase` is the class's builder layer (typed setters, the
// reflective entries and the creation), stacked on its superclass's layer;
// `BuilderOf` is the concrete builder.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/pattern/Element.hpp"

namespace dashboard::model {

// The builder layer that a class's own layer stands on: the framework's
// builder, or the layer of the generated superclass.
template <class Base, bool = Generated<Base>>
struct SuperclassLayers {
    using Values = ModelElement::Builder;
    template <class B>
    using Layer = TreeBuilder;
};

template <class Base>
struct SuperclassLayers<Base, true> {
    using Values = typename Base::BuilderImpl;
    template <class B>
    using Layer = typename Base::template BuilderBase<B>;
};

// Whether a builder holds child builders for P (a containment).
template <class P>
concept takesChildBuilders =
    isStored<P> && (std::is_same_v<typename P::Given, std::unique_ptr<ModelElement::Builder>> ||
                    std::is_same_v<typename P::Given, std::vector<std::unique_ptr<ModelElement::Builder>>>);

template <class P, bool = isStored<P>>
struct GivenOf {
    typename P::Given given{};
};
template <class P>
struct GivenOf<P, false> {};

// The values given to a builder of X, one slot per stored property of X:
// values, value vectors of primitive sequences, referred elements, child
// builders.
template <class X, class Base, class... Ps>
class ElementImplOf<X, Base, PropertyList<Ps...>>::BuilderImpl : private GivenOf<Ps>... {
public:
    // What the superclass's part of the element is built from: the framework
    // builder, or the superclass's values.
    using BaseArgument = typename SuperclassLayers<Base>::Values;

    BuilderImpl(ModelElement::Builder& builder, BaseArgument const& base) : m_builder(builder), m_base(base) {}
    BuilderImpl(BuilderImpl const&) = delete;
    BuilderImpl& operator=(BuilderImpl const&) = delete;

    ModelElement::Builder& builder() const noexcept { return m_builder; }
    BaseArgument const& baseArgument() const noexcept { return m_base; }

    template <class P>
    auto& stored() noexcept {
        return static_cast<GivenOf<P>&>(*this).given;
    }
    template <class P>
    auto const& stored() const noexcept {
        return static_cast<GivenOf<P> const&>(*this).given;
    }

    // A single property's value as given, else its default; for a single
    // containment the child created from the given builder, or null.
    template <class P>
    auto value() const {
        if constexpr (requires { P::value(stored<P>(), *this); }) {
            return P::value(stored<P>(), *this);
        } else {
            return P::value(stored<P>(), m_builder.isGiven(P::index()));
        }
    }

    // Creates a child builder's element within this builder's creation. A
    // child without a model of its own is created in the creation's model
    // and left without one again, so that it follows this builder's model.
    ModelElement createChild(ModelElement::Builder& child) const {
        struct Borrowed {
            ModelElement::Builder* child;
            ~Borrowed() {
                if (child) {
                    child->setModel(Model());
                }
            }
        } const borrowed{child.getModel() ? nullptr : &child};
        if (ModelElement::Builder::Orchestrator* orchestrator = m_builder.getOrchestrator()) {
            orchestrator->addBuilder(child);
        } else if (borrowed.child) {
            child.setModel(m_builder.getModel());
        }
        return child.create();
    }

    // Puts the child builders held here into the model, with theirs.
    void childrenFollow(Model const& model) {
        (childrenOf<Ps>(model), ...);
    }

    // The index of the property that takes the value, or -1: one value of a
    // single property, one more value or element of a many-valued one.
    int doSetOrAdd(kf::zero::meta::Property const& property, kf::zero::Value const& value) {
        int index = -1;
        static_cast<void>(((isStored<Ps> && Ps::is(property) && takeValue<Ps>(value) &&
                            (index = static_cast<int>(Ps::index()), true)) ||
                           ...));
        return index;
    }

    // The same for a child builder of a class that the property admits; the
    // builder then passes to this one.
    int doSetOrAdd(kf::zero::meta::Property const& property, std::unique_ptr<ModelElement::Builder>& child) {
        int index = -1;
        static_cast<void>(((isStored<Ps> && Ps::is(property) && child &&
                            child->getMetaClass()->conformsTo(Ps::property()->getType()) && takeChild<Ps>(child) &&
                            (index = static_cast<int>(Ps::index()), true)) ||
                           ...));
        return index;
    }

private:
    template <class P>
    void childrenOf(Model const& model) {
        if constexpr (!takesChildBuilders<P>) {
        } else if constexpr (P::singleInBuilder) {
            if (auto& child = stored<P>()) {
                setModelOfTree(*child, model);
            }
        } else {
            for (auto& child : stored<P>()) {
                setModelOfTree(*child, model);
            }
        }
    }

    template <class P>
    bool takeValue(kf::zero::Value const& value) {
        if constexpr (isStored<P>) {
            return P::takeValue(stored<P>(), value);
        } else {
            return false;
        }
    }
    template <class P>
    bool takeChild(std::unique_ptr<ModelElement::Builder>& child) {
        if constexpr (isStored<P>) {
            return P::takeChild(stored<P>(), child);
        } else {
            return false;
        }
    }

    ModelElement::Builder& m_builder;
    BaseArgument const& m_base;
};

// The builder layer of X over the one of its superclass: typed setters, the
// reflective entries and the creation of the element.
template <class X, class Base, class... Ps>
template <class B>
class ElementImplOf<X, Base, PropertyList<Ps...>>::BuilderBase
    : public SuperclassLayers<Base>::template Layer<B>, private BuilderImpl {
    using SuperclassLayer = typename SuperclassLayers<Base>::template Layer<B>;

public:
    explicit BuilderBase(Model const& model, std::size_t bits = propertyCount + 1)
        : SuperclassLayer(model, bits), BuilderImpl(*this, valuesOf(*this)) {}
    explicit BuilderBase(std::size_t bits = propertyCount + 1)
        : SuperclassLayer(bits), BuilderImpl(*this, valuesOf(*this)) {}

    // The values given to this layer.
    BuilderImpl const& values() const noexcept { return *this; }

    // Gives a single property its value, referred element or child builder
    // (replacing an earlier one); marks it as given. A child builder of the
    // framework's type is taken when its class conforms to the property's
    // (CannotAddIncompatibleTypes otherwise, nothing given).
    template <class P, class Argument>
        requires(P::singleInBuilder)
    B& set(Argument&& argument) {
        give<P>(std::forward<Argument>(argument));
        return given<P>();
    }

    // Gives a many-valued property one more value, element or child builder,
    // or values in a list; marks it as given. A child builder is checked as
    // for `set`; a null one is refused (InvalidValue).
    template <class P, class Argument>
        requires(!P::singleInBuilder)
    B& add(Argument&& argument) {
        if constexpr (IsChildBuilder<std::remove_cvref_t<Argument>>::value) {
            if (!argument) {
                kf::zero::reportException(kf0::messages::InvalidValue());
            }
        }
        give<P>(std::forward<Argument>(argument));
        return given<P>();
    }
    template <class P>
        requires(!P::singleInBuilder) && requires { typename P::ValueType; }
    B& add(std::initializer_list<typename P::ValueType> values) {
        P::give(BuilderImpl::template stored<P>(), values);
        return given<P>();
    }

    // Empties what was given to a many-valued property; it stays given.
    template <class P>
        requires(!P::singleInBuilder)
    B& clear() {
        BuilderImpl::template stored<P>().clear();
        return static_cast<B&>(*this);
    }

    template <class P>
    auto get() const {
        return BuilderImpl::template value<P>();
    }

    void setOrAdd(kf::zero::meta::Property const& property, kf::zero::Value const& value) override { take(property, value); }

    void setModelOfTree(Model const& model) override {
        SuperclassLayer::setModelOfTree(model);
        BuilderImpl::childrenFollow(model);
    }

    void setOrAdd(kf::zero::meta::Property const& property, std::unique_ptr<ModelElement::Builder>& child) override {
        take(property, child);
    }

    // Nested in a creation: the element already made for this builder while
    // it lives, else a new one. At top level: a creation of its own.
    ModelElement doCreate(bool suppressNotify, boost::uuids::uuid const& uuid) override {
        return this->createOnce(
            [&](ModelElement::Builder::Orchestrator& orchestrator) { return make(orchestrator, suppressNotify, uuid); });
    }

protected:
    // The index that this layer or a superclass's takes, or -1.
    template <class Input>
    int chainSetOrAdd(kf::zero::meta::Property const& property, Input& input) {
        int index = BuilderImpl::doSetOrAdd(property, input);
        if constexpr (Generated<Base>) {
            if (index < 0) {
                index = SuperclassLayer::chainSetOrAdd(property, input);
            }
        }
        return index;
    }

private:
    template <class T>
    struct IsChildBuilder : std::false_type {};
    template <class T>
    struct IsChildBuilder<std::unique_ptr<T>> : std::is_base_of<ModelElement::Builder, T> {};

    template <class P, class Argument>
    void give(Argument&& argument) {
        if constexpr (std::is_same_v<std::remove_cvref_t<Argument>, std::unique_ptr<ModelElement::Builder>>) {
            static_assert(takesChildBuilders<P>, "the property takes no child builder");
            if (argument && !argument->getMetaClass()->conformsTo(P::property()->getType())) {
                kf::zero::reportException(kf0::messages::CannotAddIncompatibleTypes(
                    argument->getMetaClass()->getQualifiedName(), P::property()->getType()->getQualifiedName()));
            }
            std::unique_ptr<ModelElement::Builder> child = std::move(argument);
            P::takeChild(BuilderImpl::template stored<P>(), child);
        } else {
            P::give(BuilderImpl::template stored<P>(), std::forward<Argument>(argument));
        }
    }

    template <class Input>
    void take(kf::zero::meta::Property const& property, Input& input) {
        int const index = chainSetOrAdd(property, input);
        if (index < 0) {
            ModelElement::Builder::setOrAdd(property, input);
        } else {
            this->getGiven().set(static_cast<std::size_t>(index));
        }
    }

    // What the superclass's layer holds (static: used while this layer is
    // being built).
    static auto const& valuesOf(SuperclassLayer const& layer) noexcept {
        if constexpr (Generated<Base>) {
            return layer.values();
        } else {
            return layer;
        }
    }

    template <class P>
    B& given() {
        this->getGiven().set(P::index());
        return static_cast<B&>(*this);
    }

    ModelElement make(ModelElement::Builder::Orchestrator& orchestrator, bool suppressNotify,
                      boost::uuids::uuid const& uuid) {
        if constexpr (std::is_abstract_v<typename X::Impl>) {
            // Only the layer of a concrete class creates.
            kf::zero::reportException(kf0::messages::InvalidValue());
        } else {
            auto* impl = new typename X::Impl(values(), uuid);
            ModelElement made(impl);
            impl->complete(values());
            orchestrator.setCreatedElement(*this, made);
            if (!suppressNotify) {
                impl->notifyCreated();
                impl->cascadeCreation(values());
            }
            return made;
        }
    }
};

// The named members of the builder B of class X: those its member list
// generates (Members.hpp); none for a class that has only the generic ones.
template <class X, class B>
struct NamedBuilderMembers {
    struct type {};
};
template <class X, class B>
    requires requires { typename X::template BuilderMembers<B>; }
struct NamedBuilderMembers<X, B> {
    using type = typename X::template BuilderMembers<B>;
};

// The builder of the concrete class X, with the class's named members.
template <class X>
class BuilderOf final : public X::Impl::template BuilderBase<BuilderOf<X>>,
                        public NamedBuilderMembers<X, BuilderOf<X>>::type {
    using Layer = typename X::Impl::template BuilderBase<BuilderOf<X>>;

public:
    using Element = X;

    explicit BuilderOf(Model const& model) : Layer(model) {}
    BuilderOf() = default;

    kf::zero::meta::Class const& getMetaClass() const override { return X::metaClass(); }

    // Creates the element (refused without a live model).
    X create(boost::uuids::uuid const& uuid = {}) { return handleOf<X>(ModelElement::Builder::create(uuid)); }
};

// A builder of class X or of a class derived from it, passed by value.
template <class X>
class BuilderWrapperOf {
public:
    template <class B>
        requires std::is_base_of_v<X, typename B::Element>
    BuilderWrapperOf(B& builder) noexcept : m_builder(builder) {}  // NOLINT: converts by design

    ModelElement::Builder& get() const noexcept { return m_builder; }

private:
    ModelElement::Builder& m_builder;
};

}  // namespace dashboard::model
