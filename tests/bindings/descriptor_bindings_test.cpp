// The bindings of the algorithm descriptor classes: their member tables, the
// locale lookup, the creating methods, copies and the errors of each.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <boost/uuid/string_generator.hpp>

#include <fl/i18n.hpp>
#include <kf0/hq/Packages.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Properties.hpp>

#include "BindingsHost.hpp"
#include "Consistency.hpp"
#include "Messages.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"

namespace {

using namespace bindingtest;
using kf::zero::ModelElement;
using metric::data::AlgorithmDynamicProperties;
using metric::data::AlgorithmMetaInfo;
using metric::data::AlgorithmStaticProperties;
using metric::data::MetricValueMetaInfo;
using metric::data::ParameterValue;

constexpr char const* Dynamic = "metric.data.AlgorithmDynamicProperties";
constexpr char const* MetaInfo = "metric.data.AlgorithmMetaInfo";
constexpr char const* Static = "metric.data.AlgorithmStaticProperties";
constexpr char const* ValueInfo = "metric.data.MetricValueMetaInfo";
constexpr char const* ParameterInfo = "metric.data.ParameterMetaInfo";
constexpr char const* Parameter = "metric.data.ParameterValue";
constexpr char const* Dependency = "metric.data.AlgorithmDependency";
constexpr char const* Query = "dqx.gdb.QueryConfiguration";
constexpr char const* ModelClass = "kf.zero.Model";
constexpr char const* Text = "TobsFactoryString scalar";
constexpr char const* Set = "kf.zero.Set";
constexpr char const* UuidText = "0c4924d0-b919-32dd-90f3-0367fc4ffce5";

// A member as the host sees it: a property (host type, read-only, flag word)
// or a method (output, inputs, optional inputs, attribute word).
struct Member {
    std::string name;
    bool isMethod;
    std::string type;
    std::vector<std::string> inputs;
    int optional;
    bool readOnly;
    std::uint32_t word;
};

Member property(std::string name, std::string type, std::uint32_t flags = 0) {
    return {std::move(name), false, std::move(type), {}, 0, false, flags};
}
Member readOnly(std::string name, std::string type = Set, std::uint32_t flags = 0) {
    return {std::move(name), false, std::move(type), {}, 0, true, flags};
}
Member method(std::string name, std::string output, std::vector<std::string> inputs, int optional = 0,
              std::uint32_t attributes = 0) {
    return {std::move(name), true, std::move(output), std::move(inputs), optional, false, attributes};
}

struct Table {
    char const* className;
    bool hidden;
    std::vector<Member> properties;
    // Methods between the properties and "StaticMetaClass".
    std::vector<Member> creating;
    std::uint32_t copyAttributes;
    // Methods after "copy".
    std::vector<Member> specific;

