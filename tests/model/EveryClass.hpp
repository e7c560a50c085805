/*
 * A compile-time loop over a class's property descriptors drives nearly every check:
 * forEachDescriptor calls a test's lambda once for each descriptor, and the lambda picks its
 * checks from the descriptor's kind with if constexpr. The helpers before the fixture supply what
 * those checks feed in: sample values, new elements, and child builders of the concrete or the
 * framework's type. Named connects a descriptor to the members that carry its name, so its
 * macro-made specializations must be visible before the suite is instantiated for a class with a
 * member list. The fixture gives each test a fresh model, and tests that need an element have an
 * empty body for an abstract class.
 */
#pragma once

// The invariants that every model class shares, run over each class by its
// descriptors: they agree with the meta-model, a builder without values gives
// the defaults, every property round-trips reflectively, a copy carries the
// values, the named members of handle, implementation and builder do what the
// generic ones do, the builder's take child builders of the framework's type,
// the handle's refuse an empty handle, and the class is registered. The suite is instantiated
// over the classes in several files (one instantiation each keeps them quick
// to build); a new class is covered by adding it to one of their lists, and
// its member list to the named members there (EVERYCLASS_NAMED_MEMBERS).

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <kf0/Collections.hpp>
#include <kf0/MetaRegistry.hpp>

#include "Consistency.hpp"
#include "Messages.hpp"
#include "Owner.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/SingleValues.hpp"

namespace everyclass {

using namespace metric::data;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::Value;
using dashboard::model::Kind;
using testsupport::Argument;
using testsupport::raises;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

// A value of each property type that differs from its default.
template <class T>
T sample() {
    if constexpr (std::is_same_v<T, std::u16string>) {
        return u"sample";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "sample";
    } else if constexpr (std::is_same_v<T, boost::uuids::uuid>) {
        return boost::uuids::string_generator()("0b4e28ba-2fa1-11d2-883f-0016d3cca427");
    } else if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        // An enum gets the underlying value 2. If an enum property had that value as its default,
        // the checks that set a sample and read it back could not tell the two apart.
        return static_cast<T>(2);
    } else {
        // Whatever is left must be constructible from 7, as the number types are. A property type
        // without such a conversion stops the build here and needs a branch of its own.
        return T(7);
    }
}

// The list argument only serves to deduce Ps; the comma fold then calls f in list order, and not
// at all for an empty list. Each descriptor gets its own call of the lambda, so a failing ASSERT
// in a test's lambda leaves the checks of that one property and the loop goes on with the next.
template <class... Ps, class F>
void forEachDescriptor(dashboard::model::PropertyList<Ps...>, F&& f) {
    (f.template operator()<Ps>(), ...);
}

// A new element of the class, or of a concrete class derived from it, made
// by the registered builder.
inline ModelElement makeOf(kf::zero::meta::Type const& type, Model const& model) {
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    kf::zero::meta::BuilderFactory factory = registry->getBuilderFactory(type);
    // No builder factory is taken to mean that the type is abstract, and a DoubleValue is made
    // instead. That fits only while the abstract types of properties are bases of DoubleValue; an
    // abstract type outside that hierarchy needs its own choice here and in both child builder
    // helpers.
    if (!factory) {
        factory = registry->getBuilderFactory(MetaPackageDashboard_datamodel::getInstance()->metric_data_DoubleValue);
    }
    return factory(model)->create();
}

// The named members of property P of class X, called on a handle, an
// implementation or a builder; specialized from each class's member list.
template <class X, class P>
struct Named;

