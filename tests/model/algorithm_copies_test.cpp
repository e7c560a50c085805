// The algorithm descriptor classes: copies and empty instances, the
// reflective invokers, and the localization of message-id texts from real
// catalog files.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/none.hpp>
#include <gtest/gtest.h>

#include <fl/i18n.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>

#include "AlgorithmFixture.hpp"
#include "Consistency.hpp"
#include "Locales.hpp"
#include "Messages.hpp"
#include "TempFolder.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"
#include "model/data/Localization.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using namespace metric::data;
using dqx::gdb::QueryConfiguration;
using algorithmtest::countOf;
using algorithmtest::keysOf;
using algorithmtest::package;
using algorithmtest::parameter;
using algorithmtest::withLocales;
using kf::zero::CollisionResolution;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::Value;
using testsupport::consistent;
using testsupport::dump;
using testsupport::localeOf;
using testsupport::raises;

// --- copies and empty instances ------------------------------------------------------

MetricValueMetaInfo valueInfo(Model const& model) {
    // The repeated "min" and "low" make lost duplicates visible: a copy through a set would give
    // two fields instead of three. DoubleVector differs from the type that a builder gives by
    // default, which is Double.
    return MetricValueMetaInfo::Builder(model)
        .set<MetricValueMetaInfo::Type>(ValueType::DoubleVector)
        .set<MetricValueMetaInfo::Name>(u"Complexity")
        .set<MetricValueMetaInfo::Unit>(u"paths")
        .add<MetricValueMetaInfo::Fields>({u"min", u"max", u"min"})
        .add<MetricValueMetaInfo::EnumNames>({u"low", u"low"})
        .create();
}

// Makes four elements in the model: the meta information, its value description and two parameter
// names. The copy test for meta information counts on that number, so another part added here
// changes its expected size.
AlgorithmMetaInfo fullMetaInfo(Model const& model, std::string const& locale) {
    AlgorithmMetaInfo const info = AlgorithmMetaInfo::Builder(model)
                                       .set<AlgorithmMetaInfo::Name>(u"Cyclomatic complexity")
                                       .set<AlgorithmMetaInfo::Description>(u"Independent paths")
                                       .set<AlgorithmMetaInfo::Locale>(locale)
                                       .create();
    info->setValueName(valueInfo(model));
    // The names are held by their ID, not by insertion order. They go in as width, depth, and
    // iterating them gives depth first, as the translation test below shows for the same two ids.
    for (char16_t const* id : {u"width", u"depth"}) {
        info->getParameterNamesMutable().insert(
            ParameterMetaInfo::Builder(model).set<ParameterMetaInfo::ID>(id).set<ParameterMetaInfo::Name>(id).create(),
            CollisionResolution::Fail);
    }
    return info;
}

// Handles compare by element, not by content: the copy has to be unequal to the source although
// the properties match. A failed ASSERT_TRUE returns from this helper only, so the calling test
// goes on with its next line.
void expectSameValueInfo(MetricValueMetaInfo const& copy, MetricValueMetaInfo const& source) {
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->getType(), source->getType());
    EXPECT_EQ(copy->getName(), source->getName());
    EXPECT_EQ(copy->getUnit(), source->getUnit());
    // Compares the whole sequences, so order and duplicates count as well as the set of names.
    EXPECT_EQ(copy->getFields().getValues(), source->getFields().getValues());
    EXPECT_EQ(copy->getEnumNames().getValues(), source->getEnumNames().getValues());
}

// Checks the copy in depth: the value description and the parameter names have to be new elements
// too, not the ones of the source put into a second container.
void expectSameMetaInfo(AlgorithmMetaInfo const& copy, AlgorithmMetaInfo const& source) {
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->getName(), source->getName());
    EXPECT_EQ(copy->getDescription(), source->getDescription());
    EXPECT_EQ(copy->getLocale(), source->getLocale());
    // Needs a source that has a value description. For one without it the copy has none either,
    // and the ASSERT_TRUE in expectSameValueInfo fails.
    expectSameValueInfo(copy->getValueName(), source->getValueName());
    // The loop below walks the names of the source, so a surplus name in the copy shows up only in
    // this comparison of sizes.
    EXPECT_EQ(copy->getParameterNames().size(), source->getParameterNames().size());
    for (auto const& [id, name] : source->getParameterNames()) {
        ParameterMetaInfo const copied = copy->getParameterNames()[id];
        ASSERT_TRUE(copied);
        EXPECT_NE(copied, name);
        EXPECT_EQ(copied->getName(), name->getName());
    }
}