    std::string shortName() const {
        std::string const qualified = className;
        return qualified.substr(qualified.rfind('.') + 1);
    }
    // Every member in the order of the class definition.
    std::vector<Member> members() const {
        std::vector<Member> all{method(shortName(), className, {ModelClass, "any", "any"}, 2)};
        all.insert(all.end(), properties.begin(), properties.end());
        all.insert(all.end(), creating.begin(), creating.end());
        all.push_back(method("StaticMetaClass", "kf.zero.meta.Class", {}, 0, 0x208));
        all.push_back(method("copy", className, {className, ModelClass}, 0, copyAttributes));
        all.insert(all.end(), specific.begin(), specific.end());
        return all;
    }
};

Member createInto(char const* owner, std::string property, std::string element) {
    return method("createInto" + property, std::move(element), {owner, "any", "char"}, 2);
}
Member createEmptyInstance(char const* owner) {
    return method("createEmptyInstance", owner, {ModelClass}, 0, 0x8);
}

std::vector<Table> const tables{
    {Dynamic,
     false,
     {property("ID", Text), property("AlgorithmID", Text), property("MapKey", Text), property("AnchorID", Text),
      readOnly("MetaInformation"), readOnly("AlgorithmDependencies"), readOnly("ParameterValues")},
     {createInto(Dynamic, "MetaInformation", MetaInfo), createInto(Dynamic, "AlgorithmDependencies", Dependency),
      createInto(Dynamic, "ParameterValues", Parameter)},
     0,
     {method("getMetaInfoForCurrentLocale", MetaInfo, {Dynamic}),
      method("getMetaInfoForLocale", MetaInfo, {Dynamic, "char"}), method("addLocale", "", {Dynamic, "char"}),
      method("addAlgorithmDependency", "", {Dynamic, Text}), createEmptyInstance(Dynamic)}},
    {MetaInfo,
     false,
     {property("Name", Text), property("Description", Text), property("Locale", "char"),
      property("ValueName", ValueInfo), readOnly("ParameterNames")},
     {createInto(MetaInfo, "ValueName", ValueInfo), createInto(MetaInfo, "ParameterNames", ParameterInfo)},
     0,
     {createEmptyInstance(MetaInfo)}},
    {Static,
     false,
     {property("AlgorithmID", Text), property("Version", "uint32 scalar"), property("IsBuiltIn", "logical scalar"),
      property("DashboardScope", Text), property("ExecutionScope", Query),
      property("ExecutionContext", "metric.data.Context"), property("ValueDataType", "metric.data.ValueType"),
      readOnly("DefaultParameterValues"), readOnly("DataServiceDependencies")},
     {createInto(Static, "ExecutionScope", Query), createInto(Static, "DefaultParameterValues", Parameter),
      createInto(Static, "DataServiceDependencies", Dependency)},
     0,
     {createEmptyInstance(Static)}},
    {ValueInfo,
     true,
     {property("Type", "metric.data.ValueType", 0x800), property("Name", Text, 0x800), property("Unit", Text, 0x800),
      readOnly("Fields", "kf.zero.PrimitiveSet", 0x800), readOnly("EnumNames", "kf.zero.PrimitiveSet", 0x800)},
     {},
     0x2,
     {}},
    {ParameterInfo, false, {property("ID", Text), property("Name", Text)}, {}, 0, {}},
    {Parameter,
     false,
     {property("ID", Text), property("Value", "metric.data.MetricDynamicValue")},
     {createInto(Parameter, "Value", "metric.data.MetricDynamicValue")},
     0,
     {createEmptyInstance(Parameter)}},
};

void PrintTo(Table const& table, std::ostream* out) {
    *out << table.className;
}

std::string tableName(::testing::TestParamInfo<Table> const& info) {
    return info.param.shortName();
}

std::vector<std::string> names(std::span<tobs::InternedName const> interned) {
    std::vector<std::string> found;
    for (tobs::InternedName const& each : interned) {
        found.emplace_back(each.view());
    }
    return found;
}

// The element that holds the element of a host object, or an empty handle.
ModelElement containerOf(Value const& object) {
    return elementOf(object).getImpl()->container();
}

class DescriptorBindings : public BindingsHost {
protected:
    kf::zero::Model model() { return modelOf(hostModel); }
    std::size_t size() { return model().getImpl()->size(); }
    Value make(char const* className, std::vector<std::pair<std::string, Value>> const& fields = {}) {
        return harness.construct(className, {hostModel, Value::structure(fields)});
    }
    Value call(Value const& object, char const* method, std::vector<Value> const& inputs = {}) {
        return harness.call(object, method, inputs).at(0);
    }
    // A host value for a required input of a declared type.
    Value inputOf(std::string const& type) {
        if (type == ModelClass) {
            return hostModel;
        }
        return type == "char" ? Value("en") : Value(u"x");
    }