// The kind is pasted into the name of a second macro: EVERYCLASS_NAMED(X, Scalar, Foo) becomes
// EVERYCLASS_NAMED_Scalar(X, Foo), which specializes Named<X, X::Foo>. A kind without a macro of
// its own does not compile.
#define EVERYCLASS_NAMED(X, Kind, ...) EVERYCLASS_NAMED_##Kind(X, __VA_ARGS__)
// The functions are templates, so a body is compiled only when a test calls it. One definition can
// therefore serve each kind, although a scalar has no doAdd member and a list no set member. The
// decltype(auto) results keep references as references, which the tests need when they compare
// addresses. The empty u"" literal turns the stringized name into a char16_t string.
#define EVERYCLASS_NAMED_PROPERTY(X, Name, ...)                                                    \
    template <>                                                                                    \
    struct Named<X, X::Name> {                                                                     \
        static constexpr char16_t const* name = u"" #Name;                                         \
        static decltype(auto) get(auto const& on) { return on.get##Name(); }                       \
        static void set(auto const& on, auto const& value) { on.set##Name(value); }                \
        static bool has(auto const& on) { return on.has##Name(); }                                 \
        static decltype(auto) getMutable(auto const& on) { return on.get##Name##Mutable(); }       \
        static auto createInto(auto const& on, auto& builder) { return on.createInto##Name(builder); } \
        static decltype(auto) setIn(auto& builder, auto value) { return builder.set##Name(std::move(value)); } \
        static decltype(auto) doSetIn(auto& builder, auto value) { return builder.doSet##Name(std::move(value)); } \
        static decltype(auto) getFrom(auto const& builder) { return builder.get##Name(); }           \
        static decltype(auto) doAddIn(auto& builder, auto value) { return builder.doAdd##Name(std::move(value)); } \
        template <class E>                                                                         \
        static decltype(auto) doAddListIn(auto& builder, std::initializer_list<E> values) {       \
            return builder.doAdd##Name(values);                                                    \
        }                                                                                          \
        static decltype(auto) doClearIn(auto& builder) { return builder.doClear##Name(); }         \
    };
// The property kinds share one definition; which of its functions may be called for a kind is
// decided by the if constexpr branches in the tests.
#define EVERYCLASS_NAMED_Scalar EVERYCLASS_NAMED_PROPERTY
#define EVERYCLASS_NAMED_Key EVERYCLASS_NAMED_PROPERTY
#define EVERYCLASS_NAMED_Derived EVERYCLASS_NAMED_PROPERTY
#define EVERYCLASS_NAMED_Contained EVERYCLASS_NAMED_PROPERTY
#define EVERYCLASS_NAMED_Reference EVERYCLASS_NAMED_PROPERTY
#define EVERYCLASS_NAMED_Sequence EVERYCLASS_NAMED_PROPERTY
#define EVERYCLASS_NAMED_Map EVERYCLASS_NAMED_PROPERTY
#define EVERYCLASS_NAMED_References EVERYCLASS_NAMED_PROPERTY
#define EVERYCLASS_NAMED_Primitives EVERYCLASS_NAMED_PROPERTY
// An operation has no property descriptor, so its entry in a member list expands to nothing.
#define EVERYCLASS_NAMED_Operation(X, name)
// The named members of class X from its member list.
#define EVERYCLASS_NAMED_MEMBERS(X, LIST) LIST(EVERYCLASS_NAMED, X)

// Classes with a member list; the tests' own classes have the generic
// members only.
template <class X>
concept HasNamedMembers = requires { typename X::template BuilderMembers<typename X::Builder>; };

// A new element for the element-valued property P.
template <class P>
typename P::Child elementOf(Model const& model) {
    // The builder is chosen at run time from the property's meta-type, while the handle type comes
    // from P::Child at compile time, so the two must describe the same class.
    return dashboard::model::handleOf<typename P::Child>(makeOf(P::property()->getType(), model));
}

// A builder of class C, or of a concrete class derived from it.
template <class C>
auto childBuilder(Model const& model) {
    // The discarded branch takes no part in deducing the return type, so the caller gets a
    // unique_ptr to the exact builder class. That selects the typed overloads of the named builder
    // members, where genericChildBuilder selects those for the framework's type.
    if constexpr (std::is_abstract_v<typename C::Impl>) {
        return std::make_unique<DoubleValue::Builder>(model);
    } else {
        return std::make_unique<typename C::Builder>(model);
    }
}

// A builder of class C, or of a concrete class derived from it, as the
// meta-package's builder factories give it.
template <class C>
std::unique_ptr<ModelElement::Builder> genericChildBuilder(Model const& model) {
    if constexpr (std::is_abstract_v<typename C::Impl>) {
        return MetaPackageDashboard_datamodel::createBuilder<DoubleValue>(model);
    } else {
        return MetaPackageDashboard_datamodel::createBuilder<C>(model);
    }
}

// The type parameter is the handle class. Its Impl decides whether it is concrete, its Properties
// list what is checked, and its Builder makes the elements.
template <class X>
class EveryClass : public testing::Test {
protected:
    // This runs before every test, so the registration has to bear being repeated. The tests below
    // rely on it for testmodel::Node and its children property.
    void SetUp() override { testmodel::registerTestClasses(); }
    Model model = Model::create();
    // An abstract implementation cannot be built. Tests that need an element put their body under
    // this constant, so for an abstract class they compile to nothing and pass.
    static constexpr bool concrete = !std::is_abstract_v<typename X::Impl>;
};

TYPED_TEST_SUITE_P(EveryClass);


TYPED_TEST_P(EveryClass, DescriptorsAgreeWithTheMetaModel) {
    using X = TypeParam;
    std::vector<std::uint32_t> indices;
    forEachDescriptor(typename X::Properties{}, [&]<class P>() {
        EXPECT_EQ(P::property()->getOwningType(), X::metaClass());
        EXPECT_EQ(P::stored, !P::property()->getIsDerived());
        // Derived properties stay out of the numbering: only stored ones have an index in the
        // range that is checked below.
        if constexpr (P::stored) {
            indices.push_back(P::index());
        }
    });
    std::sort(indices.begin(), indices.end());
    // Once sorted, the indices must equal their position plus one. Indices 2, 1, 3 become 1, 2, 3
    // and pass; with 1, 2, 2 the last comparison is 2 against 3, and with 1, 3 the second is 3
    // against 2, so a duplicate and a gap both fail.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        EXPECT_EQ(indices[i], i + 1);  // 1..n, each once
    }
    // The implementation's count covers the stored properties alone; adding a derived property
    // must not change it.
    EXPECT_EQ(X::Impl::propertyCount, indices.size());
}

TYPED_TEST_P(EveryClass, ABuilderWithoutValuesGivesTheDefaults) {
    using X = TypeParam;
    if constexpr (TestFixture::concrete) {
        typename X::Builder builder(this->model);
        EXPECT_TRUE(builder.getGiven().none());
        X const made = builder.create();
        ModelElement::Impl& impl = *made.getImpl();
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            // A value or key property answers its default through the reflective getter even
            // though nothing was given. The other stored kinds must instead report that they have
            // no value, and derived ones are left out because their result is computed.
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key) {
                EXPECT_EQ(impl.getPropertyValue(P::property(), Tag::PUBLIC_ACCESS),
                          kf::zero::typed::singleValue(P::property()->getType(), P::defaultValue()));
            } else if constexpr (P::stored) {
                EXPECT_FALSE(impl.hasPropertyValue(P::property(), Tag::PUBLIC_ACCESS));
            }
            // Looking a property up by its index must lead back to it exactly when it is stored;
            // for a derived property the lookup must give something else.
            EXPECT_EQ(impl.getPropertyByIndex(P::index()) == P::property(), P::stored);
        });
        EXPECT_TRUE(testsupport::consistent(this->model));
    }
}

TYPED_TEST_P(EveryClass, EveryPropertyRoundTripsReflectively) {
    using X = TypeParam;
    if constexpr (TestFixture::concrete) {
        X const made = typename X::Builder(this->model).create();
        ModelElement::Impl& impl = *made.getImpl();
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            kf::zero::meta::Property const& p = P::property();
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key) {
                Value const given = kf::zero::typed::singleValue(p->getType(), sample<typename P::Type>());
                impl.setPropertyValue(p, given, Tag::PUBLIC_ACCESS);
                EXPECT_EQ(impl.getPropertyValue(p, Tag::PUBLIC_ACCESS), given) << "property " << P::index();
            } else if constexpr (P::kind == Kind::Contained || P::kind == Kind::Reference) {
                ModelElement const element = makeOf(p->getType(), this->model);
                impl.setPropertyValue(p, Value::createElementValue(p, element), Tag::PUBLIC_ACCESS);
                EXPECT_EQ(impl.getPropertyValue(p, Tag::PUBLIC_ACCESS).template getValue<ModelElement>(), element);
                // Setting a contained element makes this element its container, whereas setting a
                // reference must leave the target's container alone. One comparison covers both:
                // it expects true for Contained and false for Reference.
                EXPECT_EQ(element.getImpl()->basicContainer() == &impl, P::kind == Kind::Contained);
            } else if constexpr (P::kind == Kind::Primitives) {
                // A collection is not replaced through the setter. The value read from the
                // property holds the live collection, which is cast to its generic interface and
                // added to in place. It starts empty, so one addition gives size 1.
                Value const collection = impl.getPropertyValue(p, Tag::PUBLIC_ACCESS);
                auto* values = dynamic_cast<kf::zero::AbstractPrimitiveCollection*>(kf::zero::collectionOf(collection));
                ASSERT_NE(values, nullptr);
                values->genericAdd(kf::zero::typed::singleValue(p->getType(), sample<typename P::ValueType>()));
                EXPECT_EQ(values->size(), 1u);
            } else if constexpr (P::stored) {
                // Sequences, maps and reference lists arrive here, since the earlier branches took
                // the other stored kinds. They share the generic element interface, so one path
                // covers containing and referring lists alike.
                Value const collection = impl.getPropertyValue(p, Tag::PUBLIC_ACCESS);
                auto* elements = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(collection));
                ASSERT_NE(elements, nullptr);
                ModelElement const element = makeOf(p->getType(), this->model);
                elements->genericAdd(element);
                EXPECT_TRUE(elements->getGenericInterface()->genericContains(element));
            } else {
                // Only derived properties are left. Writing back the very value that was just read
                // must still be refused, which shows that the refusal does not depend on the value
                // being different or of a wrong type.
                Value const computed = impl.getPropertyValue(p, Tag::PUBLIC_ACCESS);
                EXPECT_TRUE(testsupport::raises([&] { impl.setPropertyValue(p, computed, Tag::PUBLIC_ACCESS); },
                                                "kf0:messages", "CannotSetReadOnlyProperty",
                                                {testsupport::Argument(p->getQualifiedName())}));
            }
        });
        EXPECT_TRUE(testsupport::consistent(this->model));
    }
}

TYPED_TEST_P(EveryClass, ACopyCarriesTheValues) {
    using X = TypeParam;
    // A class whose copy needs a second argument does not satisfy this requirement and is skipped
    // here; NamedMembersDoWhatTheGenericOnesDo handles both forms.
    if constexpr (TestFixture::concrete && requires(X x, Model m) { x->copy(m); }) {
        X const made = typename X::Builder(this->model).create();
        // The samples are set before copying, because a copy that dropped the values would
        // otherwise still match the original by its defaults.
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key) {
                made->template set<P>(sample<typename P::Type>());
            }
        });
        Model const target = Model::create();
        auto const copy = made->copy(target);
        EXPECT_EQ(copy.getImpl()->getModelImpl(), target.getImpl());
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key) {
                EXPECT_EQ(copy.getImpl()->getPropertyValue(P::property(), Tag::PUBLIC_ACCESS),
                          made.getImpl()->getPropertyValue(P::property(), Tag::PUBLIC_ACCESS));
            }
        });
        EXPECT_TRUE(testsupport::consistent(target));
    }
}

