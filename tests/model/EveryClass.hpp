#pragma once

// The invariants that every model class shares, run over each class by its
// descriptors: they agree with the meta-model, a builder without values gives
// the defaults, every property round-trips reflectively, a copy carries the
// values, and the class is registered. The suite is instantiated over the
// classes in several files (one instantiation each keeps them quick to build);
// a new class is covered by adding it to one of their lists.

#include <algorithm>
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

namespace everyclass {

using namespace metric::data;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::Value;
using dashboard::model::Kind;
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
        return static_cast<T>(2);
    } else {
        return T(7);
    }
}

template <class... Ps, class F>
void forEachDescriptor(dashboard::model::PropertyList<Ps...>, F&& f) {
    (f.template operator()<Ps>(), ...);
}

// A new element of the class, or of a concrete class derived from it, made
// by the registered builder.
inline ModelElement makeOf(kf::zero::meta::Type const& type, Model const& model) {
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    kf::zero::meta::BuilderFactory factory = registry->getBuilderFactory(type);
    if (!factory) {
        factory = registry->getBuilderFactory(MetaPackageDashboard_datamodel::getInstance()->metric_data_DoubleValue);
    }
    return factory(model)->create();
}

template <class X>
class EveryClass : public testing::Test {
protected:
    void SetUp() override { testmodel::registerTestClasses(); }
    Model model = Model::create();
    static constexpr bool concrete = !std::is_abstract_v<typename X::Impl>;
};

TYPED_TEST_SUITE_P(EveryClass);


TYPED_TEST_P(EveryClass, DescriptorsAgreeWithTheMetaModel) {
    using X = TypeParam;
    std::vector<std::uint32_t> indices;
    forEachDescriptor(typename X::Properties{}, [&]<class P>() {
        EXPECT_EQ(P::property()->getOwningType(), X::metaClass());
        EXPECT_EQ(P::stored, !P::property()->getIsDerived());
        if constexpr (P::stored) {
            indices.push_back(P::index());
        }
    });
    std::sort(indices.begin(), indices.end());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        EXPECT_EQ(indices[i], i + 1);  // 1..n, each once
    }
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
            if constexpr (P::kind == Kind::Value || P::kind == Kind::Key) {
                EXPECT_EQ(impl.getPropertyValue(P::property(), Tag::PUBLIC_ACCESS),
                          kf::zero::typed::singleValue(P::property()->getType(), P::defaultValue()));
            } else if constexpr (P::stored) {
                EXPECT_FALSE(impl.hasPropertyValue(P::property(), Tag::PUBLIC_ACCESS));
            }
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
                EXPECT_EQ(element.getImpl()->basicContainer() == &impl, P::kind == Kind::Contained);
            } else if constexpr (P::kind == Kind::Primitives) {
                Value const collection = impl.getPropertyValue(p, Tag::PUBLIC_ACCESS);
                auto* values = dynamic_cast<kf::zero::AbstractPrimitiveCollection*>(kf::zero::collectionOf(collection));
                ASSERT_NE(values, nullptr);
                values->genericAdd(kf::zero::typed::singleValue(p->getType(), sample<typename P::ValueType>()));
                EXPECT_EQ(values->size(), 1u);
            } else if constexpr (P::stored) {
                Value const collection = impl.getPropertyValue(p, Tag::PUBLIC_ACCESS);
                auto* elements = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(collection));
                ASSERT_NE(elements, nullptr);
                ModelElement const element = makeOf(p->getType(), this->model);
                elements->genericAdd(element);
                EXPECT_TRUE(elements->getGenericInterface()->genericContains(element));
            } else {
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
    if constexpr (TestFixture::concrete && requires(X x, Model m) { x->copy(m); }) {
        X const made = typename X::Builder(this->model).create();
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

TYPED_TEST_P(EveryClass, IsRegisteredWithItsFactories) {
    using X = TypeParam;
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    kf::zero::meta::CollectionFactory collections = registry->getCollectionFactory(X::metaClass());
    ASSERT_NE(collections, nullptr);
    X const owner;
    std::unique_ptr<kf::zero::AbstractOwnedCollection> collection(
        collections(owner, testmodel::nodeChildren()));
    EXPECT_EQ(collection->getCollectionType(), X::metaClass());
    kf::zero::meta::BuilderFactory builders = registry->getBuilderFactory(X::metaClass());
    EXPECT_EQ(builders != nullptr, TestFixture::concrete);
    if (builders) {
        EXPECT_EQ(builders(this->model)->create().getImpl()->getMetaClass(), X::metaClass());
    }
}

REGISTER_TYPED_TEST_SUITE_P(EveryClass, DescriptorsAgreeWithTheMetaModel, ABuilderWithoutValuesGivesTheDefaults,
                            EveryPropertyRoundTripsReflectively, ACopyCarriesTheValues, IsRegisteredWithItsFactories);

}  // namespace everyclass
