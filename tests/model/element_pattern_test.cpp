// The generated element pattern, seen through the change journal and the
// model's state: creation, builders, setters, containment, reflection and
// change snapshots.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <kf0/Collections.hpp>
#include <kf0/Element.hpp>

#include "Journal.hpp"
#include "Messages.hpp"
#include "Owner.hpp"
#include "Consistency.hpp"
#include "TestModel.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/SingleValues.hpp"
#include "runtime/Query.hpp"

namespace {

using namespace metric::data;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::ModelEvent;
using testmodel::Owner;
using testsupport::raises;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

using Kinds = std::vector<ModelEvent::Kind>;

// The index of every ElementModifying event, in order.
std::vector<std::uint32_t> modified(testsupport::RecordingListener const& journal) {
    std::vector<std::uint32_t> result;
    for (auto const& e : journal.events) {
        // For this kind the index is that of the changed property, for example 2 for the Name of a
        // ParameterMetaInfo. Other kinds use the field differently, so they must not be mixed in.
        if (e.kind == ModelEvent::ElementModifying) {
            result.push_back(e.index);
        }
    }
    return result;
}

// Makes a parameter without a container. Tests that need one inside a map use createInto instead.
ParameterValue parameter(Model const& model, std::u16string const& id) {
    return ParameterValue::Builder(model).set<ParameterValue::ID>(id).create();
}

// --- creation ------------------------------------------------------------------

TEST(Creation, StaticCreateAnnouncesTheElementInOneTransaction) {
    Model const model = Model::create();
    testsupport::RecordingListener journal(model);
    AlgorithmDependency const made = AlgorithmDependency::create(model);
    // Compares the whole list, so an extra event fails the test too: the defaults of a new element
    // must not be reported as modifications.
    EXPECT_EQ(journal.kinds(), (Kinds{ModelEvent::TransactionBegun, ModelEvent::ElementCreated,
                                      ModelEvent::TransactionCommitted}));
    EXPECT_EQ(model.getImpl()->findElement(made.getImpl()->getUuid()), made);
    EXPECT_EQ(made->getID(), u"");
    EXPECT_EQ(made->getMetaClass(), AlgorithmDependency::metaClass());
}

TEST(Creation, NeedsALiveModel) {
    // A destroyed model whose handle still has an impl. It is tried next to Model(), which has
    // none, and both must be refused with the same message.
    Model dead = Model::create();
    dead.getImpl()->destroy();
    Model const live = Model::create();
    // The sources of the copies live in a working model, so that the target alone can be the
    // reason for the refusal.
    DoubleValue const value = DoubleValue::create(live);
    ParameterValue const withValue = ParameterValue::createEmptyInstance(live);
    for (Model const& model : {Model(), dead}) {
        std::vector<std::function<void()>> const actions = {
            [&] { AlgorithmDependency::create(model); },
            [&] { ParameterMetaInfo::Builder(model).create(); },
            [&] { value->copy(model); },
            [&] { withValue->copy(model); },
            [&] { ParameterValue::createEmptyInstance(model); },
        };
        for (auto const& action : actions) {
            EXPECT_TRUE(raises(action, "kf0:messages", "CannotCreateWithoutModel"));
        }
    }
    // The three are the double value, the parameter and the value that createEmptyInstance made
    // inside it. None of the refused actions added a fourth.
    EXPECT_EQ(live.getImpl()->size(), 3u);
}

TEST(Creation, BuilderWithNothingGivenYieldsTheDefaults) {
    Model const model = Model::create();
    ParameterMetaInfo::Builder builder(model);
    ParameterMetaInfo const made = builder.create();
    EXPECT_TRUE(builder.getGiven().none());
    // Property indexes start at 1, so a class with two properties needs three bits, numbered 0 to
    // 2.
    EXPECT_EQ(builder.getGiven().size(), 3u);
    EXPECT_EQ(made->getID(), u"");
    EXPECT_EQ(made->getName(), u"");
}

TEST(Creation, BuilderCarriesItsValuesAndMarksThemGiven) {
    Model const model = Model::create();
    testsupport::RecordingListener journal(model);
    ParameterMetaInfo::Builder builder(model);
    builder.set<ParameterMetaInfo::Name>(u"Width");
    EXPECT_EQ(builder.get<ParameterMetaInfo::Name>(), u"Width");
    // Reading a property that was not given answers its default and does not mark it: the count
    // below stays at 1.
    EXPECT_EQ(builder.get<ParameterMetaInfo::ID>(), u"");
    ParameterMetaInfo const made = builder.create();
    EXPECT_EQ(made->getName(), u"Width");
    EXPECT_EQ(builder.getGiven().count(), 1u);
    EXPECT_TRUE(builder.isGiven(2));
    // The name given to the builder is part of the creation, so no ElementModifying event appears
    // for it.
    EXPECT_EQ(journal.kinds(), (Kinds{ModelEvent::TransactionBegun, ModelEvent::ElementCreated,
                                      ModelEvent::TransactionCommitted}));
}

TEST(Creation, ReflectiveBuilderEntryTakesOnlyWhatTheClassKnows) {
    Model const model = Model::create();
    auto const* package = MetaPackageDashboard_datamodel::getInstance();
    // Wraps a text for the ID of ParameterMetaInfo whatever property it is later offered to. In
    // the NoSuchProperty check below, the value is therefore acceptable and the property alone is
    // at fault.
    auto const text = [](std::u16string const& s) {
        return kf::zero::Value::createPrimitiveValue(MetaPackageDashboard_datamodel::getInstance()->metric_data_ParameterMetaInfo_ID, s);
    };
    ParameterMetaInfo::Builder builder(model);
    builder.setOrAdd(package->metric_data_ParameterMetaInfo_ID, text(u"w"));
    EXPECT_TRUE(builder.isGiven(1));
    // The message names the type of the value that was offered, Real, not the type the property
    // expects.
    EXPECT_TRUE(raises([&] { builder.setOrAdd(package->metric_data_ParameterMetaInfo_ID, kf::zero::Value::createPrimitiveValue(package->metric_data_DoubleValue_Value, 1.0)); },
                       "kf0:messages", "CannotCastIncompatibleTypes", {std::u16string(u"Real")}));
    // Both classes have a property called ID. The builder must tell them apart by the property
    // itself, as a lookup by name would accept this one.
    EXPECT_TRUE(raises([&] { builder.setOrAdd(package->metric_data_ParameterValue_ID, text(u"x")); }, "kf0:messages",
                       "NoSuchProperty", {std::u16string(u"ID"), std::u16string(u"metric.data.ParameterMetaInfo")}));
    // The two refused calls did not disturb the value set before them.
    EXPECT_EQ(builder.create()->getID(), u"w");
}

TEST(Creation, ChildBuilderIsTakenOnlyWhenItsClassConforms) {
    Model const model = Model::create();
    auto const& valueProperty = MetaPackageDashboard_datamodel::getInstance()->metric_data_ParameterValue_Value;
    ParameterValue::Builder builder(model);

    // Held as a pointer to the base builder because setOrAdd takes it by reference. The pointer
    // shows afterwards who owns the builder: still set after a refusal, null once it was taken.
    std::unique_ptr<ModelElement::Builder> wrong = std::make_unique<AlgorithmDependency::Builder>();
    EXPECT_TRUE(raises([&] { builder.setOrAdd(valueProperty, wrong); }, "kf0:messages", "NoSuchProperty",
                       {std::u16string(u"Value"), std::u16string(u"metric.data.ParameterValue")}));
    EXPECT_NE(wrong, nullptr);
    // A refused child must not mark the property as given either.
    EXPECT_FALSE(builder.isGiven(2));

    // Needs its concrete type as long as the value is being set; only then is it handed to a base
    // pointer for setOrAdd.
    auto child = std::make_unique<DoubleValue::Builder>();
    child->set<DoubleValue::Value>(2.5);
    std::unique_ptr<ModelElement::Builder> right = std::move(child);
    builder.setOrAdd(valueProperty, right);
    EXPECT_EQ(right, nullptr);
    EXPECT_TRUE(builder.isGiven(2));

    ParameterValue const made = builder.create();
    // The getter answers the general value type, so a cast is needed to read the number.
    DoubleValue const value = dashboard::model::cast<DoubleValue>(made->getValue());
    EXPECT_EQ(value->getValue(), 2.5);
    EXPECT_EQ(value.getImpl()->basicContainer(), made.getImpl());
}

TEST(Creation, NestedChildIsCreatedInTheParentsTransaction) {
    Model const model = Model::create();
    testsupport::RecordingListener journal(model);
    ParameterValue::Builder builder(model);
    builder.set<ParameterValue::ID>(u"p").set<ParameterValue::Value>(std::make_unique<StringValue::Builder>());
    ParameterValue const made = builder.create();
    EXPECT_EQ(journal.count(ModelEvent::TransactionBegun), 1 + 1);  // the creation and the nested setter
    EXPECT_EQ(journal.count(ModelEvent::TransactionCommitted), 2);
    EXPECT_EQ(journal.count(ModelEvent::ElementCreated), 2);
    EXPECT_EQ(journal.events.back().index, 1u);  // the outermost commits last
    ASSERT_TRUE(made->getValue());
    EXPECT_EQ(made->getValue()->getMetaClass(), StringValue::metaClass());
    EXPECT_EQ(model.getImpl()->size(), 2u);
}

TEST(Creation, ABuilderCreatedTwiceInOneCreationYieldsOneElement) {
    Model const model = Model::create();
    // Only opens the creation. Its own create is not called, so no owner is made and the model
    // ends up with one element.
    Owner::Builder top(model);
    ParameterValue::Builder nested;
    ParameterValue first;
    ParameterValue second;
    {
        ModelElement::Builder::Orchestrator creation(top);
        // Makes the nested builder take part in this creation. It has no model of its own and
        // works in the one of the top builder.
        creation.addBuilder(nested);
        first = nested.create();
        // Within the same creation this answers the element made by the line above instead of a
        // second one.
        second = nested.create();
        creation.commit();
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(model.getImpl()->size(), 1u);
    // Outside the creation the builder makes a new element.
    EXPECT_NE(nested.create(), first);
}

TEST(Creation, CascadeFillsMapsAndSequencesInOrder) {
    Model const model = Model::create();
    Owner::Builder builder(model);
    // The ids are given against their alphabetical order. The map is read by key, where this makes
    // no difference, while the sequence filled next must keep y before x.
    for (char16_t const* id : {u"b", u"a"}) {
        auto child = std::make_unique<ParameterValue::Builder>();
        child->set<ParameterValue::ID>(id);
        builder.add<Owner::Parameters>(std::move(child));
    }
    for (char16_t const* id : {u"y", u"x"}) {
        auto child = std::make_unique<AlgorithmDependency::Builder>();
        child->set<AlgorithmDependency::ID>(id);
        builder.add<Owner::Dependencies>(std::move(child));
    }
    Owner const owner = builder.create();
    auto& parameters = owner->get<Owner::Parameters>();
    EXPECT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[u"a"]->getID(), u"a");
    EXPECT_EQ(parameters[u"b"].getImpl()->basicContainer(), owner.getImpl());
    auto& dependencies = owner->get<Owner::Dependencies>();
    ASSERT_EQ(dependencies.size(), 2u);
    EXPECT_EQ((*dependencies.begin())->getID(), u"y");
    // A collection counts as present when it has entries: the filled one does, the untouched one
    // does not.
    EXPECT_TRUE(owner->has<Owner::Dependencies>());
    EXPECT_FALSE(owner->has<Owner::Names>());
}

TEST(Creation, ADuplicateKeyInTheCascadeLeavesTheModelAsItWas) {
    Model const model = Model::create();
    Owner::Builder builder(model);
    // The clash is not noticed while the child builders are added, only when create puts the
    // second element into the map.
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<ParameterValue::Builder>();
        child->set<ParameterValue::ID>(u"same");
        builder.add<Owner::Parameters>(std::move(child));
    }
    EXPECT_TRUE(raises([&] { builder.create(); }, "kf0:messages", "UniquenessConstraint"));
    // Neither the owner nor either of the two children may be left behind.
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

TEST(Creation, CreateIntoPutsTheNewChildIntoItsContainment) {
    Model const model = Model::create();
    Owner const owner = Owner::create(model);
    ParameterValue::Builder first;
    first.set<ParameterValue::ID>(u"k");
    ParameterValue const made = owner->createInto<Owner::Parameters>(first);
    EXPECT_EQ(owner->get<Owner::Parameters>()[u"k"], made);
    // createInto gave the builder, which had no model, the model of the owner.
    EXPECT_EQ(first.getModel(), model);

    ParameterValue::Builder clash;
    clash.set<ParameterValue::ID>(u"k");
    EXPECT_TRUE(raises([&] { owner->createInto<Owner::Parameters>(clash); }, "kf0:messages", "UniquenessConstraint"));
    EXPECT_EQ(model.getImpl()->size(), 2u);  // the clashing child was undone

    DoubleValue::Builder number;
    number.set<DoubleValue::Value>(4.0);
    // The named form for a single containment. It takes a builder of a concrete value class but
    // answers a handle of the general type.
    MetricDynamicValue const value = made->createIntoValue(number);
    EXPECT_EQ(made->getValue(), value);
    EXPECT_EQ(value.getImpl()->basicContainer(), made.getImpl());
}

// A builder's child builders follow its model: createInto puts the whole
// tree into the owner's model, whether the children came without a model
// (and took the one of an earlier creation) or with one of their own, and
// whether the earlier creation was a plain one or a createInto.
TEST(Creation, ChildBuildersFollowTheirBuildersModel) {
    struct Case {
        char const* name;
        bool childrenHaveAModel;
        bool firstIntoAnOwner;
    };
    // Runs through all four combinations of the two flags.
    for (Case const c : {Case{"children without a model, created", false, false},
                         Case{"children without a model, created into an owner", false, true},
                         Case{"children with a model, created", true, false},
                         Case{"children with a model, created into an owner", true, true}}) {
        SCOPED_TRACE(c.name);
        Model const first = Model::create();
        Model const second = Model::create();
        // An empty model handle gives builders without a model.
        Model const childModel = c.childrenHaveAModel ? first : Model();
        // The tree is three levels deep, parameter, distribution and edge, so the model has to be
        // passed on by a child builder as well, not only by the topmost one.
        auto edges = std::make_unique<DistributionValue::Builder>(childModel);
        edges->doAddBinEdges(std::make_unique<DoubleValue::Builder>(childModel));
        ParameterValue::Builder builder(first);
        builder.setID(u"k").setValue(std::move(edges));
        // Leaves the builders used once in the first model. Reusing the same tree for another
        // model below is the point of the test.
        ParameterValue const earlier =
            c.firstIntoAnOwner ? Owner::create(first)->createInto<Owner::Parameters>(builder) : builder.create();
        // Taken after the earlier creation, as that one rightly adds to the first model: 3
        // elements when created alone, 4 with an owner. The second creation must add nothing here.
        std::size_t const inFirst = first.getImpl()->size();

        Owner const owner = Owner::create(second);
        // The builder still comes from the first model, but the owner lives in the second, and the
        // owner decides.
        ParameterValue const made = owner->createInto<Owner::Parameters>(builder);
        auto const value = dashboard::model::cast<DistributionValue>(made->getValue());
        ASSERT_TRUE(value);
        ASSERT_EQ(value->getBinEdges().size(), 1u);
        ModelElement const edge = *value->getBinEdges().begin();
        for (ModelElement const& element : {ModelElement(made), ModelElement(value), edge}) {
            EXPECT_EQ(element.getImpl()->getModelImpl(), second.getImpl());
        }
        // The four are the owner, the parameter, the distribution and its edge.
        EXPECT_EQ(second.getImpl()->size(), 4u);
        EXPECT_EQ(first.getImpl()->size(), inFirst);
        // The second creation made new elements and did not move the earlier ones.
        EXPECT_TRUE(earlier);
        EXPECT_TRUE(testsupport::consistent(first));
        EXPECT_TRUE(testsupport::consistent(second));
    }
}

TEST(Creation, AChildBuilderWithoutAModelTakesTheModelOfEachCreation) {
    Model const first = Model::create();
    Model const second = Model::create();
    ParameterValue::Builder builder(first);
    // The child builder is given no model and is not touched again, so the change of model below
    // has to reach it through its parent.
    builder.setValue(std::make_unique<DoubleValue::Builder>());
    ParameterValue const earlier = builder.create();
    builder.setModel(second);
    ParameterValue const made = builder.create();
    ASSERT_TRUE(made->getValue());
    EXPECT_EQ(made->getValue().getImpl()->getModelImpl(), second.getImpl());
    // The value made earlier stays in its model when the builders turn to another one.
    EXPECT_EQ(earlier->getValue().getImpl()->getModelImpl(), first.getImpl());
    // Each model holds one parameter and its value.
    EXPECT_EQ(first.getImpl()->size(), 2u);
    EXPECT_EQ(second.getImpl()->size(), 2u);
    EXPECT_TRUE(testsupport::consistent(first));
    EXPECT_TRUE(testsupport::consistent(second));
}

// --- setters -------------------------------------------------------------------

TEST(Setters, AChangeIsOneTransactionWithOneNotification) {
    Model const model = Model::create();
    ParameterMetaInfo const info = ParameterMetaInfo::create(model);
    testsupport::RecordingListener journal(model);
    info->setName(u"Name");
    EXPECT_EQ(journal.kinds(), (Kinds{ModelEvent::TransactionBegun, ModelEvent::ElementModifying,
                                      ModelEvent::TransactionCommitted}));
    // Index 2 is the Name; the ID has index 1.
    EXPECT_EQ(modified(journal), std::vector<std::uint32_t>{2});
    EXPECT_EQ(info->getName(), u"Name");

    journal.clear();
    // Setting the value already held raises no events at all, not even those of an empty
    // transaction.
    info->setName(u"Name");
    EXPECT_TRUE(journal.events.empty());
}

TEST(Setters, ProxiesAreRefusedAndKeepTheirValues) {
    Model const model = Model::create();
    // Neither id is bound to a real element, so both proxies remain proxies during the test.
    auto const proxy = testmodel::makeProxy<AlgorithmDependency>(model, {u"metric.data.AlgorithmDependency", u"x"});
    auto const holder = testmodel::makeProxy<ParameterValue>(model, {u"metric.data.ParameterValue", u"y"});
    testsupport::RecordingListener journal(model);
    EXPECT_TRUE(raises([&] { proxy->setID(u"new"); }, "kf0:messages", "CannotModifyProxy"));
    // The double value is created before the setter refuses it, so the journal is not empty. For
    // this reason only the ElementModifying events are counted below.
    EXPECT_TRUE(raises([&] { holder->setValue(DoubleValue::create(model)); }, "kf0:messages", "CannotModifyProxy"));
    EXPECT_EQ(proxy->getID(), u"");
    EXPECT_EQ(journal.count(ModelEvent::ElementModifying), 0);
}

TEST(Setters, AFailedChangeIsUndone) {
    Model const model = Model::create();
    ParameterMetaInfo const info = ParameterMetaInfo::create(model);
    info->setName(u"old");
    // Installed after the old name was set, as it would otherwise refuse that change.
    testsupport::ThrowingListener failing(model, ModelEvent::ElementModifying);
    // The listener throws from inside the setter, after its transaction has begun. The exception
    // reaches the caller, and the name must be back at its old value by then.
    EXPECT_THROW(info->setName(u"new"), testsupport::InjectedFailure);
    EXPECT_EQ(info->getName(), u"old");
}

TEST(KeySetter, RekeysInTheContainingMapOnly) {
    Model const model = Model::create();
    Owner const owner = Owner::create(model);
    // Two entries go into one map and a third into another with the same kind of key, so a clash
    // within the containing map can be told from an equal key elsewhere.
    ParameterValue const a = owner->createInto<Owner::Defaults>(ParameterValue::Builder().set<ParameterValue::ID>(u"a"));
    ParameterValue const b = owner->createInto<Owner::Defaults>(ParameterValue::Builder().set<ParameterValue::ID>(u"b"));
    owner->createInto<Owner::Parameters>(ParameterValue::Builder().set<ParameterValue::ID>(u"c"));
    auto& defaults = owner->get<Owner::Defaults>();

    testsupport::RecordingListener journal(model);
    // The key is taken in the same map. The empty journal shows that the setter finds this out
    // before it opens a transaction.
    EXPECT_TRUE(raises([&] { a->setID(u"b"); }, "kf0:messages", "UniquenessConstraint"));
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(a->getID(), u"a");
    EXPECT_EQ(defaults[u"a"], a);

    a->setID(u"c");  // held only in the other map
    EXPECT_EQ(defaults[u"c"], a);
    // A key that is not in the map gives a handle without an impl, so the old key must be gone
    // from the map after the change.
    EXPECT_FALSE(defaults[u"a"].getImpl());
    EXPECT_EQ(defaults[u"b"], b);
    // The new ID and the new key in the map belong to a single transaction.
    EXPECT_EQ(journal.count(ModelEvent::TransactionBegun), 1);

    ParameterValue const free = parameter(model, u"free");
    // An element outside of any map has no neighbours to clash with, so it may take an ID used in
    // one.
    free->setID(u"b");
    EXPECT_EQ(free->getID(), u"b");

    // The same rules for another class and another map: a taken key is refused and a free one
    // moves the entry.
    ParameterMetaInfo const name = owner->createInto<Owner::Names>(ParameterMetaInfo::Builder().set<ParameterMetaInfo::ID>(u"n"));
    owner->createInto<Owner::Names>(ParameterMetaInfo::Builder().set<ParameterMetaInfo::ID>(u"m"));
    EXPECT_TRUE(raises([&] { name->setID(u"m"); }, "kf0:messages", "UniquenessConstraint"));
    name->setID(u"o");
    EXPECT_EQ(owner->get<Owner::Names>()[u"o"], name);
}

// --- single containment ------------------------------------------------------------

TEST(Containment, SetterMovesContainmentAndRefusesOtherModels) {
    Model const model = Model::create();
    ParameterValue const holder = ParameterValue::create(model);
    DoubleValue const first = DoubleValue::create(model);
    DoubleValue const second = DoubleValue::create(model);
    holder->setValue(first);
    EXPECT_EQ(first.getImpl()->basicContainer(), holder.getImpl());

    testsupport::RecordingListener journal(model);
    holder->setValue(first);
    EXPECT_TRUE(journal.events.empty());

    holder->setValue(second);
    // One modification in all, that of the holder's Value. The change of container of the two
    // values is not reported as an ElementModifying event.
    EXPECT_EQ(modified(journal), std::vector<std::uint32_t>{2});
    EXPECT_EQ(first.getImpl()->basicContainer(), nullptr);
    EXPECT_EQ(second.getImpl()->basicContainer(), holder.getImpl());

    // An empty handle clears the property.
    holder->setValue({});
    EXPECT_FALSE(holder->getValue());
    EXPECT_TRUE(second);  // uncontained, not destroyed
    EXPECT_EQ(second.getImpl()->basicContainer(), nullptr);

    Model const other = Model::create();
    // The value is created in its own model without trouble; only connecting it across models is
    // refused, and the holder stays empty.
    EXPECT_TRUE(raises([&] { holder->setValue(DoubleValue::create(other)); }, "kf0:messages",
                       "CannotCreateCrossModelAssociation"));
    EXPECT_FALSE(holder->getValue());
}

TEST(Containment, DestroyingTheOwnerDestroysItsChildren) {
    Model const model = Model::create();
    // This way of creating a parameter also makes a contained value, so the holder has a child
    // without further steps.
    ParameterValue const holder = ParameterValue::createEmptyInstance(model);
    MetricDynamicValue const value = holder->getValue();
    Owner const owner = Owner::create(model);
    // A child held in a map, next to the one above in a single containment: both kinds must pass
    // destruction on.
    ParameterValue const entry = owner->createInto<Owner::Parameters>(ParameterValue::Builder().set<ParameterValue::ID>(u"e"));
    holder.getImpl()->destroy();
    EXPECT_FALSE(value);
    owner.getImpl()->destroy();
    EXPECT_FALSE(entry);
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

TEST(Containment, GetterResolvesAHeldProxy) {
    Model const model = Model::create();
    ParameterValue const holder = ParameterValue::create(model);
    kf::zero::ProxyId const id{u"metric.data.DoubleValue", u"v"};
    auto const proxy = testmodel::makeProxy<DoubleValue>(model, id);
    holder->basicSetValue(proxy);
    EXPECT_EQ(holder->getValue(), proxy);  // unbound: stays a proxy

    DoubleValue const real = DoubleValue::create(model);
    // Tells the model which element the id stands for. The property is not set again, so the next
    // read has to do the resolving: the getter then answers the real element.
    model.getImpl()->bindProxy(id, real);
    EXPECT_EQ(holder->getValue(), real);
    holder->basicSetValue({});
}

// --- reflection ---------------------------------------------------------------------

TEST(Reflection, HasGetAndSetByProperty) {
    Model const model = Model::create();
    auto const* package = MetaPackageDashboard_datamodel::getInstance();
    ParameterValue const holder = ParameterValue::create(model);
    Tag const tag = Tag::PUBLIC_ACCESS;
    auto* impl = holder.getImpl();

    EXPECT_TRUE(impl->hasPropertyValue(package->metric_data_ParameterValue_ID, tag));  // empty text
    EXPECT_FALSE(impl->hasPropertyValue(package->metric_data_ParameterValue_Value, tag));

    // Sets the ID through the reflective entry; the typed getter below must see the same value.
    impl->setPropertyValue(package->metric_data_ParameterValue_ID,
                           kf::zero::Value::createPrimitiveValue(package->metric_data_ParameterValue_ID, std::u16string(u"k")),
                           tag);
    EXPECT_EQ(holder->getID(), u"k");
    EXPECT_EQ(impl->getPropertyValue(package->metric_data_ParameterValue_ID, tag).getValue<std::u16string>(), u"k");

    StringValue const text = StringValue::create(model);
    impl->setPropertyValue(package->metric_data_ParameterValue_Value,
                           kf::zero::Value::createElementValue(package->metric_data_ParameterValue_Value, text), tag);
    EXPECT_EQ(holder->getValue(), text);
    EXPECT_TRUE(impl->hasPropertyValue(package->metric_data_ParameterValue_Value, tag));
    // The value can be read as the concrete class of the held element, though the property is
    // declared with a more general one.
    EXPECT_EQ(impl->getPropertyValue(package->metric_data_ParameterValue_Value, tag).getValue<StringValue>(), text);

    EXPECT_TRUE(raises(
        [&] {
            // An element of a class the property cannot hold. The message names the class of the
            // offered element, not the one expected.
            impl->setPropertyValue(package->metric_data_ParameterValue_Value,
                                   kf::zero::Value::createElementValue(package->metric_data_ParameterValue_Value,
                                                                       AlgorithmDependency::create(model)),
                                   tag);
        },
        "kf0:messages", "CannotCastIncompatibleTypes", {std::u16string(u"metric.data.AlgorithmDependency")}));
    EXPECT_TRUE(raises(
        [&] {
            impl->setPropertyValue(package->metric_data_ParameterValue_ID,
                                   kf::zero::Value::createPrimitiveValue(package->metric_data_DoubleValue_Value, 1.0), tag);
        },
        "kf0:messages", "CannotCastIncompatibleTypes", {std::u16string(u"Real")}));
    // Neither refused write changed anything.
    EXPECT_EQ(holder->getID(), u"k");
}

TEST(Reflection, CollectionsAreValuesThatReferToTheCollection) {
    Model const model = Model::create();
    Owner const owner = Owner::create(model);
    DoubleVectorValue const numbers = DoubleVectorValue::create(model);
    Tag const tag = Tag::PUBLIC_ACCESS;
    EXPECT_FALSE(owner.getImpl()->hasPropertyValue(testmodel::ownerParameters(), tag));
    // Taken while the map is still empty. It gives access to the element's own collection, as the
    // comparison of addresses shows, and not to a copy of its contents.
    kf::zero::Value const map = owner.getImpl()->getPropertyValue(testmodel::ownerParameters(), tag);
    EXPECT_EQ(kf::zero::collectionOf(map), &owner->get<Owner::Parameters>());
    owner->createInto<Owner::Parameters>(ParameterValue::Builder().set<ParameterValue::ID>(u"a"));
    // Whether the property has a value follows the contents: false for the empty map, true after
    // the first entry.
    EXPECT_TRUE(owner.getImpl()->hasPropertyValue(testmodel::ownerParameters(), tag));

    auto const& values = MetaPackageDashboard_datamodel::getInstance()->metric_data_DoubleVectorValue_Value;
    // The same holds for a sequence of plain numbers.
    EXPECT_EQ(kf::zero::collectionOf(numbers.getImpl()->getPropertyValue(values, tag)), &numbers->getValue());
}

TEST(Reflection, AnUnresolvedWriteFirstDropsAHeldProxy) {
    Model const model = Model::create();
    auto const& property = MetaPackageDashboard_datamodel::getInstance()->metric_data_ParameterValue_Value;
    ParameterValue const holder = ParameterValue::create(model);
    auto const proxy = testmodel::makeProxy<DoubleValue>(model, {u"metric.data.DoubleValue", u"p"});
    // The regular setter also makes the holder the container of the proxy, which the last check
    // relies on.
    holder->setValue(proxy);
    DoubleValue const real = DoubleValue::create(model);
    // With this tag the held proxy is not resolved before the new value is written.
    holder.getImpl()->setPropertyValue(property, kf::zero::Value::createElementValue(property, real),
                                       Tag::NO_PROXY_RESOLVE);
    EXPECT_EQ(holder->getValue(), real);
    EXPECT_EQ(proxy.getImpl()->basicContainer(), holder.getImpl());  // dropped without uncontaining
}

TEST(Reflection, PropertiesByIndexFollowTheMetaModel) {
    // Walks through the indexes from 1 until there is no property and answers how many were found.
    // For ParameterValue, 1 and 2 exist and 3 does not, so the result is 3 - 1 = 2. Inherited
    // properties pass the type check too, since the class conforms to their owner.
    auto const check = [](ModelElement const& element, kf::zero::meta::Class const& cls) {
        for (std::uint32_t i = 1;; ++i) {
            kf::zero::meta::Property const p = element.getImpl()->getPropertyByIndex(i);
            if (!p) {
                return i - 1;
            }
            EXPECT_EQ(p->getPropertyIndex(), i);
            EXPECT_TRUE(cls->conformsTo(p->getOwningType()));
        }
    };
    Model const model = Model::create();
    EXPECT_EQ(check(AlgorithmDependency::create(model), AlgorithmDependency::metaClass()), 1u);
    EXPECT_EQ(check(ParameterMetaInfo::create(model), ParameterMetaInfo::metaClass()), 2u);
    EXPECT_EQ(check(ParameterValue::create(model), ParameterValue::metaClass()), 2u);
    EXPECT_EQ(check(Uint64VectorValue::create(model), Uint64VectorValue::metaClass()), 1u);
}

// --- query terms -----------------------------------------------------------------------

TEST(QueryTerms, StaticAndQueryTermsHoldTheirProperties) {
    auto const* package = MetaPackageDashboard_datamodel::getInstance();
    // Compares addresses: repeated calls must answer the same term object.
    EXPECT_EQ(&ParameterValue::iD(), &ParameterValue::iD());
    EXPECT_EQ(ParameterValue::iD().property, package->metric_data_ParameterValue_ID);
    EXPECT_EQ(ParameterValue::value().property, package->metric_data_ParameterValue_Value);
    EXPECT_EQ(DoubleValue::value().property, package->metric_data_DoubleValue_Value);
    EXPECT_EQ(ParameterMetaInfo::name().property, package->metric_data_ParameterMetaInfo_Name);
    // The term for the id of an element is shared between the classes, not made for each one.
    EXPECT_EQ(&DoubleValue::Uuid(), &AlgorithmDependency::Uuid());

    Model const model = Model::create();
    ParameterValue const first = parameter(model, u"first");
    parameter(model, u"second");
    kf::zero::query::Query<ParameterValue> query(model);
    EXPECT_EQ(query.constrainables.iD.property, package->metric_data_ParameterValue_ID);
    // The terms inside a query know the query they belong to, unlike the static ones above, which
    // are checked for their property alone.
    EXPECT_EQ(query.constrainables.value.attachment.getQuery(), &query);
    // Two parameters match the query, which has no constraint. The first one made is answered, and
    // the second is no error.
    EXPECT_EQ(query.singleResult(model), first);
    kf::zero::query::Query<Uint64Value> values(model);
    EXPECT_EQ(values.constrainables.value.property, package->metric_data_Uint64Value_Value);
    // Without a match the result is an empty handle.
    EXPECT_FALSE(values.singleResult(model));
    EXPECT_FALSE(kf::zero::query::Query<DoubleVectorValue>(model).singleResult(model));
}

// --- change snapshots -----------------------------------------------------------------

// Records the change set of each outermost commit: for every element, its
// changed bits.
class ChangeRecorder : public kf::zero::ModelListener {
public:
    // Registers its own address with the model, so a recorder must stay where it is until the
    // destructor takes it off the list again.
    explicit ChangeRecorder(Model const& model) : m_model(model) { m_model.getImpl()->addListener(this); }
    ~ChangeRecorder() override { m_model.getImpl()->removeListener(this); }

    void onEvent(ModelEvent const& event) override {
        // Commits that carry no change set are passed over, so the record of an earlier one stays
        // until the next set arrives.
        if (event.kind == ModelEvent::TransactionCommitted && event.changes) {
            last.clear();
            for (auto const& entry : event.changes->entries) {
                // An entry without storage has no changed bits to read and is left out, so bitsOf
                // treats its element as absent.
                if (entry.storage) {
                    last.emplace_back(entry.element, entry.storage->changed());
                    // The Name asked for below belongs to this class, so the storage of other
                    // elements must not be asked for it.
                    if (entry.element.getImpl()->getMetaClass() == ParameterMetaInfo::metaClass()) {
                        oldName = entry.storage->getOldValue(
                            MetaPackageDashboard_datamodel::getInstance()->metric_data_ParameterMetaInfo_Name,
                            ModelElement::Impl::ReflectionPrivateTag::PUBLIC_ACCESS);
                    }
                }
            }
        }
    }

    // The changed bits of the element in the last change set; none when absent.
    kf::zero::PropertyBits bitsOf(ModelElement const& element) const {
        for (auto const& [e, bits] : last) {
            if (e == element) {
                return bits;
            }
        }
        // This set has size 0, so a caller that does not know whether the element is listed must
        // check before testing a bit, as CommitKeepsOnlyWhatChanged does for its last owner.
        return {};
    }

    std::vector<std::pair<ModelElement, kf::zero::PropertyBits>> last;
    // Not cleared with the list above: it keeps the last old name until a change set with another
    // ParameterMetaInfo arrives.
    kf::zero::Value oldName;

private:
    Model m_model;
};

TEST(Snapshots, CommitKeepsOnlyWhatChanged) {
    Model const model = Model::create();
    ParameterMetaInfo const info = ParameterMetaInfo::Builder(model).set<ParameterMetaInfo::Name>(u"n").create();
    DoubleVectorValue const numbers = DoubleVectorValue::Builder(model).add<DoubleVectorValue::Value>({1.0}).create();
    Owner const owner = Owner::create(model);
    for (char16_t const* id : {u"a", u"b"}) {
        owner->createInto<Owner::Dependencies>(AlgorithmDependency::Builder().set<AlgorithmDependency::ID>(id));
    }
    Owner const single = Owner::create(model);
    single->createInto<Owner::Parameters>(ParameterValue::Builder().set<ParameterValue::ID>(u"p"));
    // Set up after the elements were made, so that their creation is not part of the record.
    ChangeRecorder changes(model);
    {
        // Joins all changes below into one change set. The setters open transactions of their own
        // inside this one, and the bits are judged at the outermost commit.
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        info->setName(u"other");
        // The name ends where it began, so its bit 2 must be gone at the commit, while bit 1 for
        // the ID remains.
        info->setName(u"n");  // back to the old value
        info->setID(u"changed");
        numbers->getValueMutable().erase(numbers->getValueMutable().begin());
        numbers->getValueMutable().push_back(1.0);  // back as it was
        auto& dependencies = owner->getMutable<Owner::Dependencies>();
        auto const first = *dependencies.begin();
        dependencies.erase(dependencies.begin());
        dependencies.push_back(first);
        dependencies.erase(dependencies.begin());
        dependencies.push_back(first);  // back as it was: a, b
        auto& parameters = single->getMutable<Owner::Parameters>();
        // Keeps a handle to the entry, which is needed to find it for erasing and to put the same
        // element back.
        ParameterValue const p = parameters[u"p"];
        parameters.erase(parameters.findElement(p));
        parameters.insert(p, kf::zero::CollisionResolution::Fail);  // back as it was
        // Without this call the changes would be undone at the end of the block and there would be
        // no commit to record.
        transaction.commit(boost::none);
    }
    auto const infoBits = changes.bitsOf(info);
    // Makes sure that the element was recorded at all; an absent one would give a set of size 0
    // and no bits to test.
    ASSERT_EQ(infoBits.size(), 3u);
    EXPECT_TRUE(infoBits.test(1));
    EXPECT_FALSE(infoBits.test(2));
    EXPECT_TRUE(changes.bitsOf(numbers).test(1));  // a non-empty primitive sequence keeps its bit
    EXPECT_TRUE(changes.bitsOf(owner).test(4));    // two entries keep the bit
    auto const singleBits = changes.bitsOf(single);
    // Either outcome is right: the owner may be missing from the change set, or be listed with the
    // bit for its parameters cleared.
    EXPECT_TRUE(singleBits.empty() || !singleBits.test(1));  // one unchanged entry does not
}

TEST(Snapshots, OldValuesAreReadFromTheStorage) {
    Model const model = Model::create();
    ParameterMetaInfo const info = ParameterMetaInfo::Builder(model).set<ParameterMetaInfo::Name>(u"before").create();
    ChangeRecorder changes(model);
    // The setter runs in a transaction of its own, so its commit is the outermost one and reaches
    // the recorder.
    info->setName(u"after");
    EXPECT_EQ(changes.oldName.getValue<std::u16string>(), u"before");
}

TEST(Snapshots, AnAbandonedTransactionRestoresTheModel) {
    Model const model = Model::create();
    ParameterValue const holder = ParameterValue::createEmptyInstance(model);
    MetricDynamicValue const text = holder->getValue();
    Uint64VectorValue const numbers = Uint64VectorValue::Builder(model).add<Uint64VectorValue::Value>({1, 2}).create();
    Owner const owner = Owner::create(model);
    ParameterValue const kept = owner->createInto<Owner::Parameters>(ParameterValue::Builder().set<ParameterValue::ID>(u"k"));
    std::size_t const size = model.getImpl()->size();
    // Declared outside the block so that it outlives the transaction and can show that its element
    // is gone.
    ModelElement made;
    {
        // Not committed on purpose: leaving the block destroys the transaction, and that has to
        // undo everything done in it.
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        holder->setID(u"renamed");
        // Takes the old value out of the holder. Undoing must restore both sides, the property and
        // the container of the value.
        holder->setValue(DoubleValue::create(model));
        // The numbers go from 1, 2 to 1, 2, 3 and then to 2, 3. The original list comes back only
        // if both steps are undone.
        numbers->getValueMutable().push_back(3);
        numbers->getValueMutable().erase(numbers->getValueMutable().begin());
        // Changes the key in the owner's map along with the ID, so the entry must be found under
        // its old key again afterwards.
        kept->setID(u"moved");
        made = owner->createInto<Owner::Parameters>(ParameterValue::Builder().set<ParameterValue::ID>(u"new"));
    }
    EXPECT_EQ(holder->getID(), u"");
    EXPECT_EQ(holder->getValue(), text);
    EXPECT_EQ(text.getImpl()->basicContainer(), holder.getImpl());
    EXPECT_EQ(numbers->getValue().getValues(), (std::vector<unsigned long>{1, 2}));
    EXPECT_EQ(kept->getID(), u"k");
    auto& parameters = owner->get<Owner::Parameters>();
    EXPECT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[u"k"], kept);
    EXPECT_EQ(kept.getImpl()->basicContainer(), owner.getImpl());
    // The handle remains, but the element created in the abandoned transaction is no longer alive.
    EXPECT_FALSE(made);
    // Back to five elements: the holder, its text, the numbers, the owner and its entry. The
    // double value and the new parameter are gone.
    EXPECT_EQ(model.getImpl()->size(), size);
}

}  // namespace
