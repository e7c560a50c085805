// The value classes: their kinds, the derived Type, their builders and
// copies; and the parameter classes that hold values.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <kf0/Element.hpp>
#include <kf0/MetaRegistry.hpp>

#include "Messages.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using namespace metric::data;
using kf::zero::Model;
using kf::zero::ModelElement;
using testsupport::raises;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

// The Type property is the one the tests below read and try to write by reflection; it is declared
// on the base class, so the same handle serves every kind.
kf::zero::meta::Property const& typeProperty() {
    return MetaPackageDashboard_datamodel::getInstance()->metric_data_MetricDynamicValue_Type;
}

// One row per concrete value class. make returns the base handle, so the concrete handle from each
// lambda is converted on return and the test works only through MetricDynamicValue; type is the
// kind the element must then report.
struct Kind {
    char const* name;
    std::function<MetricDynamicValue(Model const&)> make;
    ValueType type;
};

std::vector<Kind> const kinds = {
    {"Double", [](Model const& m) { return DoubleValue::create(m); }, ValueType::Double},
    {"DoubleVector", [](Model const& m) { return DoubleVectorValue::create(m); }, ValueType::DoubleVector},
    {"Uint64", [](Model const& m) { return Uint64Value::create(m); }, ValueType::Uint64},
    {"Uint64Vector", [](Model const& m) { return Uint64VectorValue::create(m); }, ValueType::Uint64Vector},
    {"String", [](Model const& m) { return StringValue::create(m); }, ValueType::String},
};

TEST(ValueKinds, EachClassAnswersItsKindAndTypeIsReadOnly) {
    Model const model = Model::create();
    for (Kind const& kind : kinds) {
        SCOPED_TRACE(kind.name);
        MetricDynamicValue const value = kind.make(model);
        auto* impl = value.getImpl();
        EXPECT_EQ(value->getType(), kind.type);
        // Nothing has been set on the element, yet the derived Type counts as present and reads
        // the same by reflection as through getType.
        EXPECT_TRUE(impl->hasPropertyValue(typeProperty(), Tag::PUBLIC_ACCESS));
        EXPECT_EQ(impl->getPropertyValue(typeProperty(), Tag::PUBLIC_ACCESS).getValue<ValueType>(), kind.type);
        EXPECT_TRUE(raises(
            [&] {
                // The value offered has the right type and equals the current one, so neither a
                // type mismatch nor a change of kind explains the error: the write is refused
                // because the property is read-only.
                impl->setPropertyValue(typeProperty(), kf::zero::typed::singleValue(typeProperty()->getType(), kind.type),
                                       Tag::PUBLIC_ACCESS);
            },
            "kf0:messages", "CannotSetReadOnlyProperty", {std::u16string(u"metric.data.MetricDynamicValue.Type")}));
    }
}

TEST(ValueKinds, AHandleConvertsToTheBaseOnTheSameElement) {
    Model const model = Model::create();
    Uint64Value const number = Uint64Value::create(model);
    // The conversion makes a second handle, not a second element: both return the same Impl
    // pointer, so a change through one is seen through the other.
    MetricDynamicValue const base = number;
    EXPECT_EQ(base.getImpl(), number.getImpl());
    EXPECT_TRUE(MetricDynamicValue::metaClass()->getIsAbstract());
}

TEST(ScalarValues, DefaultsAndSetters) {
    Model const model = Model::create();
    auto const* package = MetaPackageDashboard_datamodel::getInstance();
    DoubleValue const d = DoubleValue::Builder(model).create();
    Uint64Value const u = Uint64Value::Builder(model).create();
    StringValue const s = StringValue::Builder(model).create();
    EXPECT_EQ(d->getValue(), 0.0);
    EXPECT_EQ(u->getValue(), 0u);
    EXPECT_EQ(s->getValue(), u"");
    // A scalar at its default still counts as having a value, here 0.0, unlike the empty vector in
    // HasValueFollowsTheSequence.
    EXPECT_TRUE(d.getImpl()->hasPropertyValue(package->metric_data_DoubleValue_Value, Tag::PUBLIC_ACCESS));
    d->setValue(1.25);
    u->setValue(7);
    s->setValue(u"text");
    EXPECT_EQ(d.getImpl()->getPropertyValue(package->metric_data_DoubleValue_Value, Tag::PUBLIC_ACCESS).getValue<double>(),
              1.25);
    EXPECT_EQ(u->getValue(), 7u);
    EXPECT_EQ(s->getValue(), u"text");
}