    Value hostModel = newModel();
};

class DescriptorMembers : public DescriptorBindings, public ::testing::WithParamInterface<Table> {};

TEST_P(DescriptorMembers, DefineTheirTableInOrder) {
    Table const& table = GetParam();
    tobs::COSClass& cls = harness.findClass(table.className);
    EXPECT_EQ(cls.getRegistrationOptions(), 2);
    EXPECT_EQ(cls.getInfo()->isHidden(), table.hidden);
    EXPECT_FALSE(cls.getInfo()->isAbstract());
    EXPECT_TRUE(cls.getInfo()->isHandleClass());
    ASSERT_EQ(cls.getSuperclasses().size(), 1u);
    EXPECT_EQ(cls.getSuperclasses()[0].cls->getName(), name("kf.zero.ModelElement"));
    EXPECT_EQ(cls.getSuperclasses()[0].arguments, (std::array<int, 3>{1, 0, 1}));

    std::vector<Member> const expected = table.members();
    tobs::COSIterator members = cls.getMembers();
    std::size_t index = 0;
    while (tobs::COSMember const* member = members.nextElement()) {
        ASSERT_LT(index, expected.size());
        Member const& want = expected[index++];
        SCOPED_TRACE(want.name);
        if (auto* const* info = std::get_if<tobs::COSPropInfo*>(member)) {
            auto const* impl = dynamic_cast<tobs::factory::impl::PropertyImplBase const*>(*info);
            ASSERT_NE(impl, nullptr);
            EXPECT_FALSE(want.isMethod);
            EXPECT_EQ(impl->getName(), want.name);
            EXPECT_EQ(impl->getTypeName(), want.type);
            EXPECT_EQ(impl->isReadOnly(), want.readOnly);
            EXPECT_EQ(impl->getFlags(), want.word);
            EXPECT_EQ(impl->isVisible(), !table.hidden);
            continue;
        }
        auto const* impl = dynamic_cast<tobs::factory::TobsMethod const*>(std::get<tobs::COSMethodInfo*>(*member));
        ASSERT_NE(impl, nullptr);
        EXPECT_TRUE(want.isMethod);
        EXPECT_EQ(impl->getName(), want.name);
        EXPECT_EQ(impl->getAttributes(), want.word);
        EXPECT_EQ(impl->isStatic(), (want.word & 0x8) != 0);
        EXPECT_EQ(impl->isVisible(), (want.word & 0x2) == 0);
        tobs::COSMethodSignature const& signature = impl->getMethodSignature();
        EXPECT_EQ(names(signature.getOutputs()),
                  want.type.empty() ? std::vector<std::string>{} : std::vector<std::string>{want.type});
        EXPECT_EQ(names(signature.getInputs()), want.inputs);
        EXPECT_EQ(signature.getOptionalInputs(), want.optional);
        EXPECT_EQ(signature.getArgumentNames().size(), index == 1 ? 3u : 0u);
    }
    EXPECT_EQ(index, expected.size());
}

// Every instance method refuses a self that is no live element of its class
// and a call with fewer inputs than it reads, before touching any model.
TEST_P(DescriptorMembers, MethodsRefuseADeadSelfAndMissingInputs) {
    Table const& table = GetParam();
    Value const object = harness.construct(table.className, {hostModel});
    Value const other = harness.construct(Dependency, {hostModel});
    Value const deadModel = newModel();
    Value const dead = harness.construct(table.className, {deadModel});
    destroyModel(deadModel);
    std::size_t const before = size();
    for (Member const& member : table.members()) {
        if (!member.isMethod || member.name == table.shortName() || member.name == "StaticMetaClass") {
            continue;
        }
        SCOPED_TRACE(member.name);
        int const required = static_cast<int>(member.inputs.size()) - member.optional;
        std::vector<Value> inputs;
        for (int i = 0; i < required; ++i) {
            inputs.push_back(i == 0 && member.inputs[0] == table.className ? object : inputOf(member.inputs[i]));
        }
        std::vector<tobs::COSValue> slots;
        for (Value const& input : inputs) {
            slots.emplace_back(input.array());
        }
        tobs::COSMethodInfo& info = *harness.findClass(table.className).findMethod(name(member.name));
        int nlhs = 0;
        EXPECT_TRUE(
            testsupport::raises([&] { info.invoke(harness.client(), nlhs, nullptr, required - 1, slots.data()); },
                                "kf0:messages", "InvalidValue"));
        if (member.word & 0x8) {
            continue;
        }
        for (Value const& self : {dead, other, Value()}) {
            inputs[0] = self;
            EXPECT_EQ(hostErrorOf([&] { harness.callStatic(table.className, member.name, inputs); }),
                      "Vestra:class:InvalidHandle");
        }
    }
    EXPECT_EQ(size(), before);
    EXPECT_TRUE(testsupport::consistent(model()));
}

// A copy is of the same class in the model given, which must be alive.
TEST_P(DescriptorMembers, CopyIntoALiveModelOnly) {
    Table const& table = GetParam();
    Value const object = harness.construct(table.className, {hostModel});
    Value const target = newModel();
    Value const copy = call(object, "copy", {target});
    EXPECT_TRUE(vxIsClass(copy.array(), table.className));
    EXPECT_NE(elementOf(copy), elementOf(object));
    EXPECT_EQ(elementOf(copy).getImpl()->getModel(), modelOf(target));
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));

    Value const dead = newModel();
    destroyModel(dead);
    std::size_t const before = modelOf(target).getImpl()->size();
    for (Value const& into : {Value(), Value(u"m"), dead}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(object, "copy", {into}); }), "kf0:messages:CannotCreateWithoutModel");
    }
    EXPECT_EQ(modelOf(target).getImpl()->size(), before);
}

INSTANTIATE_TEST_SUITE_P(Classes, DescriptorMembers, ::testing::ValuesIn(tables), tableName);

struct EmptyInstance {
    char const* className;
    // What the new element holds, read through the host.
    std::function<void(host::Harness& harness, Value const& made)> check;
};

class EmptyInstances : public DescriptorBindings, public ::testing::WithParamInterface<EmptyInstance> {};

