// The bindings of the algorithm descriptor classes: their member tables,
// the checks of every method's self and inputs, copies, empty instances and
// the properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <tobs/factory/Methods.hpp>

#include "DescriptorBindings.hpp"
#include "MemberLines.hpp"
#include "Messages.hpp"

namespace {

using namespace descriptortest;
using kf::zero::ModelElement;
using metric::data::AlgorithmDynamicProperties;
using metric::data::AlgorithmMetaInfo;
using metric::data::AlgorithmStaticProperties;
using metric::data::MetricValueMetaInfo;

// Host type names as the member tables declare them. A collection is declared by a general type
// such as this Set, while the object read from the property has a more specific class, for example
// kf.zero.Map.
constexpr char const* ModelClass = "kf.zero.Model";
constexpr char const* Text = "TobsFactoryString scalar";
constexpr char const* Set = "kf.zero.Set";

// A member as the host sees it: a property (host type, read-only, flag word)
// or a method (output, inputs, optional inputs, attribute word).
struct Member {
    // The name as the host calls it; for a constructor this is the class name without its package.
    std::string name;
    bool isMethod;
    // For a method this is the output; an empty text stands for no output and is written as
    // "void".
    std::string type;
    std::vector<std::string> inputs;
    // Counts from the end of the inputs: three inputs with two optional ones leave the first
    // required.
    int optional;
    bool readOnly;
    // Flags of a property or attributes of a method. In a method's word, bit 0x8 marks it static
    // and bit 0x2 hidden, as lineOf reads them.
    std::uint32_t word;
};

Member property(std::string name, std::string type, std::uint32_t flags = 0) {
    return {std::move(name), false, std::move(type), {}, 0, false, flags};
}
// The type defaults to the general set, which fits the keyed maps and the dependency lists; the
// primitive collections name their own type.
Member readOnly(std::string name, std::string type = Set, std::uint32_t flags = 0) {
    return {std::move(name), false, std::move(type), {}, 0, true, flags};
}
// The inputs of an instance method include self as the first one, so they count towards the
// required inputs.
Member method(std::string name, std::string output, std::vector<std::string> inputs, int optional = 0,
              std::uint32_t attributes = 0) {
    return {std::move(name), true, std::move(output), std::move(inputs), optional, false, attributes};
}

// The expected definition of one class. Just the parts that differ between classes are stored;
// members() adds the constructor, StaticMetaClass and copy, which the classes share, at their
// places.
struct Table {
    char const* className;
    bool hidden;
    std::vector<Member> properties;
    // Methods between the properties and "StaticMetaClass".
    std::vector<Member> creating;
    // Kept per class because the hidden value class also hides its copy method, with 0x2, while
    // the others use 0.
    std::uint32_t copyAttributes;
    // Methods after "copy".
    std::vector<Member> specific;