TEST(VectorValues, BuilderAppendsEachGivenValue) {
    Model const model = Model::create();
    auto const& property = MetaPackageDashboard_datamodel::getInstance()->metric_data_DoubleVectorValue_Value;
    DoubleVectorValue::Builder builder(model);
    for (double v : {3.0, 1.0, 3.0}) {
        // On a many-valued property setOrAdd appends and does not replace, so the three passes
        // leave 3.0, 1.0, 3.0 with the repeated 3.0 kept. The typed add below continues the same
        // list with 4.0 and 5.0.
        builder.setOrAdd(property, kf::zero::Value::createPrimitiveValue(property, v));
    }
    builder.add<DoubleVectorValue::Value>({4.0, 5.0});
    EXPECT_TRUE(builder.isGiven(1));
    DoubleVectorValue const made = builder.create();
    EXPECT_EQ(made->getValue().getValues(), (std::vector<double>{3.0, 1.0, 3.0, 4.0, 5.0}));

    // A value typed as a sequence, even with nothing in it, is not unpacked into its items:
    // setOrAdd takes one Real per call and raises the cast error that names that type.
    kf::zero::Value const many{kf::zero::ValueMeta(property->getType(), kf::zero::ValueMeta::Sequence)};
    EXPECT_TRUE(raises([&] { builder.setOrAdd(property, many); }, "kf0:messages", "CannotCastIncompatibleTypes",
                       {std::u16string(u"Real")}));
}

TEST(VectorValues, HasValueFollowsTheSequence) {
    Model const model = Model::create();
    auto const& property = MetaPackageDashboard_datamodel::getInstance()->metric_data_Uint64VectorValue_Value;
    Uint64VectorValue const numbers = Uint64VectorValue::create(model);
    EXPECT_FALSE(numbers->hasValue());
    EXPECT_FALSE(numbers.getImpl()->hasPropertyValue(property, Tag::PUBLIC_ACCESS));
    // Writing through the mutable sequence is enough to make the property present; no setter runs.
    // Presence follows the items: none means no value, one means a value.
    numbers->getValueMutable().push_back(9);
    EXPECT_TRUE(numbers.getImpl()->hasPropertyValue(property, Tag::PUBLIC_ACCESS));
}

TEST(Copies, ScalarsAndVectorsCopyIntoAnotherModel) {
    Model const source = Model::create();
    Model const target = Model::create();
    DoubleVectorValue const numbers = DoubleVectorValue::Builder(source).add<DoubleVectorValue::Value>({1.5, 1.5, 2.0}).create();
    StringValue const empty = StringValue::create(source);
    Uint64Value const count = Uint64Value::Builder(source).set<Uint64Value::Value>(42).create();

    // The copy is kept as the base handle, so the checks below show that its class survives: Type
    // is still DoubleVector and the cast back gives the items.
    MetricDynamicValue const copied = numbers->copy(target);
    EXPECT_EQ(copied.getImpl()->getModel(), target);
    EXPECT_EQ(copied->getType(), ValueType::DoubleVector);
    EXPECT_EQ(dashboard::model::cast<DoubleVectorValue>(copied)->getValue().getValues(),
              (std::vector<double>{1.5, 1.5, 2.0}));
    EXPECT_EQ(numbers->getValue().getValues(), (std::vector<double>{1.5, 1.5, 2.0}));

    MetricDynamicValue const text = empty->copy(target);
    EXPECT_EQ(dashboard::model::cast<StringValue>(text)->getValue(), u"");
    MetricDynamicValue const number = count->copy(target);
    // static_cast checks nothing at run time. It holds here because count is a Uint64Value and its
    // copy has the same class.
    EXPECT_EQ(static_cast<Uint64Value::Impl*>(number.getImpl())->getValue(), 42u);
    // Three copies were made, and they are all that the target holds; the source elements stay in
    // their own model.
    EXPECT_EQ(target.getImpl()->size(), 3u);
    EXPECT_NE(number.getImpl()->getUuid(), count.getImpl()->getUuid());
}

TEST(Snapshots, AScalarSetBackLosesItsBitAVectorRefilledKeepsIt) {
    Model const model = Model::create();
    DoubleValue const d = DoubleValue::Builder(model).set<DoubleValue::Value>(1.0).create();
    DoubleVectorValue const v = DoubleVectorValue::Builder(model).add<DoubleVectorValue::Value>(1.0).create();
    auto storageD = d.getImpl()->createStorage();
    auto storageV = v.getImpl()->createStorage();
    // Saves slot 1, the Value, and marks it as changed by hand. This has to come before the edits:
    // a copy taken later would hold the edited value, and comparing against it would tell nothing.
    d.getImpl()->copyValue(*storageD, 1);
    storageD->changed().set(1);
    v.getImpl()->copyValue(*storageV, 1);
    storageV->changed().set(1);
    d->setValue(2.0);
    // 1.0 goes to 2.0 and back, so the stored and the current value are equal again and
    // revertUnchanged clears the bit.
    d->setValue(1.0);
    auto& values = v->getValueMutable();
    // The vector also ends as it began, with the single item 1.0, yet its bit stays set: a
    // refilled sequence is reported as changed even when its items are equal.
    values.erase(values.begin());
    values.push_back(1.0);
    storageD->revertUnchanged(*d.getImpl());
    storageV->revertUnchanged(*v.getImpl());
    EXPECT_FALSE(storageD->changed().test(1));
    EXPECT_TRUE(storageV->changed().test(1));
    EXPECT_EQ(storageD->changed().size(), 2u);
}