// Each named member gives what its generic one gives: the builder's before
// and after a value is given, the implementation's and the handle's on the
// element built from it; a cleared list gives nothing; the handle's copy is
// the element's.
TYPED_TEST_P(EveryClass, NamedMembersDoWhatTheGenericOnesDo) {
    using X = TypeParam;
    if constexpr (TestFixture::concrete && HasNamedMembers<X>) {
        Model const& model = this->model;
        // Two builders run side by side: the first keeps what it is given, while the second has
        // its lists filled and then cleared. The elements made from them show the filled and the
        // emptied state further down.
        typename X::Builder builder(model);
        typename X::Builder cleared(model);
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            using N = Named<X, P>;
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key) {
                using T = typename P::Type;
                EXPECT_TRUE(N::getFrom(builder) == P::defaultValue());
                // The setter must return the builder itself, not a copy, so that calls can be
                // chained; comparing the addresses checks that.
                EXPECT_EQ(&N::setIn(builder, sample<T>()), &builder);
                EXPECT_TRUE(N::getFrom(builder) == sample<T>());
                N::doSetIn(builder, P::defaultValue());
                EXPECT_TRUE(N::getFrom(builder) == P::defaultValue());
            } else if constexpr (P::kind == Kind::Contained) {
                EXPECT_FALSE(N::getFrom(builder));
                N::setIn(builder, childBuilder<typename P::Child>(model));
                N::doSetIn(builder, childBuilder<typename P::Child>(model));
            } else if constexpr (P::kind == Kind::Reference) {
                N::setIn(builder, elementOf<P>(model));
                // The reference ends as an empty handle, so the element built later has none. The
                // contained property above ends with a child builder instead, and the check of has
                // after the build relies on this difference.
                N::doSetIn(builder, typename P::Child());
            } else if constexpr (P::kind == Kind::References) {
                N::doAddIn(builder, elementOf<P>(model));
                N::doAddIn(cleared, elementOf<P>(model));
                N::doClearIn(cleared);
            } else if constexpr (P::kind == Kind::Sequence || P::kind == Kind::Map) {
                N::doAddIn(builder, childBuilder<typename P::Child>(model));
                N::doAddIn(cleared, childBuilder<typename P::Child>(model));
                EXPECT_EQ(&N::doClearIn(cleared), &cleared);
            } else if constexpr (P::kind == Kind::Primitives) {
                using E = typename P::ValueType;
                N::doAddIn(builder, sample<E>());
                // Together with the single value before it, this makes three entries: the sample,
                // a default value and the sample again. The size of 3 expected later thus also
                // shows that a repeated value is kept.
                N::doAddListIn(builder, {E(), sample<E>()});
                N::doAddIn(cleared, sample<E>());
                N::doClearIn(cleared);
            }
            if constexpr (P::stored) {
                // A property counts as given once it was set, whatever the value: the last thing
                // set was the default for a value and an empty handle for a reference, and both
                // must still be marked.
                EXPECT_TRUE(builder.getGiven().test(P::index())) << "property " << P::index();
            }
        });
        X const made = builder.create();
        X const empty = cleared.create();
        typename X::Impl const& impl = *made.operator->();
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            using N = Named<X, P>;
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key || P::kind == Kind::Derived) {
                EXPECT_TRUE(N::get(made) == impl.template get<P>());
                EXPECT_TRUE(N::get(impl) == impl.template get<P>());
            }
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key) {
                N::set(made, sample<typename P::Type>());
                EXPECT_TRUE(impl.template get<P>() == sample<typename P::Type>());
            } else if constexpr (P::kind == Kind::Contained || P::kind == Kind::Reference) {
                EXPECT_EQ(N::has(made), impl.template has<P>());
                EXPECT_TRUE(N::get(made) == impl.template get<P>());
                // After the build only the contained property holds something, because the
                // reference was last given an empty handle. Setting an empty handle next must
                // clear the contained one as well.
                EXPECT_EQ(N::has(made), P::kind == Kind::Contained);
                N::set(made, typename P::Child());
                EXPECT_FALSE(impl.template has<P>());
            } else if constexpr (P::stored) {
                // Addresses are compared, not contents: the handle must give access to the
                // implementation's own collection, since a copy would swallow changes made through
                // getMutable.
                EXPECT_EQ(&N::get(made), &impl.template get<P>());
                EXPECT_EQ(&N::getMutable(made), &impl.template getMutable<P>());
                EXPECT_EQ(N::get(made).size(), P::kind == Kind::Primitives ? 3u : 1u) << "property " << P::index();
                EXPECT_FALSE(N::has(empty)) << "property " << P::index();
            }
            if constexpr (P::kind == Kind::Contained || P::kind == Kind::Sequence || P::kind == Kind::Map) {
                // This has to follow the check that the cleared list is empty, because it puts a
                // child into that same element. The new child must have the element as its
                // container at once.
                auto child = childBuilder<typename P::Child>(model);
                EXPECT_EQ(N::createInto(empty, *child).getImpl()->basicContainer(), empty.getImpl());
            }
        });
        Model const target = Model::create();
        ModelElement copy;
        // The two forms of copy are tried in turn. A class with neither leaves the handle empty,
        // and the checks on the copy are then skipped.
        if constexpr (requires(X x, Model m) { x->copy(m); }) {
            copy = made.copy(target);
        } else if constexpr (requires(X x, Model m) { x->copy(m, false); }) {
            copy = made.copy(target, false);
        }
        if (copy) {
            EXPECT_EQ(copy.getImpl()->getModelImpl(), target.getImpl());
            EXPECT_EQ(copy.getImpl()->getMetaClass(), X::metaClass());
            EXPECT_TRUE(testsupport::consistent(target));
        }
        EXPECT_TRUE(testsupport::consistent(model));
    }
}