// Copies into a second model, so that an element left behind in the source model can be told from
// one that was really made in the target.
TEST(DescriptorCopies, AValueDescriptionKeepsItsSequencesWithOrderAndDuplicates) {
    Model const source = Model::create();
    Model const target = Model::create();
    MetricValueMetaInfo const original = valueInfo(source);
    // A description built without a type reports Double. The DoubleVector of the original
    // therefore reaches the copy only if copy() carries it over.
    EXPECT_EQ(MetricValueMetaInfo::Builder(source).set<MetricValueMetaInfo::Name>(u"x").create()->getType(),
              ValueType::Double);
    MetricValueMetaInfo const copy = original->copy(target);
    expectSameValueInfo(copy, original);
    EXPECT_EQ(copy->getFields().getValues(), (std::vector<std::u16string>{u"min", u"max", u"min"}));
    EXPECT_EQ(copy.getImpl()->getModel(), target);
    EXPECT_TRUE(consistent(target));
}

// The copy is checked from three sides: the same contents in new elements, the containment inside
// the copy, and a source model whose dump is unchanged.
TEST(DescriptorCopies, MetaInformationCopiesItsValueDescriptionAndParameterNames) {
    Model const source = Model::create();
    Model const target = Model::create();
    AlgorithmMetaInfo const original = fullMetaInfo(source, "de");
    std::string const before = dump(source);
    AlgorithmMetaInfo const copy = original->copy(target);
    expectSameMetaInfo(copy, original);
    // The value description has to sit inside the copied meta information. One that was merely
    // created in the target would pass the comparison of contents but have another container.
    EXPECT_EQ(copy->getValueName().getImpl()->basicContainer(), copy.getImpl());
    EXPECT_EQ(dump(source), before);
    // One meta information, one value description and two parameter names: 1 + 1 + 2 = 4. The
    // count has to be taken here, because the copy of bare further down adds an element to target.
    EXPECT_EQ(target.getImpl()->size(), 4u);

    // Built after the dump comparison, as it changes the source model. The builder sets no value
    // description, and the copy must not invent one.
    AlgorithmMetaInfo const bare = AlgorithmMetaInfo::Builder(source).create();
    EXPECT_FALSE(bare->copy(target)->getValueName().getImpl());
    EXPECT_TRUE(consistent(target));
}

// Fills each part of the algorithm, including one parameter value, so that what is missing in the
// copy is missing because copy() leaves it out and not because the source had none.
TEST(DescriptorCopies, AnAlgorithmCopiesItsTextsMetaInformationAndDependenciesButNoParameterValues) {
    Model const source = Model::create();
    Model const target = Model::create();
    AlgorithmDynamicProperties const original = AlgorithmDynamicProperties::Builder(source)
                                                    .set<AlgorithmDynamicProperties::ID>(u"cc-1")
                                                    .set<AlgorithmDynamicProperties::AlgorithmID>(u"cc")
                                                    .set<AlgorithmDynamicProperties::MapKey>(u"key")
                                                    .set<AlgorithmDynamicProperties::AnchorID>(u"anchor")
                                                    .create();
    for (char const* locale : {"de", "en"}) {
        original->getMetaInformationMutable().insert(fullMetaInfo(source, locale), CollisionResolution::Fail);
    }
    // The second "loc" is accepted: dependencies form a sequence in which an ID may repeat,
    // whereas meta information is looked up by its locale.
    for (char16_t const* id : {u"loc", u"nesting", u"loc"}) {
        original->addAlgorithmDependency(id);
    }
    // Gives the source a parameter value. Without it the checks for an absent one at the end of
    // this test would pass for any implementation of copy().
    original->getParameterValuesMutable().insert(parameter(source, u"limit"), CollisionResolution::Fail);
    std::string const before = dump(source);

    AlgorithmDynamicProperties const copy = original->copy(target);
    EXPECT_EQ(copy->getID(), u"cc-1");
    EXPECT_EQ(copy->getAlgorithmID(), u"cc");
    EXPECT_EQ(copy->getMapKey(), u"key");
    EXPECT_EQ(copy->getAnchorID(), u"anchor");
    EXPECT_EQ(keysOf(copy), (std::vector<std::string>{"de", "en"}));
    for (char const* locale : {"de", "en"}) {
        expectSameMetaInfo(copy->getMetaInformation()[locale], original->getMetaInformation()[locale]);
    }
    // Collects the IDs in iteration order, so the comparison below covers the order and the
    // repeated "loc" at once.
    std::vector<std::u16string> ids;
    for (AlgorithmDependency const& dependency : copy->getAlgorithmDependencies()) {
        ids.push_back(dependency->getID());
        EXPECT_EQ(dependency.getImpl()->getModel(), target);
    }
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"loc", u"nesting", u"loc"}));
    // The copy must hold no parameter value, and the count in the next line also rules out one
    // that was created in the target but not attached to the copy.
    EXPECT_FALSE(copy->hasParameterValues());
    EXPECT_EQ(countOf<ParameterValue>(target), 0u);
    EXPECT_EQ(dump(source), before);
    EXPECT_TRUE(consistent(target));
}