TEST(Parameters, CopyCarriesTheIdAndACopyOfTheValue) {
    Model const source = Model::create();
    Model const target = Model::create();
    ParameterValue::Builder builder(source);
    // The nested builder is made without a model. The outer builder takes it over at std::move,
    // after which number must not be used.
    auto number = std::make_unique<DoubleValue::Builder>();
    number->set<DoubleValue::Value>(0.5);
    builder.set<ParameterValue::ID>(u"alpha").set<ParameterValue::Value>(std::move(number));
    ParameterValue const original = builder.create();

    ParameterValue const copied = original->copy(target);
    EXPECT_EQ(copied->getID(), u"alpha");
    MetricDynamicValue const value = copied->getValue();
    ASSERT_TRUE(value);
    // The handles differ, so the copy has its own DoubleValue in the target model rather than a
    // reference back into the source.
    EXPECT_NE(value, original->getValue());
    EXPECT_EQ(value.getImpl()->getModel(), target);
    EXPECT_EQ(dashboard::model::cast<DoubleValue>(value)->getValue(), 0.5);

    // create leaves the value unset; copy must accept that and leave it unset too, instead of
    // following a null handle.
    ParameterValue const bare = ParameterValue::create(source);
    EXPECT_FALSE(bare->copy(target)->getValue());

    ParameterMetaInfo const info =
        ParameterMetaInfo::Builder(source).set<ParameterMetaInfo::ID>(u"a").set<ParameterMetaInfo::Name>(u"A").create();
    ParameterMetaInfo const infoCopy = info->copy(target);
    EXPECT_EQ(infoCopy->getID(), u"a");
    EXPECT_EQ(infoCopy->getName(), u"A");
    EXPECT_EQ(AlgorithmDependency::Builder(source).set<AlgorithmDependency::ID>(u"d").create()->copy(target)->getID(),
              u"d");
}

TEST(Parameters, EmptyInstanceHoldsAnEmptyText) {
    Model const model = Model::create();
    auto const* package = MetaPackageDashboard_datamodel::getInstance();
    // Unlike create, which leaves the value unset, createEmptyInstance also makes a StringValue
    // with no text in the same model, so the new parameter has a value from the start.
    ParameterValue const made = ParameterValue::createEmptyInstance(model);
    EXPECT_EQ(made->getID(), u"");
    MetricDynamicValue const value = made->getValue();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->getType(), ValueType::String);
    EXPECT_EQ(dashboard::model::cast<StringValue>(value)->getValue(), u"");
    EXPECT_EQ(value.getImpl()->getModel(), model);
    EXPECT_TRUE(made.getImpl()->hasPropertyValue(package->metric_data_ParameterValue_Value, Tag::PUBLIC_ACCESS));
    EXPECT_TRUE(made.getImpl()->hasPropertyValue(package->metric_data_ParameterValue_ID, Tag::PUBLIC_ACCESS));
}

TEST(Registration, ConcreteClassesHaveBuilderFactories) {
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    Model const model = Model::create();
    for (kf::zero::meta::Class const& cls :
         {AlgorithmDependency::metaClass(), DoubleValue::metaClass(), DoubleVectorValue::metaClass(),
          ParameterMetaInfo::metaClass(), ParameterValue::metaClass(), StringValue::metaClass(), Uint64Value::metaClass(),
          Uint64VectorValue::metaClass()}) {
        std::u16string const name = cls->getQualifiedName();
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        auto factory = registry->getBuilderFactory(cls);
        ASSERT_NE(factory, nullptr);
        auto builder = factory(model);
        EXPECT_EQ(builder->getMetaClass(), cls);
        EXPECT_EQ(builder->create().getImpl()->getMetaClass(), cls);
        EXPECT_NE(registry->getCollectionFactory(cls), nullptr);
    }
    // The abstract base cannot be built, so it has no builder factory, but collections typed by
    // the base can still be made.
    EXPECT_EQ(registry->getBuilderFactory(MetricDynamicValue::metaClass()), nullptr);
    EXPECT_NE(registry->getCollectionFactory(MetricDynamicValue::metaClass()), nullptr);
}

}  // namespace
