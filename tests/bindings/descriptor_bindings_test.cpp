// The bindings of the algorithm descriptor classes: their member tables, the
// locale lookup, the creating methods, copies and the errors of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
#include "model/data/SingleValues.hpp"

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
     {method("getMetaInfoForCurrentLocale", MetaInfo, {Dynamic}), method("getMetaInfoForLocale", MetaInfo, {Dynamic, "char"}),
      method("addLocale", "", {Dynamic, "char"}), method("addAlgorithmDependency", "", {Dynamic, Text}),
      createEmptyInstance(Dynamic)}},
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

// The platform's host class of query configurations, which its own module
// would register: a plain handle class.
class QueryConfigurationClass final : public kf::zero::hq::KF0WrapperInfo<dqx::gdb::QueryConfiguration> {
public:
    QueryConfigurationClass() : KF0WrapperInfo("QueryConfiguration", Query) {}
    bool isAbstract() const override { return false; }
    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        cls.addSuperclass(name(kf::zero::hq::ModelElementClassName), 1, 0, 1);
    }
};

class QueryPackage final : public kf::zero::hq::EmptyParentPackage {
public:
    QueryPackage() : EmptyParentPackage("dqx.gdb") {}
    void initializePackage(tobs::COSPackage& package) override {
        package.addClass(std::make_unique<QueryConfigurationClass>(), 2);
    }
};

class DescriptorBindings : public BindingsHost {
protected:
    DescriptorBindings() { kf::zero::hq::EmptyParentPackage::registerPackage(std::make_unique<QueryPackage>()); }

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
        EXPECT_TRUE(testsupport::raises(
            [&] { info.invoke(harness.client(), nlhs, nullptr, required - 1, slots.data()); }, "kf0:messages",
            "InvalidValue"));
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
    ::testing::Values(
        EmptyInstance{Dynamic,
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
    EXPECT_EQ(elementOf(current),
              elementOf(call(object, "getMetaInfoForLocale", {Value("de_AT")})));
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
        std::vector<Value> const inputs = std::string(method) == "getMetaInfoForLocale" ? std::vector<Value>{Value("de")}
                                                                                        : std::vector<Value>{};
        EXPECT_EQ(hostErrorOf([&] { harness.call(object, method, inputs); }),
                  "dashboard:algomanager:MetricMetaInfoNotAvailable");
    }
    // A locale must be text; a number is refused, not read.
    EXPECT_EQ(hostErrorOf([&] { harness.call(object, "addLocale", {number(1.0)}); }), "Vestra:factory:NotText");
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
    EXPECT_EQ(hostErrorOf([&] { harness.call(owner, keyed.method, {Value::structure({{keyed.key, keyed.first}})}); }),
              "kf0:messages:UniquenessConstraint");
    EXPECT_EQ(size(), before + 1);
    EXPECT_EQ(keyed.count(elementOf(owner)), 2u);

    // Only self: the empty key, once.
    call(owner, keyed.method);
    EXPECT_EQ(hostErrorOf([&] { harness.call(owner, keyed.method); }), "kf0:messages:UniquenessConstraint");
    EXPECT_EQ(keyed.count(elementOf(owner)), 3u);
    for (std::vector<Value> const& refused : std::vector<std::vector<Value>>{{Value(1.0)}, {Value(u"abc")}, {Value(1.0), Value(UuidText)}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(owner, keyed.method, refused); }), "kf0:messages:InvalidValue");
    }
    EXPECT_EQ(size(), before + 3);
    EXPECT_TRUE(testsupport::consistent(model()));
}

template <class Owner, auto get>
std::size_t mapSize(ModelElement const& owner) {
    return (dashboard::model::cast<Owner>(owner).operator->()->*get)().size();
}

INSTANTIATE_TEST_SUITE_P(
    Maps, KeyedCreation,
    ::testing::Values(
        Keyed{Dynamic, "createIntoMetaInformation", MetaInfo, "Locale", Value("de_DE"), Value("fr"),
              mapSize<AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getMetaInformation>},
        Keyed{Dynamic, "createIntoParameterValues", Parameter, "ID", Value(u"p"), Value(u"q"),
              mapSize<AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getParameterValues>},
        Keyed{MetaInfo, "createIntoParameterNames", ParameterInfo, "ID", Value(u"p"), Value(u"q"),
              mapSize<AlgorithmMetaInfo, &AlgorithmMetaInfo::Impl::getParameterNames>},
        Keyed{Static, "createIntoDefaultParameterValues", Parameter, "ID", Value(u"p"), Value(u"q"),
              mapSize<AlgorithmStaticProperties, &AlgorithmStaticProperties::Impl::getDefaultParameterValues>}),
    [](auto const& info) { return std::string(info.param.method); });

}  // namespace