// Sets scope, version, context and data type to values that an empty instance does not have:
// Function, 3, Load and Uint64 against SoftwareUnit, 0, None and Double. A copy that skipped one
// of them would therefore be noticed.
AlgorithmStaticProperties staticProperties(Model const& model) {
    AlgorithmStaticProperties const made = AlgorithmStaticProperties::Builder(model)
                                               .set<AlgorithmStaticProperties::AlgorithmID>(u"cc")
                                               .set<AlgorithmStaticProperties::Version>(3u)
                                               .set<AlgorithmStaticProperties::IsBuiltIn>(true)
                                               .set<AlgorithmStaticProperties::DashboardScope>(u"Function")
                                               .set<AlgorithmStaticProperties::ExecutionContext>(Context::Load)
                                               .set<AlgorithmStaticProperties::ValueDataType>(ValueType::Uint64)
                                               .create();
    // Each default value gets a text made from its own id, "text b" and "text a", so a copy that
    // mixed up the values of the two parameters would fail.
    for (char16_t const* id : {u"b", u"a"}) {
        ParameterValue const value = parameter(model, id);
        value->setValue(StringValue::Builder(model).set<StringValue::Value>(std::u16string(u"text ") + id).create());
        made->getDefaultParameterValuesMutable().insert(value, CollisionResolution::Fail);
    }
    made->setExecutionScope(QueryConfiguration::Builder(model).setName(u"Roots").setQuery(u"IsRoot").create());
    // Two dependencies with the same ID are two separate elements here, which push_back keeps side
    // by side. The copy test relies on getting both.
    for (char16_t const* id : {u"db", u"db"}) {
        made->getDataServiceDependenciesMutable().push_back(
            AlgorithmDependency::Builder(model).set<AlgorithmDependency::ID>(id).create());
    }
    return made;
}

// Walks each contained part and asks the same of it: equal contents, another element than in the
// source, and for the nested value and the scope also the target as their model.
TEST(DescriptorCopies, StaticPropertiesCopyEveryPartWithNewElements) {
    Model const source = Model::create();
    Model const target = Model::create();
    AlgorithmStaticProperties const original = staticProperties(source);
    std::string const before = dump(source);
    AlgorithmStaticProperties const copy = original->copy(target);
    EXPECT_EQ(copy->getAlgorithmID(), u"cc");
    EXPECT_EQ(copy->getVersion(), 3u);
    EXPECT_TRUE(copy->getIsBuiltIn());
    EXPECT_EQ(copy->getDashboardScope(), u"Function");
    EXPECT_EQ(copy->getExecutionContext(), Context::Load);
    EXPECT_EQ(copy->getValueDataType(), ValueType::Uint64);
    for (char16_t const* id : {u"a", u"b"}) {
        ParameterValue const copied = copy->getDefaultParameterValues()[id];
        ParameterValue const held = original->getDefaultParameterValues()[id];
        ASSERT_TRUE(copied);
        EXPECT_NE(copied, held);
        // One level deeper than the check above it: a new ParameterValue that still held the
        // StringValue of the source would pass the first check and fail this one.
        EXPECT_NE(copied->getValue(), held->getValue());
        EXPECT_EQ(copied->getValue().getImpl()->getModel(), target);
        EXPECT_EQ(dashboard::model::cast<StringValue>(copied->getValue())->getValue(), std::u16string(u"text ") + id);
    }
    QueryConfiguration const scope = copy->getExecutionScope();
    ASSERT_TRUE(scope);
    EXPECT_NE(scope, original->getExecutionScope());
    EXPECT_EQ(scope.getImpl()->getModel(), target);
    EXPECT_EQ(scope->getName(), u"Roots");
    EXPECT_EQ(scope->getQuery(), u"IsRoot");
    // Has to be an ASSERT, since the lines below dereference begin() and begin() + 1 and need two
    // elements.
    ASSERT_EQ(copy->getDataServiceDependencies().size(), 2u);
    AlgorithmDependency const first = *copy->getDataServiceDependencies().begin();
    AlgorithmDependency const second = *(copy->getDataServiceDependencies().begin() + 1);
    // Both have the ID "db" and still have to be two elements. A copy that mapped equal IDs to one
    // element would fail here.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getID(), u"db");
    EXPECT_EQ(second->getID(), u"db");
    EXPECT_EQ(dump(source), before);
    EXPECT_TRUE(consistent(target));
}

// Destroying the container has to reach the default values with their nested texts, the execution
// scope and the dependencies. The model size of zero covers the parts that have no handle here.
TEST(DescriptorCopies, DestroyingStaticPropertiesDestroysEveryContainedPart) {
    Model const model = Model::create();
    AlgorithmStaticProperties const made = staticProperties(model);
    // Taken before destroy(), because the scope can no longer be asked for afterwards. The handle
    // outlives its element and then tests false.
    QueryConfiguration const scope = made->getExecutionScope();
    made.getImpl()->destroy();
    EXPECT_FALSE(scope);
    EXPECT_EQ(model.getImpl()->size(), 0u);
    EXPECT_TRUE(consistent(model));
}