TEST_P(EmptyInstances, AreMadeInTheModelGiven) {
    Value const made = harness.callStatic(GetParam().className, "createEmptyInstance", {hostModel}).at(0);
    EXPECT_TRUE(vxIsClass(made.array(), GetParam().className));
    EXPECT_EQ(elementOf(made).getImpl()->getModel(), model());
    GetParam().check(harness, made);
    EXPECT_TRUE(testsupport::consistent(model()));

    std::size_t const before = size();
    Value const dead = newModel();
    destroyModel(dead);
    for (Value const& into : {Value(), Value(u"m"), dead}) {
        EXPECT_EQ(hostErrorOf([&] { harness.callStatic(GetParam().className, "createEmptyInstance", {into}); }),
                  "kf0:messages:CannotCreateWithoutModel");
    }
    EXPECT_EQ(size(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, EmptyInstances,
    ::testing::Values(EmptyInstance{Dynamic,
                                    [](host::Harness& h, Value const& made) {
                                        EXPECT_EQ(h.get(made, "ID").toText(), u"");
                                        EXPECT_TRUE(dashboard::model::cast<AlgorithmDynamicProperties>(elementOf(made))
                                                        ->getMetaInformation()
                                                        .empty());
                                    }},
                      EmptyInstance{MetaInfo,
                                    [](host::Harness& h, Value const& made) {
                                        EXPECT_TRUE(vxIsClass(h.get(made, "ValueName").array(), ValueInfo));
                                        EXPECT_TRUE(elementOf(h.get(made, "ValueName")));
                                        EXPECT_TRUE(vxIsClass(h.get(made, "ParameterNames").array(), "kf.zero.Map"));
                                    }},
                      EmptyInstance{Static,
                                    [](host::Harness& h, Value const& made) {
                                        EXPECT_EQ(h.get(made, "DashboardScope").toText(), u"SoftwareUnit");
                                        Value const scope = h.get(made, "ExecutionScope");
                                        EXPECT_TRUE(vxIsClass(scope.array(), Query));
                                        EXPECT_EQ(containerOf(scope), elementOf(made));
                                    }},
                      EmptyInstance{Parameter,
                                    [](host::Harness& h, Value const& made) {
                                        EXPECT_TRUE(vxIsClass(h.get(made, "Value").array(), "metric.data.StringValue"));
                                    }}),
    [](auto const& info) {
        std::string const qualified = info.param.className;
        return qualified.substr(qualified.rfind('.') + 1);
    });

struct Lookup {
    char const* name;
    std::vector<char const*> locales;
    // Whether an entry under the empty key is there too.
    bool emptyKey;
    char const* asked;
    // The locale of the entry found, or none.
    std::optional<std::string> found;
};

class LocaleLookup : public DescriptorBindings, public ::testing::WithParamInterface<Lookup> {};

// The entries are made through the host; the answer of a lookup that finds
// nothing is an empty object of the meta information's class.
TEST_P(LocaleLookup, FallsBackByLanguageThenEnglishThenTheFirstEntry) {
    Value const object = harness.construct(Dynamic, {hostModel});
    for (char const* locale : GetParam().locales) {
        EXPECT_TRUE(harness.call(object, "addLocale", {Value(locale)}).empty());
    }
    if (GetParam().emptyKey) {
        call(object, "createIntoMetaInformation");
    }
    Value const found = call(object, "getMetaInfoForLocale", {Value(GetParam().asked)});
    EXPECT_TRUE(vxIsClass(found.array(), MetaInfo));
    if (GetParam().found) {
        EXPECT_EQ(harness.get(found, "Locale").toText(), fl::i18n::utf8_to_ustring(*GetParam().found));
        EXPECT_TRUE(call(object, "getMetaInfoForLocale", {Value(GetParam().asked)}).sameObject(found));
    } else {
        EXPECT_FALSE(elementOf(found));
    }

    fl::i18n::ZrLocale const previous = fl::i18n::ZrLocale::global(*fl::i18n::ZrLocale::createLocale("de_AT"));
    Value const current = call(object, "getMetaInfoForCurrentLocale");
    fl::i18n::ZrLocale::global(previous);
    EXPECT_EQ(elementOf(current), elementOf(call(object, "getMetaInfoForLocale", {Value("de_AT")})));
    EXPECT_TRUE(testsupport::consistent(model()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleLookup,
    ::testing::Values(Lookup{"Exact", {"de_DE", "en_US", "fr_FR"}, false, "de_DE", "de_DE"},
                      Lookup{"SameLanguage", {"de_DE", "en_US", "fr_FR"}, false, "de_CH", "de_DE"},
                      Lookup{"FirstOfTheLanguage", {"en_US", "fr_FR", "fr_CA"}, false, "fr", "fr_CA"},
                      Lookup{"English", {"de_DE", "en_US", "en_GB"}, false, "it_IT", "en_GB"},
                      Lookup{"FirstEntry", {"fr_FR", "de_DE"}, false, "it_IT", "de_DE"},
                      Lookup{"EnglishWithoutEnglish", {"fr_FR", "de_DE"}, false, "en_US", "de_DE"},
                      Lookup{"NoLocaleName", {"de_DE", "en_US"}, false, "not a locale", std::nullopt},
                      Lookup{"EmptyNameWithoutItsEntry", {"de_DE"}, false, "", std::nullopt},
                      Lookup{"EmptyNameWithItsEntry", {"de_DE"}, true, "", ""}),
    [](auto const& info) { return std::string(info.param.name); });

// Without any entry the model's own error reaches the host.
TEST_F(DescriptorBindings, ALookupWithoutMetaInformationIsRefused) {
    Value const object = harness.construct(Dynamic, {hostModel});
    for (char const* method : {"getMetaInfoForCurrentLocale", "getMetaInfoForLocale"}) {
        std::vector<Value> const inputs =
            std::string(method) == "getMetaInfoForLocale" ? std::vector<Value>{Value("de")} : std::vector<Value>{};
        EXPECT_EQ(hostErrorOf([&] { harness.call(object, method, inputs); }),
                  "dashboard:algomanager:MetricMetaInfoNotAvailable");
    }
    // A locale must be text; a number that reaches the method is refused, not read.
    Value const one = number(1.0);
    tobs::COSValue const inputs[] = {tobs::COSValue(object.array()), tobs::COSValue(one.array())};
    for (char const* method : {"getMetaInfoForLocale", "addLocale"}) {
        int nlhs = 1;
        tobs::COSMethodInfo& info = *harness.findClass(Dynamic).findMethod(name(method));
        EXPECT_EQ(hostErrorOf([&] { info.invoke(harness.client(), nlhs, nullptr, 2, inputs); }),
                  "Vestra:factory:NotText");
    }
    EXPECT_EQ(model().getImpl()->size(), 1u);
}

TEST_F(DescriptorBindings, AddingLocalesAndDependenciesAnswersNothing) {
    Value const object = harness.construct(Dynamic, {hostModel});
    AlgorithmDynamicProperties const element = dashboard::model::cast<AlgorithmDynamicProperties>(elementOf(object));
    EXPECT_TRUE(harness.call(object, "addLocale", {Value("de_DE")}, 1).empty());
    EXPECT_TRUE(harness.call(object, "addAlgorithmDependency", {Value(u"m1")}, 1).empty());
    EXPECT_TRUE(harness.call(object, "addAlgorithmDependency", {Value(u"m1")}, 1).empty());
    EXPECT_EQ(element->getMetaInformation().size(), 1u);
    ASSERT_EQ(element->getAlgorithmDependencies().size(), 2u);
    for (auto const& dependency : element->getAlgorithmDependencies()) {
        EXPECT_EQ(dependency->getID(), u"m1");
    }
    EXPECT_EQ(hostErrorOf([&] { harness.call(object, "addLocale", {Value("de_DE")}); }),
              "kf0:messages:UniquenessConstraint");
    EXPECT_TRUE(testsupport::consistent(model()));
}

struct Keyed {
    char const* owner;
    char const* method;
    char const* element;
    char const* key;
    // The key as host code writes it.
    Value first;
    Value second;
    Value third;
    // The elements of the map.
    std::function<std::size_t(ModelElement const& owner)> count;
};

class KeyedCreation : public DescriptorBindings, public ::testing::WithParamInterface<Keyed> {};

// A new element goes in under its key; one whose key is taken stays in the
// model outside the map, and the map is as it was.
TEST_P(KeyedCreation, InsertsUnderTheKeyAndRefusesATakenOne) {
    Keyed const& keyed = GetParam();
    Value const owner = harness.construct(keyed.owner, {hostModel});
    Value const made = call(owner, keyed.method, {Value::structure({{keyed.key, keyed.first}}), Value(UuidText)});
    EXPECT_TRUE(vxIsClass(made.array(), keyed.element));
    EXPECT_EQ(elementOf(made).getImpl()->getUuid(), boost::uuids::string_generator()(UuidText));
    EXPECT_EQ(containerOf(made), elementOf(owner));
    Value const plain = call(owner, keyed.method, {Value::structure({{keyed.key, keyed.second}})});
    EXPECT_FALSE(elementOf(plain).getImpl()->getUuid().is_nil());
    EXPECT_EQ(keyed.count(elementOf(owner)), 2u);

    std::size_t const before = size();
    EXPECT_EQ(hostErrorOf([&] {
                  harness.call(owner, keyed.method, {Value::structure({{keyed.key, keyed.first}})});
              }),
              "kf0:messages:UniquenessConstraint");
    EXPECT_EQ(size(), before + 1);
    EXPECT_EQ(keyed.count(elementOf(owner)), 2u);

    // Only self: the empty key, once.
    call(owner, keyed.method);
    EXPECT_EQ(hostErrorOf([&] { harness.call(owner, keyed.method); }), "kf0:messages:UniquenessConstraint");
    EXPECT_EQ(keyed.count(elementOf(owner)), 3u);
    for (std::vector<Value> const& refused :
         std::vector<std::vector<Value>>{{Value(1.0)}, {Value(u"abc")}, {Value(1.0), Value(UuidText)}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(owner, keyed.method, refused); }), "kf0:messages:InvalidValue");
    }
    EXPECT_EQ(size(), before + 3);

    // The key setter keeps the map keyed: a taken key is refused and changes
    // nothing; a free one moves the entry, so its old key is free again.
    std::string const unchanged = testsupport::dump(model());
    EXPECT_EQ(hostErrorOf([&] { harness.set(plain, keyed.key, keyed.first); }), "kf0:messages:UniquenessConstraint");
    EXPECT_EQ(testsupport::dump(model()), unchanged);
    harness.set(plain, keyed.key, keyed.third);
    call(owner, keyed.method, {Value::structure({{keyed.key, keyed.second}})});
    EXPECT_EQ(keyed.count(elementOf(owner)), 4u);
    EXPECT_TRUE(testsupport::consistent(model()));
}

template <class Owner, auto get>
std::size_t mapSize(ModelElement const& owner) {
    return (dashboard::model::cast<Owner>(owner).operator->()->*get)().size();
}

INSTANTIATE_TEST_SUITE_P(
    Maps, KeyedCreation,
    ::testing::Values(
        Keyed{Dynamic, "createIntoMetaInformation", MetaInfo, "Locale", Value("de_DE"), Value("fr"), Value("it"),
              mapSize<AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getMetaInformation>},
        Keyed{Dynamic, "createIntoParameterValues", Parameter, "ID", Value(u"p"), Value(u"q"), Value(u"r"),
              mapSize<AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getParameterValues>},
        Keyed{MetaInfo, "createIntoParameterNames", ParameterInfo, "ID", Value(u"p"), Value(u"q"), Value(u"r"),
              mapSize<AlgorithmMetaInfo, &AlgorithmMetaInfo::Impl::getParameterNames>},
        Keyed{Static, "createIntoDefaultParameterValues", Parameter, "ID", Value(u"p"), Value(u"q"), Value(u"r"),
              mapSize<AlgorithmStaticProperties, &AlgorithmStaticProperties::Impl::getDefaultParameterValues>}),
    [](auto const& info) { return std::string(info.param.method); });

struct Appending {
    char const* owner;
    char const* method;
    // The dependencies of the owner, in order.
    std::function<std::vector<std::u16string>(ModelElement const& owner)> ids;
};

class AppendingCreation : public DescriptorBindings, public ::testing::WithParamInterface<Appending> {};

// A list of dependencies has no key and is not unique: each call appends.
TEST_P(AppendingCreation, AppendsEachNewElement) {
    Value const owner = harness.construct(GetParam().owner, {hostModel});
    Value const first = call(owner, GetParam().method, {Value::structure({{"ID", Value(u"m1")}})});
    Value const second = call(owner, GetParam().method);
    Value const third = call(owner, GetParam().method);
    for (Value const& made : {first, second, third}) {
        EXPECT_TRUE(vxIsClass(made.array(), Dependency));
        EXPECT_EQ(containerOf(made), elementOf(owner));
    }
    EXPECT_EQ(GetParam().ids(elementOf(owner)), (std::vector<std::u16string>{u"m1", u"", u""}));
    EXPECT_TRUE(testsupport::consistent(model()));
}

template <class Owner, auto get>
std::vector<std::u16string> dependencyIds(ModelElement const& owner) {
    std::vector<std::u16string> ids;
    for (auto const& dependency : (dashboard::model::cast<Owner>(owner).operator->()->*get)()) {
        ids.push_back(dependency->getID());
    }
    return ids;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AppendingCreation,
    ::testing::Values(
        Appending{
            Dynamic, "createIntoAlgorithmDependencies",
            dependencyIds<AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getAlgorithmDependencies>},
        Appending{
            Static, "createIntoDataServiceDependencies",
            dependencyIds<AlgorithmStaticProperties, &AlgorithmStaticProperties::Impl::getDataServiceDependencies>}),
    [](auto const& info) { return std::string(info.param.method); });

struct Single {
    char const* owner;
    char const* property;
    char const* element;
    // An initializer of the element.
    std::vector<std::pair<std::string, Value>> fields;
};

class SingleCreation : public DescriptorBindings, public ::testing::WithParamInterface<Single> {};

// A new child replaces the one held, which stays in the model uncontained;
// assigning an empty array empties the property the same way.
TEST_P(SingleCreation, ReplacesTheChildHeld) {
    Single const& single = GetParam();
    std::string const method = std::string("createInto") + single.property;
    Value const owner = harness.construct(single.owner, {hostModel});
    Value const first = call(owner, method.c_str(), {Value::structure(single.fields)});
    Value const second = call(owner, method.c_str());
    EXPECT_TRUE(vxIsClass(second.array(), single.element));
    EXPECT_TRUE(harness.get(owner, single.property).sameObject(second));
    EXPECT_EQ(containerOf(second), elementOf(owner));
    EXPECT_TRUE(elementOf(first));
    EXPECT_FALSE(containerOf(first));

    harness.set(owner, single.property, first);
    EXPECT_EQ(containerOf(first), elementOf(owner));
    EXPECT_FALSE(containerOf(second));
    harness.set(owner, single.property, Value());
    Value const none = harness.get(owner, single.property);
    EXPECT_TRUE(vxIsClass(none.array(), single.element));
    EXPECT_FALSE(elementOf(none));
    EXPECT_FALSE(containerOf(first));
    EXPECT_EQ(size(), 3u);
    EXPECT_TRUE(testsupport::consistent(model()));
}

INSTANTIATE_TEST_SUITE_P(Children, SingleCreation,
                         ::testing::Values(Single{MetaInfo, "ValueName", ValueInfo, {{"Name", Value(u"lines")}}},
                                           Single{Static, "ExecutionScope", Query, {{"Name", Value(u"q")}}}),
                         [](auto const& info) { return std::string(info.param.property); });

// The framework has no builder of the abstract value class: no value is made
// and the value held stays.
TEST_F(DescriptorBindings, CreateIntoValueWithoutABuilderIsAnInvalidValue) {
    Value const parameter = harness.callStatic(Parameter, "createEmptyInstance", {hostModel}).at(0);
    Value const held = harness.get(parameter, "Value");
    std::size_t const before = size();
    Value const init = Value::structure({{"Value", Value(1.0)}});
    for (std::vector<Value> const& inputs :
         std::vector<std::vector<Value>>{{}, {init}, {Value(UuidText)}, {init, Value(UuidText)}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(parameter, "createIntoValue", inputs); }),
                  "kf0:messages:InvalidValue");
    }
    EXPECT_EQ(size(), before);
    EXPECT_TRUE(harness.get(parameter, "Value").sameObject(held));
}