// The named builder members of a containment take a child builder as the
// framework's builder type too: one of a conforming class is given, one of
// another class or a missing one is refused with nothing given.
TYPED_TEST_P(EveryClass, NamedBuilderMembersTakeAChildBuilderOfTheFrameworksType) {
    using X = TypeParam;
    if constexpr (TestFixture::concrete && HasNamedMembers<X>) {
        Model const& model = this->model;
        typename X::Builder builder(model);
        typename X::Builder refusing(model);
        using Generic = std::unique_ptr<ModelElement::Builder>;
        // The builder members take ownership of the pointer, so each refused call needs a newly
        // made builder.
        auto const foreign = [&] { return Generic(std::make_unique<testmodel::Node::Builder>(model)); };
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            using N = Named<X, P>;
            if constexpr (P::kind == Kind::Contained || P::kind == Kind::Sequence || P::kind == Kind::Map) {
                kf::zero::meta::Type const type = P::property()->getType();
                // The refusals below mean something only if Node does not conform to the
                // property's type. If it did, the rest of this property's checks would be left
                // out.
                ASSERT_FALSE(testmodel::Node::metaClass()->conformsTo(type));
                std::vector<Argument> const incompatible{Argument(testmodel::Node::metaClass()->getQualifiedName()),
                                                         Argument(type->getQualifiedName())};
                if constexpr (P::kind == Kind::Contained) {
                    EXPECT_TRUE(raises([&] { N::setIn(refusing, foreign()); }, "kf0:messages",
                                       "CannotAddIncompatibleTypes", incompatible));
                    EXPECT_TRUE(raises([&] { N::doSetIn(refusing, foreign()); }, "kf0:messages",
                                       "CannotAddIncompatibleTypes", incompatible));
                    EXPECT_EQ(&N::doSetIn(builder, genericChildBuilder<typename P::Child>(model)), &builder);
                    EXPECT_EQ(&N::setIn(builder, genericChildBuilder<typename P::Child>(model)), &builder);
                } else {
                    EXPECT_TRUE(raises([&] { N::doAddIn(refusing, foreign()); }, "kf0:messages",
                                       "CannotAddIncompatibleTypes", incompatible));
                    // A missing builder is refused in both overloads, first as the framework's
                    // type and then as the typed pointer. The decltype expression is not
                    // evaluated, so it yields an empty pointer of the right type without making a
                    // builder.
                    EXPECT_TRUE(raises([&] { N::doAddIn(refusing, Generic()); }, "kf0:messages", "InvalidValue"));
                    EXPECT_TRUE(raises([&] { N::doAddIn(refusing, decltype(childBuilder<typename P::Child>(model))()); },
                                       "kf0:messages", "InvalidValue"));
                    EXPECT_EQ(&N::doAddIn(builder, genericChildBuilder<typename P::Child>(model)), &builder);
                }
                EXPECT_TRUE(builder.getGiven().test(P::index())) << "property " << P::index();
            }
        });
        // One builder took the refused calls for every containment property, so a single mark left
        // behind by any of them shows here.
        EXPECT_TRUE(refusing.getGiven().none());
        X const made = builder.create();
        X const untouched = refusing.create();
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            using N = Named<X, P>;
            if constexpr (P::kind == Kind::Contained) {
                // The check must stop here if the child is absent, because the next line goes
                // through the child's implementation pointer.
                ASSERT_TRUE(N::has(made)) << "property " << P::index();
                EXPECT_EQ(N::get(made).getImpl()->basicContainer(), made.getImpl());
                EXPECT_FALSE(N::has(untouched));
            } else if constexpr (P::kind == Kind::Sequence || P::kind == Kind::Map) {
                ASSERT_EQ(N::get(made).size(), 1u) << "property " << P::index();
                EXPECT_FALSE(N::has(untouched));
            }
        });
        EXPECT_TRUE(testsupport::consistent(model));
    }
}