// An empty instance is not a bare one: the meta information already contains a value description,
// whereas one made with the builder alone has none, as the copy test above shows.
TEST(EmptyInstances, HaveTheirDefaults) {
    Model const model = Model::create();
    AlgorithmMetaInfo const info = AlgorithmMetaInfo::createEmptyInstance(model);
    MetricValueMetaInfo const value = info->getValueName();
    ASSERT_TRUE(value);
    EXPECT_EQ(value.getImpl()->basicContainer(), info.getImpl());
    EXPECT_EQ(value->getType(), ValueType::Double);
    EXPECT_TRUE(value->getName().empty() && value->getUnit().empty());
    // The disjunction has to be false, so each of the three must be absent. It does not tell which
    // one was present when it fails.
    EXPECT_FALSE(value->hasFields() || value->hasEnumNames() || info->hasParameterNames());
    EXPECT_TRUE(info->getName().empty() && info->getDescription().empty() && info->getLocale().empty());

    AlgorithmDynamicProperties const algorithm = AlgorithmDynamicProperties::createEmptyInstance(model);
    EXPECT_TRUE(algorithm->getID().empty() && algorithm->getAlgorithmID().empty());
    EXPECT_FALSE(algorithm->hasMetaInformation() || algorithm->hasAlgorithmDependencies() ||
                 algorithm->hasParameterValues());
    EXPECT_TRUE(consistent(model));
}

// The default scope comes from a named query. What the static properties hold has to be a copy in
// their own model, contained in them and independent of the factory that supplied the query.
TEST(EmptyInstances, StaticPropertiesGetACopyOfTheStartPointQuery) {
    Model const model = Model::create();
    AlgorithmStaticProperties const made = AlgorithmStaticProperties::createEmptyInstance(model);
    EXPECT_EQ(made->getDashboardScope(), u"SoftwareUnit");
    EXPECT_EQ(made->getVersion(), 0u);
    EXPECT_EQ(made->getExecutionContext(), Context::None);
    EXPECT_EQ(made->getValueDataType(), ValueType::Double);
    QueryConfiguration const scope = made->getExecutionScope();
    ASSERT_TRUE(scope);  // the factory's own element ended with the factory
    EXPECT_EQ(scope.getImpl()->getModel(), model);
    EXPECT_EQ(scope.getImpl()->basicContainer(), made.getImpl());
    EXPECT_EQ(scope->getName(), u"StartPointQuery");
    // Compares with the query of a new factory rather than with a fixed text, so this test holds
    // for whatever text the name is defined with.
    dqx::gdb::QueryConfigurationFactory factory;
    EXPECT_EQ(scope->getQuery(), factory.createNamedQueryConfiguration(u"StartPointQuery")->getQuery());
    // The static properties and their scope, 1 + 1 = 2: making the empty instance leaves no helper
    // element behind in the model.
    EXPECT_EQ(model.getImpl()->size(), 2u);
    EXPECT_TRUE(consistent(model));
}

TEST(EmptyInstances, StaticPropertiesWithoutAStartPointQueryHaveNoScope) {
    Model const model = Model::create();
    // Named queries are static state that the other tests share. The query is therefore defined
    // again straight after the one call that must not find it, before the checks begin.
    dqx::gdb::QueryConfigurationFactory::removeNamedQuery(u"StartPointQuery");
    AlgorithmStaticProperties const made = AlgorithmStaticProperties::createEmptyInstance(model);
    dqx::gdb::QueryConfigurationFactory::defineNamedQuery(u"StartPointQuery", u"IsStartPoint == true");
    EXPECT_EQ(made->getDashboardScope(), u"SoftwareUnit");
    EXPECT_FALSE(made->getExecutionScope().getImpl());
    // Only the static properties themselves: without the query there is no scope, not even an
    // empty one.
    EXPECT_EQ(model.getImpl()->size(), 1u);
    EXPECT_TRUE(consistent(model));
}

// Covers two kinds of unusable model: Model(), which has no implementation behind it, and dead,
// whose implementation exists but was destroyed. Both must give the same error.
TEST(EmptyInstances, CreationAndCopiesNeedALiveModel) {
    Model dead = Model::create();
    dead.getImpl()->destroy();
    Model const live = Model::create();
    AlgorithmDynamicProperties const algorithm = withLocales(live, {"de"});
    AlgorithmMetaInfo const info = fullMetaInfo(live, "en");
    AlgorithmStaticProperties const statics = staticProperties(live);
    MetricValueMetaInfo const value = valueInfo(live);
    // Taken once the sources exist, so the comparison at the end shows that the refused copies did
    // not touch them.
    std::string const before = dump(live);
    for (Model const& model : {Model(), dead}) {
        // The actions capture model by reference, which is fine because they run within the same
        // pass of the loop. Nine actions for two models make 18 refused calls.
        std::vector<std::function<void()>> const actions = {
            [&] { AlgorithmDynamicProperties::createEmptyInstance(model); },
            [&] { AlgorithmMetaInfo::createEmptyInstance(model); },
            [&] { AlgorithmStaticProperties::createEmptyInstance(model); },
            [&] { MetricValueMetaInfo::create(model); },
            [&] { AlgorithmStaticProperties::Builder(model).create(); },
            [&] { algorithm->copy(model); },
            [&] { info->copy(model); },
            [&] { statics->copy(model); },
            [&] { value->copy(model); },
        };
        for (auto const& action : actions) {
            EXPECT_TRUE(raises(action, "kf0:messages", "CannotCreateWithoutModel"));
        }
    }
    EXPECT_EQ(dump(live), before);
}