    std::string shortName() const {
        std::string const qualified = className;
        // For a name without a dot, rfind returns npos, and adding one wraps to zero, so the whole
        // name is kept.
        return qualified.substr(qualified.rfind('.') + 1);
    }
    // Every member in the order of the class definition.
    std::vector<Member> members() const {
        // The constructor must stay first: the table test recognizes it by its position. It needs
        // the model and takes an initializer and a UUID as optional inputs.
        std::vector<Member> all{method(shortName(), className, {ModelClass, "any", "any"}, 2)};
        all.insert(all.end(), properties.begin(), properties.end());
        all.insert(all.end(), creating.begin(), creating.end());
        // The word contains the static bit 0x8, and there are no inputs, not even a self.
        all.push_back(method("StaticMetaClass", "kf.zero.meta.Class", {}, 0, 0x208));
        all.push_back(method("copy", className, {className, ModelClass}, 0, copyAttributes));
        all.insert(all.end(), specific.begin(), specific.end());
        return all;
    }
};

// Self is required; the initializer and the UUID after it are optional, so such a method can be
// called with one input.
Member createInto(char const* owner, std::string property, std::string element) {
    return method("createInto" + property, std::move(element), {owner, "any", "char"}, 2);
}
// A static method: its one input is the model and not a self, which the test of missing inputs has
// to tell apart.
Member createEmptyInstance(char const* owner) {
    return method("createEmptyInstance", owner, {ModelClass}, 0, 0x8);
}

// The order of the entries within a class is part of the expectation, because the test compares
// whole lists of lines. Adding, removing or moving a member in a binding needs the same change
// here.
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

// GoogleTest finds this overload through the type's namespace and prints the class name for a
// parameter, instead of the raw bytes of the struct.
void PrintTo(Table const& table, std::ostream* out) {
    *out << table.className;
}

// The qualified name contains dots, which are not allowed in the name of a test case.
std::string tableName(::testing::TestParamInfo<Table> const& info) {
    return info.param.shortName();
}

// A member's line as memberLines writes it, in a class hidden or not; only
// the constructor names its arguments.
std::string lineOf(Member const& member, bool hidden, bool constructor) {
    std::ostringstream line;
    // A property takes its hidden mark from the class, whereas a method takes it from its own
    // attribute word. A read-only property of the hidden class gives "Fields:
    // kf.zero.PrimitiveSet, read-only, flags 0x800, hidden".
    if (!member.isMethod) {
        line << member.name << ": " << member.type << (member.readOnly ? ", read-only" : "") << std::hex
             << ", flags 0x" << member.word << (hidden ? ", hidden" : "");
        return line.str();
    }
    line << member.name << '(';
    // For a creating method this is 3 - 2 = 1, so self stands plain and the two inputs after it
    // are put in brackets. Without optional inputs it equals the number of inputs and nothing is
    // bracketed.
    std::size_t const firstOptional = member.inputs.size() - static_cast<std::size_t>(member.optional);
    for (std::size_t i = 0; i < member.inputs.size(); ++i) {
        line << (i > 0 ? ", " : "") << (i >= firstOptional ? "[" : "") << member.inputs[i]
             << (i >= firstOptional ? "]" : "");
    }
    line << ") -> " << (member.type.empty() ? "void" : member.type);
    if (constructor) {
        line << " 'model' 'opt_init' 'opt_uuid'";
    }
    // The word is written in hexadecimal, followed by the meaning of the two known bits: 0x208
    // gives "attributes 0x208, static".
    line << std::hex << " attributes 0x" << member.word << ((member.word & 0x8) != 0 ? ", static" : "")
         << ((member.word & 0x2) != 0 ? ", hidden" : "");
    return line.str();
}

class DescriptorMembers : public DescriptorBindings, public ::testing::WithParamInterface<Table> {
protected:
    // A host value for a required input of a declared type.
    Value inputOf(std::string const& type) {
        // The required inputs in the tables, apart from self, are a model, a narrow text or a
        // UTF-16 text. A new required type in a table needs a branch here.
        if (type == ModelClass) {
            return hostModel;
        }
        return type == "char" ? Value("en") : Value(u"x");
    }
};

TEST_P(DescriptorMembers, DefineTheirTableInOrder) {
    Table const& table = GetParam();
    // A class that is not bound as expected ends the test here, because the comparison below needs
    // its definition.
    ASSERT_NO_FATAL_FAILURE(expectBoundClass(table.className, {.hidden = table.hidden}));

    std::vector<std::string> expected;
    for (Member const& member : table.members()) {
        // The list is empty just for the first member, which is the constructor, so that one line
        // gets the argument names.
        expected.push_back(lineOf(member, table.hidden, expected.empty()));
    }
    // Comparing the complete lists catches a missing, an additional or a misplaced member as well
    // as a wrong type or word.
    EXPECT_EQ(memberLines(harness.findClass(table.className)), expected);
}

// Every instance method refuses a self that is no live element of its class
// and a call with fewer inputs than it reads, before touching any model.
TEST_P(DescriptorMembers, MethodsRefuseADeadSelfAndMissingInputs) {
    Table const& table = GetParam();
    Value const object = construct(table.className);
    // A live element of another class, which shows that being alive is not enough for a self.
    Value const other = construct(Dependency);
    Value const deadModel = newModel();
    // Built in a model of its own, so that destroying that model kills this element and leaves the
    // fixture's model as it is.
    Value const dead = harness.construct(table.className, {deadModel});
    destroyModel(deadModel);
    // Taken after the live objects are made, so an unchanged size at the end means that no refused
    // call created an element.
    std::size_t const before = size();
    for (Member const& member : table.members()) {
        // Properties are not invoked, and the constructor has no self. StaticMetaClass has no
        // inputs, so there is no smaller count to try.
        if (!member.isMethod || member.name == table.shortName() || member.name == "StaticMetaClass") {
            continue;
        }
        SCOPED_TRACE(member.name);
        // addLocale gives 2 - 0 = 2 and a creating method 3 - 2 = 1, so the short call below
        // passes one input or none.
        int const required = static_cast<int>(member.inputs.size()) - member.optional;
        std::vector<Value> inputs;
        for (int i = 0; i < required; ++i) {
            // Input 0 is self if it is declared with the class under test. For createEmptyInstance
            // it is the model, which inputOf supplies.
            inputs.push_back(i == 0 && member.inputs[0] == table.className ? object : inputOf(member.inputs[i]));
        }
        std::vector<tobs::COSValue> slots;
        for (Value const& input : inputs) {
            slots.emplace_back(input.array());
        }
        tobs::COSMethodInfo& info = *harness.findClass(table.className).findMethod(name(member.name));
        int nlhs = 0;
        // The slots hold the full set of inputs and just the count is one too low, so the refusal
        // must come from the count and not from an unreadable value.
        EXPECT_TRUE(
            testsupport::raises([&] { info.invoke(harness.client(), nlhs, nullptr, required - 1, slots.data()); },
                                "kf0:messages", "InvalidValue"));
        // A static method has no self that could be dead, so the second half does not apply to it.
        if (member.word & 0x8) {
            continue;
        }
        for (Value const& self : {dead, other, Value()}) {
            // The other inputs stay valid, which leaves self as the sole reason for the refusal.
            // The call goes through callStatic with self as a plain first input, so the unusable
            // self is handed over like other values.
            inputs[0] = self;
            EXPECT_EQ(hostErrorOf([&] { harness.callStatic(table.className, member.name, inputs); }),
                      "Vestra:class:InvalidHandle");
        }
    }
    EXPECT_EQ(size(), before);
    EXPECT_TRUE(consistent());
}

// A copy is of the same class in the model given, which must be alive.
TEST_P(DescriptorMembers, CopyIntoALiveModelOnly) {
    Table const& table = GetParam();
    Value const object = construct(table.className);
    // A second model, so that the checks can tell the model given from the one that holds the
    // original.
    Value const target = newModel();
    Value const copy = call(object, "copy", {target});
    EXPECT_TRUE(vxIsClass(copy.array(), table.className));
    EXPECT_NE(elementOf(copy), elementOf(object));
    EXPECT_EQ(elementOf(copy).getImpl()->getModel(), modelOf(target));
    EXPECT_TRUE(testsupport::consistent(modelOf(target)));

    Value const dead = newModel();
    destroyModel(dead);
    // Counted after the successful copy; the refused ones must leave this model as it is.
    std::size_t const before = modelOf(target).getImpl()->size();
    // Three ways of not being a live model: an empty array, a text and a model object whose model
    // has been destroyed.
    for (Value const& into : {Value(), Value(u"m"), dead}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(object, "copy", {into}); }), "kf0:messages:CannotCreateWithoutModel");
    }
    EXPECT_EQ(modelOf(target).getImpl()->size(), before);
}