// A value is read under its own class and assigned from any value object.
TEST_F(DescriptorBindings, AParametersValueTravelsUnderItsOwnClass) {
    Value const parameter = harness.construct(Parameter, {hostModel});
    EXPECT_TRUE(vxIsClass(harness.get(parameter, "Value").array(), "metric.data.MetricDynamicValue"));
    Value const number = make("metric.data.DoubleValue", {{"Value", Value(2.5)}});
    harness.set(parameter, "Value", number);
    Value const read = harness.get(parameter, "Value");
    EXPECT_TRUE(vxIsClass(read.array(), "metric.data.DoubleValue"));
    EXPECT_TRUE(read.sameObject(number));
    EXPECT_EQ(containerOf(number), elementOf(parameter));
    harness.set(parameter, "Value", Value());
    EXPECT_FALSE(elementOf(harness.get(parameter, "Value")));
    EXPECT_FALSE(containerOf(number));
    EXPECT_TRUE(testsupport::consistent(model()));
}

TEST_F(DescriptorBindings, ScalarsOfStaticPropertiesTravelByTheirHostTypes) {
    Value const object = harness.construct(Static, {hostModel});
    auto literalOf = [&](char const* property) {
        Value const literal = harness.get(object, property);
        EXPECT_TRUE(vxIsClass(literal.array(), property == std::string("ExecutionContext") ? "metric.data.Context"
                                                                                           : "metric.data.ValueType"));
        return harness.call(literal, "getValue").at(0).toInt32();
    };
    EXPECT_EQ(literalOf("ExecutionContext"), 1);
    EXPECT_EQ(literalOf("ValueDataType"), 1);

    harness.set(object, "Version", Value(std::uint32_t{7}));
    harness.set(object, "IsBuiltIn", Value(true));
    harness.set(object, "ExecutionContext", harness.literal("metric.data.Context", "Load"));
    harness.set(object, "ValueDataType", harness.literal("metric.data.ValueType", "Fraction"));
    AlgorithmStaticProperties const element = dashboard::model::cast<AlgorithmStaticProperties>(elementOf(object));
    EXPECT_EQ(element->getVersion(), 7u);
    EXPECT_TRUE(element->getIsBuiltIn());
    EXPECT_EQ(harness.get(object, "Version").toUint64(), 7u);
    EXPECT_TRUE(harness.get(object, "IsBuiltIn").toBool());
    EXPECT_EQ(literalOf("ExecutionContext"), 2);
    EXPECT_EQ(literalOf("ValueDataType"), 5);
    // An empty array names no literal.
    harness.set(object, "ExecutionContext", Value());
    EXPECT_EQ(static_cast<int>(element->getExecutionContext()), 0);
    EXPECT_TRUE(testsupport::consistent(model()));
}