// --- the reflective invokers --------------------------------------------------------

class Invokers : public testing::Test {
protected:
    // Fetches the invoker itself, which takes the target as an argument. Calls through
    // getImpl()->invoke() need an element to start from, so a missing target can only be tried
    // this way.
    static kf::zero::meta::AbstractMethodInvoker const& invoker(kf::zero::meta::Operation const& operation) {
        auto const* found = kf::zero::meta::MetaRegistry::getInstance()->getInvoker(operation);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // The type comes from the declared parameter of the operation, so the value carries the type
    // that the locale operations expect. The cast error further down names it StdString.
    static Value bytes(std::string const& text) {
        return kf::zero::typed::singleValue(
            package().metric_data_AlgorithmDynamicProperties_getMetaInfoForLocale_locale->getType(), text);
    }
    // The counterpart for dependency IDs, typed from that operation's own parameter; its type is
    // named String. Passing one kind where the other belongs is how the tests get a wrong argument
    // type.
    static Value text(std::u16string const& text) {
        return kf::zero::typed::singleValue(
            package().metric_data_AlgorithmDynamicProperties_addAlgorithmDependency_id->getType(), text);
    }

    kf::zero::meta::Operation const& current = package().metric_data_AlgorithmDynamicProperties_getMetaInfoForCurrentLocale;
    kf::zero::meta::Operation const& forLocale = package().metric_data_AlgorithmDynamicProperties_getMetaInfoForLocale;
    kf::zero::meta::Operation const& addLocale = package().metric_data_AlgorithmDynamicProperties_addLocale;
    kf::zero::meta::Operation const& addDependency =
        package().metric_data_AlgorithmDynamicProperties_addAlgorithmDependency;
    Model model = Model::create();
    // Uses model, which therefore has to be declared before it. GoogleTest makes a new fixture for
    // each test, so a locale added in one test is gone in the next.
    AlgorithmDynamicProperties algorithm = withLocales(model, {"de", "en"});
};

// Distinguishes three outcomes: a value with an element, a typed value with an empty handle, and
// no value at all for the operations that return nothing.
TEST_F(Invokers, CallTheOperationsAndWrapTheirResults) {
    // There is no entry "de_AT", so the language decides: the call has to return the "de" element
    // that the algorithm holds, not a copy of it.
    boost::optional<Value> const german = algorithm.getImpl()->invoke(forLocale, {bytes("de_AT")});
    ASSERT_TRUE(german);
    EXPECT_EQ(german->getValue<AlgorithmMetaInfo>(), algorithm->getMetaInformation()["de"]);
    EXPECT_EQ(german->meta.type, AlgorithmMetaInfo::metaClass());

    // global() hands back the locale it replaces. It is put back before the ASSERT, because a
    // failure there leaves the test and would otherwise keep en_GB for the tests that follow.
    fl::i18n::ZrLocale const previous = fl::i18n::ZrLocale::global(localeOf("en_GB"));
    boost::optional<Value> const english = algorithm.getImpl()->invoke(current, {});
    fl::i18n::ZrLocale::global(previous);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->getValue<AlgorithmMetaInfo>()->getLocale(), "en");

    // For "C" nothing is found, yet the call still gives a value: its type is AlgorithmMetaInfo
    // and its handle is empty. The optional is empty only where the operation has no result, as
    // with addLocale below.
    boost::optional<Value> const none = algorithm.getImpl()->invoke(forLocale, {bytes("C")});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->meta.type, AlgorithmMetaInfo::metaClass());
    EXPECT_FALSE(none->getValue<AlgorithmMetaInfo>().getImpl());

    EXPECT_FALSE(algorithm.getImpl()->invoke(addLocale, {bytes("fr")}));
    EXPECT_EQ(keysOf(algorithm), (std::vector<std::string>{"de", "en", "fr"}));
    EXPECT_FALSE(algorithm.getImpl()->invoke(addDependency, {text(u"loc")}));
    // A value that has the type of a text but no content; text(u"") serves only to supply that
    // type. The call accepts it and adds a dependency with an empty ID, the second entry in the
    // list below.
    Value const noText{kf::zero::ValueMeta(text(u"").meta.type)};
    EXPECT_FALSE(algorithm.getImpl()->invoke(addDependency, {noText}));
    std::vector<std::u16string> ids;
    for (AlgorithmDependency const& dependency : algorithm->getAlgorithmDependencies()) {
        ids.push_back(dependency->getID());
    }
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"loc", u""}));
    EXPECT_TRUE(consistent(model));
}