INSTANTIATE_TEST_SUITE_P(Classes, DescriptorMembers, ::testing::ValuesIn(tables), tableName);

// The check differs per class because an empty instance comes with class-specific contents, such
// as a first child or a default text.
struct EmptyInstance {
    char const* className;
    // What the new element holds, read through the host.
    std::function<void(host::Harness& harness, Value const& made)> check;
};

class EmptyInstances : public DescriptorBindings, public ::testing::WithParamInterface<EmptyInstance> {};

TEST_P(EmptyInstances, AreMadeInTheModelGiven) {
    // The method is static and takes the model as its input; its single output is the new element.
    Value const made = harness.callStatic(GetParam().className, "createEmptyInstance", {hostModel}).at(0);
    EXPECT_TRUE(vxIsClass(made.array(), GetParam().className));
    EXPECT_EQ(elementOf(made).getImpl()->getModel(), model());
    // The contents are checked before the refused calls, directly after the element was made.
    GetParam().check(harness, made);
    EXPECT_TRUE(consistent());

    // Includes the new element and the children that came with it, so the refused calls below are
    // measured on their own.
    std::size_t const before = size();
    Value const dead = newModel();
    destroyModel(dead);
    for (Value const& into : {Value(), Value(u"m"), dead}) {
        EXPECT_EQ(hostErrorOf([&] { harness.callStatic(GetParam().className, "createEmptyInstance", {into}); }),
                  "kf0:messages:CannotCreateWithoutModel");
    }
    EXPECT_EQ(size(), before);
}