// Every named member of a handle, called on an empty handle, raises
// CannotCallOnEmptyHandle with the class and the member; `->` stays a plain
// pointer access.
TYPED_TEST_P(EveryClass, NamedMembersOfAnEmptyHandleAreRefused) {
    using X = TypeParam;
    // Abstract classes are included, unlike in the other tests of named members, because an empty
    // handle needs no element to be built.
    if constexpr (HasNamedMembers<X>) {
        Model const& model = this->model;
        X const empty;
        static_assert(noexcept(empty.operator->()));
        EXPECT_EQ(empty.operator->(), nullptr);
        std::u16string const cls = X::metaClass()->getQualifiedName();
        // The expected arguments are the qualified class name and the full member name. For a
        // property called Foo the getter must report getFoo and the mutable access getFooMutable,
        // so the name has to be put together just as the member is spelled.
        auto const refused = [&](std::function<void()> const& call, std::u16string const& member) {
            return raises(call, "kf0:messages", "CannotCallOnEmptyHandle", {Argument(cls), Argument(member)});
        };
        forEachDescriptor(typename X::Properties{}, [&]<class P>() {
            using N = Named<X, P>;
            std::u16string const name = N::name;
            EXPECT_TRUE(refused([&] { static_cast<void>(N::get(empty)); }, u"get" + name));
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key) {
                EXPECT_TRUE(refused([&] { N::set(empty, sample<typename P::Type>()); }, u"set" + name));
            } else if constexpr (P::kind == Kind::Contained || P::kind == Kind::Reference) {
                EXPECT_TRUE(refused([&] { N::has(empty); }, u"has" + name));
                EXPECT_TRUE(refused([&] { N::set(empty, typename P::Child()); }, u"set" + name));
            } else if constexpr (P::stored) {
                EXPECT_TRUE(refused([&] { N::has(empty); }, u"has" + name));
                EXPECT_TRUE(refused([&] { static_cast<void>(N::getMutable(empty)); }, u"get" + name + u"Mutable"));
            }
            if constexpr (P::kind == Kind::Contained || P::kind == Kind::Sequence || P::kind == Kind::Map) {
                auto child = childBuilder<typename P::Child>(model);
                EXPECT_TRUE(refused([&] { N::createInto(empty, *child); }, u"createInto" + name));
            }
        });
        if constexpr (requires(X x, Model m) { x->copy(m); }) {
            EXPECT_TRUE(refused([&] { empty.copy(model); }, u"copy"));
        } else if constexpr (requires(X x, Model m) { x->copy(m, false); }) {
            EXPECT_TRUE(refused([&] { empty.copy(model, false); }, u"copy"));
        }
        // Child builders were made along the way but nothing was created from them, so an element
        // in the model would mean that a refused call had done some of its work first.
        EXPECT_EQ(model.getImpl()->size(), 0u);
    }
}