// Each row breaks one rule of a call, and two rows break two rules at once to pin down which check
// comes first. The unchanged dump at the end shows that none of the calls had an effect.
TEST_F(Invokers, RefuseAWrongCallBeforeAnythingChanges) {
    AlgorithmDependency const other = AlgorithmDependency::create(model);
    AlgorithmDynamicProperties const dead = withLocales(model, {"fr"});
    // Destroyed before the dump is taken. Otherwise the loss of this element would itself make the
    // final comparison fail.
    dead.getImpl()->destroy();
    std::string const before = dump(model);
    // The label names the row in a failure message. The last two fields are the expected error key
    // and the arguments of its message, which are empty for InvalidValue.
    struct Call {
        char const* label;
        kf::zero::meta::Operation const& operation;
        ModelElement target;
        std::vector<Value> arguments;
        char const* key;
        std::vector<testsupport::Argument> message;
    };
    // The order of the checks shows in two rows: two texts for forLocale are wrong in number and
    // type, and a text for addLocale on other has the wrong target and type. Both give
    // InvalidValue, so number and target come before the type. The cast errors name the type that
    // was passed, String or StdString.
    std::vector<Call> const calls = {
        {"current locale with an argument", current, algorithm, {bytes("de")}, "InvalidValue", {}},
        {"locale without an argument", forLocale, algorithm, {}, "InvalidValue", {}},
        {"locale with two arguments", forLocale, algorithm, {bytes("de"), bytes("en")}, "InvalidValue", {}},
        {"add locale without an argument", addLocale, algorithm, {}, "InvalidValue", {}},
        {"dependency with two arguments", addDependency, algorithm, {text(u"a"), text(u"b")}, "InvalidValue", {}},
        {"the count before the argument", forLocale, algorithm, {text(u"a"), text(u"b")}, "InvalidValue", {}},
        {"another class", addLocale, other, {bytes("fr")}, "InvalidValue", {}},
        {"the target before the argument", addLocale, other, {text(u"fr")}, "InvalidValue", {}},
        {"a dead target", addLocale, dead, {bytes("fr")}, "InvalidValue", {}},
        {"no target", addDependency, ModelElement(), {text(u"a")}, "InvalidValue", {}},
        {"a text for a locale", addLocale, algorithm, {text(u"fr")}, "CannotCastIncompatibleTypes",
         {std::u16string(u"String")}},
        {"a locale for a text", addDependency, algorithm, {bytes("a")}, "CannotCastIncompatibleTypes",
         {std::u16string(u"StdString")}},
    };
    for (Call const& call : calls) {
        SCOPED_TRACE(call.label);
        EXPECT_TRUE(raises([&] { invoker(call.operation).invoke(call.target, call.arguments); }, "kf0:messages",
                           call.key, call.message));
    }
    EXPECT_EQ(dump(model), before);
}

// An error raised inside the operation has to arrive with its own catalog and key, not replaced by
// an InvalidValue of the invoker.
TEST_F(Invokers, PassTheOperationsOwnErrors) {
    // With no meta information at all there is nothing to fall back on, so the operation raises an
    // error. Its argument is the language alone: "it_IT" is reported as "it".
    AlgorithmDynamicProperties const empty = AlgorithmDynamicProperties::createEmptyInstance(model);
    EXPECT_TRUE(raises([&] { empty.getImpl()->invoke(forLocale, {bytes("it_IT")}); }, "dashboard:algomanager",
                       "MetricMetaInfoNotAvailable", {std::u16string(u"it")}));
    // The fixture already has "de", and a second entry for the same locale breaks the uniqueness
    // of the key.
    EXPECT_TRUE(raises([&] { algorithm.getImpl()->invoke(addLocale, {bytes("de")}); }, "kf0:messages",
                       "UniquenessConstraint"));
}

// Operations such as copy and createEmptyInstance are described in the package, but the registry
// answers nullptr for them. Code that looks up an invoker has to expect that.
TEST_F(Invokers, OnlyTheReflectiveOperationsHaveOne) {
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    EXPECT_EQ(registry->getInvoker(package().metric_data_AlgorithmDynamicProperties_copy), nullptr);
    EXPECT_EQ(registry->getInvoker(package().metric_data_AlgorithmDynamicProperties_createEmptyInstance), nullptr);
    EXPECT_EQ(registry->getInvoker(package().metric_data_AlgorithmStaticProperties_copy), nullptr);
}

// --- localization ----------------------------------------------------------------------