TEST_F(DescriptorBindings, TextsOfMetaInformationTravelUnchanged) {
    Value const info = harness.construct(MetaInfo, {hostModel});
    harness.set(info, "Locale", Value("en"));
    Value const locale = harness.get(info, "Locale");
    EXPECT_EQ(locale.className(), "char");
    EXPECT_EQ(locale.toText(), u"en");
    harness.set(info, "Locale", Value(u"sr_RS@latin\u00eb"));
    EXPECT_EQ(dashboard::model::cast<AlgorithmMetaInfo>(elementOf(info))->getLocale(), "sr_RS@latin\xc3\xab");
    harness.set(info, "Name", Value(u"Zo\u00eb"));
    EXPECT_EQ(harness.get(info, "Name").toText(), u"Zo\u00eb");

    Value const value = harness.construct(ValueInfo, {hostModel});
    harness.set(value, "Type", harness.literal("metric.data.ValueType", "Distribution"));
    harness.set(value, "Unit", Value(u"ms"));
    MetricValueMetaInfo const element = dashboard::model::cast<MetricValueMetaInfo>(elementOf(value));
    EXPECT_EQ(element->getType(), metric::data::ValueType::Distribution);
    EXPECT_EQ(element->getUnit(), u"ms");
    EXPECT_TRUE(testsupport::consistent(model()));
}