TYPED_TEST_P(EveryClass, IsRegisteredWithItsFactories) {
    using X = TypeParam;
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    // Every class needs a collection factory, even an abstract one, because a property can hold a
    // list of an abstract type.
    kf::zero::meta::CollectionFactory collections = registry->getCollectionFactory(X::metaClass());
    ASSERT_NE(collections, nullptr);
    X const owner;
    std::unique_ptr<kf::zero::AbstractOwnedCollection> collection(
        collections(owner, testmodel::nodeChildren()));
    // The property passed in belongs to the test's Node class, so the collection must take its
    // element type from the factory of X and not from that property.
    EXPECT_EQ(collection->getCollectionType(), X::metaClass());
    kf::zero::meta::BuilderFactory builders = registry->getBuilderFactory(X::metaClass());
    // A builder factory must exist exactly for the concrete classes. makeOf depends on this when
    // it reads a missing factory as a sign of an abstract type.
    EXPECT_EQ(builders != nullptr, TestFixture::concrete);
    if (builders) {
        EXPECT_EQ(builders(this->model)->create().getImpl()->getMetaClass(), X::metaClass());
    }
}

// GoogleTest compares this list with the tests defined above, so a new TYPED_TEST_P has to be
// named here too.
REGISTER_TYPED_TEST_SUITE_P(EveryClass, DescriptorsAgreeWithTheMetaModel, ABuilderWithoutValuesGivesTheDefaults,
                            EveryPropertyRoundTripsReflectively, ACopyCarriesTheValues,
                            NamedMembersDoWhatTheGenericOnesDo,
                            NamedBuilderMembersTakeAChildBuilderOfTheFrameworksType,
                            NamedMembersOfAnEmptyHandleAreRefused, IsRegisteredWithItsFactories);

}  // namespace everyclass