// A catalog "algotest:names" in German and English, in a catalog directory
// of the test's own.
class Localization : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The folder has to exist before the catalogs
    // are written, and its path is registered when both files are in place.
    static void SetUpTestSuite() {
        directory = std::make_unique<testsupport::TempFolder>("algotest");
        // Has an entry for Unit although units are not translated. The check of getUnit()
        // therefore cannot pass merely because the key is missing.
        directory->writeCatalog("algotest:names", "de",
                                R"({"Name": "Zyklomatische Komplexität", "Description": "Unabhängige Pfade",
                                    "Value": "Komplexität", "Min": "Kleinste", "Max": "Größte", "Low": "niedrig",
                                    "Width": "Breite", "Unit": "Pfade"})");
        // Holds only Name and Width. Looking up the Description in English thus finds the catalog
        // but not the key, which one of the tests below needs.
        directory->writeCatalog("algotest:names", "en", R"({"Name": "Cyclomatic complexity", "Width": "Width"})");
        fl::i18n::MessageCatalog::addCatalogDirectory(directory->flPath());
    }
    // The path is deregistered first, since flPath() needs the folder object that reset() then
    // destroys.
    static void TearDownTestSuite() {
        fl::i18n::MessageCatalog::removeCatalogDirectory(directory->flPath());
        directory.reset();
    }

    // Texts as message ids, with a plain one and an empty one among them.
    AlgorithmMetaInfo source() {
        // The locale "en" is that of the source; localize() replaces it in its result with the
        // name it was called with.
        AlgorithmMetaInfo const info = AlgorithmMetaInfo::Builder(model)
                                           .set<AlgorithmMetaInfo::Name>(u"algotest:names:Name")
                                           .set<AlgorithmMetaInfo::Description>(u"algotest:names:Description")
                                           .set<AlgorithmMetaInfo::Locale>("en")
                                           .create();
        // Mixes message ids with a plain text and an empty one inside the same sequences, so a
        // translation that dropped or moved entries would change the result.
        info->setValueName(MetricValueMetaInfo::Builder(model)
                               .set<MetricValueMetaInfo::Type>(ValueType::Distribution)
                               .set<MetricValueMetaInfo::Name>(u"algotest:names:Value")
                               .set<MetricValueMetaInfo::Unit>(u"algotest:names:Unit")
                               .add<MetricValueMetaInfo::Fields>({u"algotest:names:Min", u"plain", u"algotest:names:Max"})
                               .add<MetricValueMetaInfo::EnumNames>({u"algotest:names:Low", u""})
                               .create());
        // std::pair deduces pointers from the literals, so both pairs have the same type despite
        // their different lengths, as the braced list of the loop requires. "Depth" is a plain
        // text and stays as it is.
        for (auto [id, name] : {std::pair{u"width", u"algotest:names:Width"}, std::pair{u"depth", u"Depth"}}) {
            info->getParameterNamesMutable().insert(
                ParameterMetaInfo::Builder(model).set<ParameterMetaInfo::ID>(id).set<ParameterMetaInfo::Name>(name).create(),
                CollisionResolution::Fail);
        }
        return info;
    }

    // Static, as the set-up for the whole suite fills it before a fixture object exists. The model
    // below is new for each test.
    static inline std::unique_ptr<testsupport::TempFolder> directory;
    Model model = Model::create();
};

// "de_DE" has no catalog file of its own here and is served by the one for "de".
TEST_F(Localization, TranslatesMessageIdsAndLeavesOtherTexts) {
    AlgorithmMetaInfo const original = source();
    std::string const before = dump(model);
    std::vector<AlgorithmMetaInfo> const result = localize(original, "de_DE");
    ASSERT_EQ(result.size(), 1u);
    AlgorithmMetaInfo const made = result.front();
    EXPECT_EQ(made->getLocale(), "de_DE");
    EXPECT_EQ(made->getName(), u"Zyklomatische Komplexität");
    EXPECT_EQ(made->getDescription(), u"Unabhängige Pfade");
    EXPECT_EQ(made.getImpl()->getModel(), model);
    // The result belongs to the model of the source but to no container, so the caller can still
    // insert it where it is needed.
    EXPECT_FALSE(made.getImpl()->basicContainer());
    MetricValueMetaInfo const value = made->getValueName();
    ASSERT_TRUE(value);
    EXPECT_NE(value, original->getValueName());
    EXPECT_EQ(value.getImpl()->basicContainer(), made.getImpl());
    EXPECT_EQ(value->getName(), u"Komplexität");
    EXPECT_EQ(value->getUnit(), u"algotest:names:Unit");  // never translated
    EXPECT_EQ(value->getType(), ValueType::Distribution);
    EXPECT_EQ(value->getFields().getValues(), (std::vector<std::u16string>{u"Kleinste", u"plain", u"Größte"}));
    EXPECT_EQ(value->getEnumNames().getValues(), (std::vector<std::u16string>{u"niedrig", u""}));
    std::vector<std::pair<std::u16string, std::u16string>> names;
    for (auto const& [id, name] : made->getParameterNames()) {
        names.emplace_back(id, name->getName());
        EXPECT_EQ(name.getImpl()->basicContainer(), made.getImpl());
    }
    // Iteration goes by id, so depth comes before width although width was inserted first.
    EXPECT_EQ(names, (std::vector<std::pair<std::u16string, std::u16string>>{{u"depth", u"Depth"}, {u"width", u"Breite"}}));
    EXPECT_EQ(original->getName(), u"algotest:names:Name");
    std::string const after = dump(model);
    // The copies are made in the same model, so its dump grows. The old dump has to be the
    // beginning of the new one, which compares the source without the elements added after it.
    EXPECT_EQ(after.substr(0, before.size()), before);  // the source is as it was
    EXPECT_TRUE(consistent(model));
}