// An empty instance is more than a constructed object. The meta information already has a
// ValueName element, the static properties contain a query and a scope text, and a parameter holds
// a string value.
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
                                        // The class alone would not prove that a child is there,
                                        // because an empty property also reads as an object of its
                                        // declared class.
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

// A collection property and the class of the object read from it. This is the concrete kind, Map,
// Sequence or PrimitiveSequence, and not the general set type declared in the tables.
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
    // The baseline already includes the references held by the owner's host object and by the
    // local handle, so the checks below need just the difference.
    long const unread = element.getImpl()->getRefCount();
    {
        Value const collection = harness.get(owner, GetParam().property);
        EXPECT_TRUE(vxIsClass(collection.array(), GetParam().hostClass));
        // The second read returns the object that is still alive, so it takes no further reference
        // and the count below rises by one, not by two.
        EXPECT_TRUE(harness.get(owner, GetParam().property).sameObject(collection));
        EXPECT_EQ(element.getImpl()->getRefCount(), unread + 1);
    }
    // The block has ended and released the host object of the collection, which must give its
    // reference back. Otherwise the owner would be kept alive by a collection that nobody holds.
    EXPECT_EQ(element.getImpl()->getRefCount(), unread);
    EXPECT_EQ(hostErrorOf([&] { harness.set(owner, GetParam().property, Value()); }), "Vestra:class:ReadOnlyProperty");
}

// The property names the case and must be unique in this list, although several owners appear more
// than once.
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
    Value const value = construct(ValueInfo);
    MetricValueMetaInfo const element = dashboard::model::cast<MetricValueMetaInfo>(elementOf(value));
    // The names are added through the model and not through the host, so the host object has to
    // show what the model holds.
    element->getFieldsMutable().push_back(u"low");
    element->getFieldsMutable().push_back(u"high");
    Value const fields = harness.get(value, "Fields");
    // The bound pointer is read as the abstract collection base. The model's own sequence is
    // converted to the same base before the comparison, since a base part may lie at another
    // address than the whole object.
    auto const* bound = static_cast<kf::zero::AbstractPrimitiveCollection const*>(
        fields.object()->getBoundObject(name("kf.zero.PrimitiveSequence")));
    // Equal addresses mean that the host object refers to the model's sequence itself, so there is
    // no copy that could fall behind.
    ASSERT_EQ(bound, static_cast<kf::zero::AbstractPrimitiveCollection const*>(&element->getFields()));
    EXPECT_EQ(element->getFields().getValues(), (std::vector<std::u16string>{u"low", u"high"}));
}

// A value is read under its own class and assigned from any value object.
TEST_F(DescriptorBindings, AParametersValueTravelsUnderItsOwnClass) {
    Value const parameter = construct(Parameter);
    // A constructed parameter reads its value under the declared class. An assigned value reads
    // under its own, more specific class.
    EXPECT_TRUE(vxIsClass(harness.get(parameter, "Value").array(), "metric.data.MetricDynamicValue"));
    // Made on its own first, so that the assignment below is what puts it into the parameter.
    Value const number = make("metric.data.DoubleValue", {{"Value", Value(2.5)}});
    harness.set(parameter, "Value", number);
    Value const read = harness.get(parameter, "Value");
    EXPECT_TRUE(vxIsClass(read.array(), "metric.data.DoubleValue"));
    // Reading gives back the very object that was assigned, and the check after it shows that the
    // parameter now contains its element.
    EXPECT_TRUE(read.sameObject(number));
    EXPECT_EQ(containerOf(number), elementOf(parameter));
    // An empty array removes the value from the parameter. The number loses its container but can
    // still be asked for it.
    harness.set(parameter, "Value", Value());
    EXPECT_FALSE(elementOf(harness.get(parameter, "Value")));
    EXPECT_FALSE(containerOf(number));
    EXPECT_TRUE(consistent());
}