struct Collection {
    char const* owner;
    char const* property;
    char const* hostClass;
};

class Collections : public DescriptorBindings, public ::testing::WithParamInterface<Collection> {};

// A collection is one read-only host object by its kind, which holds one
// reference on the owner while it lives.
TEST_P(Collections, TravelAsOneObjectByTheirKind) {
    Value const owner = harness.construct(GetParam().owner, {hostModel});
    ModelElement const element = elementOf(owner);
    long const unread = element.getImpl()->getRefCount();
    {
        Value const collection = harness.get(owner, GetParam().property);
        EXPECT_TRUE(vxIsClass(collection.array(), GetParam().hostClass));
        EXPECT_TRUE(harness.get(owner, GetParam().property).sameObject(collection));
        EXPECT_EQ(element.getImpl()->getRefCount(), unread + 1);
    }
    EXPECT_EQ(element.getImpl()->getRefCount(), unread);
    EXPECT_EQ(hostErrorOf([&] { harness.set(owner, GetParam().property, Value()); }), "Vestra:class:ReadOnlyProperty");
}

INSTANTIATE_TEST_SUITE_P(Properties, Collections,
                         ::testing::Values(Collection{Dynamic, "MetaInformation", "kf.zero.Map"},
                                           Collection{Dynamic, "AlgorithmDependencies", "kf.zero.Sequence"},
                                           Collection{Dynamic, "ParameterValues", "kf.zero.Map"},
                                           Collection{MetaInfo, "ParameterNames", "kf.zero.Map"},
                                           Collection{Static, "DefaultParameterValues", "kf.zero.Map"},
                                           Collection{Static, "DataServiceDependencies", "kf.zero.Sequence"},
                                           Collection{ValueInfo, "Fields", "kf.zero.PrimitiveSequence"},
                                           Collection{ValueInfo, "EnumNames", "kf.zero.PrimitiveSequence"}),
                         [](auto const& info) { return std::string(info.param.property); });

// The names that the model holds are the ones the host sees, in order.
TEST_F(DescriptorBindings, FieldNamesAreTheModelsSequence) {
    Value const value = harness.construct(ValueInfo, {hostModel});
    MetricValueMetaInfo const element = dashboard::model::cast<MetricValueMetaInfo>(elementOf(value));
    element->getFieldsMutable().push_back(u"low");
    element->getFieldsMutable().push_back(u"high");
    Value const fields = harness.get(value, "Fields");
    auto const* bound = static_cast<kf::zero::AbstractPrimitiveCollection const*>(
        fields.object()->getBoundObject(name("kf.zero.PrimitiveSequence")));
    ASSERT_EQ(bound, static_cast<kf::zero::AbstractPrimitiveCollection const*>(&element->getFields()));
    EXPECT_EQ(element->getFields().getValues(), (std::vector<std::u16string>{u"low", u"high"}));
}

}  // namespace