// Shows the fallback for single keys: the English catalog translates Name and Width, but has no
// Description, so that text keeps its message id instead of taking the German one.
TEST_F(Localization, AnotherLocaleTakesItsOwnCatalogAndMissingKeysStay) {
    AlgorithmMetaInfo const made = localize(source(), "en_US").front();
    EXPECT_EQ(made->getName(), u"Cyclomatic complexity");
    EXPECT_EQ(made->getDescription(), u"algotest:names:Description");
    EXPECT_EQ(made->getParameterNames()[u"width"]->getName(), u"Width");
    EXPECT_EQ(made->getLocale(), "en_US");
}

TEST_F(Localization, WithoutALocaleOrACatalogTextsStayUntranslated) {
    AlgorithmMetaInfo const original = source();
    // Three ways to find no translation: a locale without a catalog, a name that is no locale, and
    // an empty name. None of them is an error, and the given name is stored in the result
    // unchanged.
    for (std::string const name : {"fr_FR", "not a locale", ""}) {
        SCOPED_TRACE(name);
        AlgorithmMetaInfo const made = localize(original, name).front();
        EXPECT_EQ(made->getLocale(), name);
        EXPECT_EQ(made->getName(), original->getName());
        EXPECT_EQ(made->getValueName()->getFields().getValues(), original->getValueName()->getFields().getValues());
        EXPECT_EQ(made->getParameterNames()[u"width"]->getName(), u"algotest:names:Width");
    }
    EXPECT_TRUE(consistent(model));
}

// The name is still translated, so a missing value description does not end the work early.
TEST_F(Localization, ASourceWithoutAValueDescriptionGivesACopyWithoutOne) {
    AlgorithmMetaInfo const bare =
        AlgorithmMetaInfo::Builder(model).set<AlgorithmMetaInfo::Name>(u"algotest:names:Name").create();
    AlgorithmMetaInfo const made = localize(bare, "de").front();
    EXPECT_EQ(made->getName(), u"Zyklomatische Komplexität");
    EXPECT_FALSE(made->getValueName().getImpl());
    // Counts over the whole model, so it rules out a description in the copy as well as one that
    // was created and left unattached.
    EXPECT_EQ(countOf<MetricValueMetaInfo>(model), 0u);
    // A source without a value description is fine, but an empty source handle is refused.
    EXPECT_TRUE(raises([&] { localize(AlgorithmMetaInfo(), "de"); }, "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(consistent(model));
}

// The texts fail at different steps: the empty one, one without a colon and one with two parts do
// not have the three-part form, while the other three have it but lack the key or the catalog.
// Each comes back unchanged.
TEST_F(Localization, TranslateTextLeavesWhatIsNoKnownMessage) {
    fl::i18n::ZrLocale const german = localeOf("de_DE");
    for (std::u16string const& text : {std::u16string(u""), std::u16string(u"Plain text"), std::u16string(u"a:b"),
                                       std::u16string(u"algotest:names:NoSuchKey"),
                                       std::u16string(u"algotest:nocatalog:Name"), std::u16string(u"x:y:z")}) {
        EXPECT_EQ(translateText(text, german), text);
    }
    // The counterpart to the loop: the same locale does translate a known id, so the unchanged
    // texts above are not due to a catalog that was never found.
    EXPECT_EQ(translateText(u"algotest:names:Name", german), u"Zyklomatische Komplexität");
    // The library's own catalog ships with it.
    EXPECT_EQ(translateText(u"dashboard:algomanager:MetricMetaInfoNotAvailable", localeOf("en")),
              u"No meta information is available for the language {1}.");
}

// Calls the two helpers for a single element directly. The copies come without a container, so
// whoever calls them has to insert the result.
TEST_F(Localization, TheLocalFunctionsCopyOneElementEach) {
    AlgorithmMetaInfo const original = source();
    fl::i18n::ZrLocale const german = localeOf("de");
    ParameterMetaInfo const name = localizeParameterMetaInfo(original->getParameterNames()[u"width"], german);
    EXPECT_EQ(name->getID(), u"width");
    EXPECT_EQ(name->getName(), u"Breite");
    EXPECT_FALSE(name.getImpl()->basicContainer());
    MetricValueMetaInfo const value = localizeValueMetaInfo(original->getValueName(), german);
    EXPECT_EQ(value->getName(), u"Komplexität");
    EXPECT_FALSE(value.getImpl()->basicContainer());
    EXPECT_TRUE(consistent(model));
}

}  // namespace