TEST_F(DescriptorBindings, ScalarsOfStaticPropertiesTravelByTheirHostTypes) {
    Value const object = construct(Static);
    // Checks the class of the literal and returns its number. The property is compared as a
    // std::string because comparing two char pointers would compare addresses and not texts.
    auto literalOf = [&](char const* property) {
        Value const literal = harness.get(object, property);
        EXPECT_TRUE(vxIsClass(literal.array(), property == std::string("ExecutionContext") ? "metric.data.Context"
                                                                                           : "metric.data.ValueType"));
        return call(literal, "getValue").toInt32();
    };
    // Both enumerations start at 1 in a new object, so the values set below, 2 and 5, prove that
    // the assignments took effect.
    EXPECT_EQ(literalOf("ExecutionContext"), 1);
    EXPECT_EQ(literalOf("ValueDataType"), 1);

    harness.set(object, "Version", Value(std::uint32_t{7}));
    harness.set(object, "IsBuiltIn", Value(true));
    harness.set(object, "ExecutionContext", harness.literal("metric.data.Context", "Load"));
    harness.set(object, "ValueDataType", harness.literal("metric.data.ValueType", "Fraction"));
    AlgorithmStaticProperties const element = dashboard::model::cast<AlgorithmStaticProperties>(elementOf(object));
    // Checked in the model first and through the host afterwards, so an error in writing is not
    // hidden by a matching error in reading.
    EXPECT_EQ(element->getVersion(), 7u);
    EXPECT_TRUE(element->getIsBuiltIn());
    EXPECT_EQ(harness.get(object, "Version").toUint64(), 7u);
    EXPECT_TRUE(harness.get(object, "IsBuiltIn").toBool());
    EXPECT_EQ(literalOf("ExecutionContext"), 2);
    EXPECT_EQ(literalOf("ValueDataType"), 5);
    // An empty array names no literal.
    harness.set(object, "ExecutionContext", Value());
    // The result is 0 and not the starting value 1: clearing the property does not restore what a
    // new object holds.
    EXPECT_EQ(static_cast<int>(element->getExecutionContext()), 0);
    EXPECT_TRUE(consistent());
}

TEST_F(DescriptorBindings, TextsOfMetaInformationTravelUnchanged) {
    Value const info = construct(MetaInfo);
    harness.set(info, "Locale", Value("en"));
    Value const locale = harness.get(info, "Locale");
    // The locale is the one property here that travels as plain char; the name and the unit use
    // the host's string type.
    EXPECT_EQ(locale.className(), "char");
    EXPECT_EQ(locale.toText(), u"en");
    harness.set(info, "Locale", Value(u"sr_RS@latin\u00eb"));
    // The model keeps the locale as UTF-8, so the one UTF-16 unit 00eb arrives as the two bytes c3
    // ab.
    EXPECT_EQ(dashboard::model::cast<AlgorithmMetaInfo>(elementOf(info))->getLocale(), "sr_RS@latin\xc3\xab");
    harness.set(info, "Name", Value(u"Zo\u00eb"));
    // The name is written and read through the host, so the accented letter has to survive both
    // directions.
    EXPECT_EQ(harness.get(info, "Name").toText(), u"Zo\u00eb");

    Value const value = construct(ValueInfo);
    // The type and the unit are set through the host and read from the model, which shows that the
    // properties of the hidden class can be written as well.
    harness.set(value, "Type", harness.literal("metric.data.ValueType", "Distribution"));
    harness.set(value, "Unit", Value(u"ms"));
    MetricValueMetaInfo const element = dashboard::model::cast<MetricValueMetaInfo>(elementOf(value));
    EXPECT_EQ(element->getType(), metric::data::ValueType::Distribution);
    EXPECT_EQ(element->getUnit(), u"ms");
    EXPECT_TRUE(consistent());
}

}  // namespace
