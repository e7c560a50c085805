/*
 * Drives the demo module through the host harness, from loading and class lookup to construction,
 * properties, methods, enumerations, object lifetimes and termination. Most tests share a fixture
 * that turns on USM mode and then loads the module, so each starts with freshly registered
 * classes. Inputs and outputs travel as host Values. Failures are compared by the identifier that
 * hostErrorOf returns, where an empty string means nothing was raised. The module's own counts of
 * live objects and terminations are compared with an earlier reading, not with a fixed number.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <foundation/core/except.hpp>
#include <tobs/COSPackage.hpp>
#include <tobs/COSTypeRepository.hpp>
#include <tobs/om.hpp>

#include <host/Harness.hpp>

namespace {

using host::hostErrorOf;
using host::Value;

constexpr char const* Counter = "demo.counter.Counter";
constexpr char const* Mode = "demo.counter.Mode";

tobs::InternedName name(char const* text) {
    return tobs::internal::makeInterned(text);
}

// How often the host terminated the demo module.
int terminations() {
    // RTLD_NOLOAD gives a handle only if the module is already in the process, so the count comes
    // from the instance the harness loaded. The handle adds a reference, which dlclose gives back.
    void* module = dlopen(DEMO_MODULE, RTLD_NOW | RTLD_NOLOAD);
    auto* count = reinterpret_cast<int (*)()>(dlsym(module, "demo_terminations"));
    // Called before dlclose, because the function's code lives inside the module.
    int const answer = count();
    dlclose(module);
    return answer;
}

class DemoModule : public ::testing::Test {
protected:
    DemoModule() {
        // USM mode must be on before the load. Outside it a second load in the same process
        // registers nothing, and later tests would not find the classes.
        harness.setUsingUSM(true);
        harness.loadModule(DEMO_MODULE, "demo");
    }

    std::int32_t modeValue(Value const& mode) { return harness.call(mode, "getValue").at(0).toInt32(); }
    // Uses a static method, so reading the count needs no counter that would change it.
    std::uint64_t liveCounters() { return harness.callStatic(Counter, "live").at(0).toUint64(); }

    // A member, so each test has its own session. Values local to a test body are destroyed before
    // it.
    host::Harness harness;
};

TEST_F(DemoModule, RegistersItsPackagesThroughItsEntryPoint) {
    tobs::COSPackage* root = tobs::COSPackage::getPackage(name("demo"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getSubPackageNames(), std::vector{name("demo.counter")});
    // Names are fully qualified and compared in order, with the superclass Tally ahead of Counter.
    EXPECT_EQ(tobs::COSPackage::getPackage(name("demo.counter"))->getClassNames(),
              (std::vector{name("demo.counter.Tally"), name(Counter), name(Mode), name("demo.counter.Snapshot")}));
    EXPECT_TRUE(harness.findClass(Counter).isSubclassOf(name("demo.counter.Tally")));
}

struct Pattern {
    // Becomes the suffix of the generated test name, so it must be unique and use only letters,
    // digits and underscores.
    char const* name;
    std::vector<Value> inputs;
    std::u16string expectedName;
    std::uint64_t expectedCount;
};

class Construction : public DemoModule, public ::testing::WithParamInterface<Pattern> {};

TEST_P(Construction, AcceptsEveryInputPattern) {
    Value counter = harness.construct(Counter, GetParam().inputs);
    EXPECT_TRUE(vxIsClass(counter.array(), Counter));
    EXPECT_EQ(harness.get(counter, "Name").toText(), GetParam().expectedName);
    EXPECT_EQ(harness.get(counter, "Count").toUint64(), GetParam().expectedCount);
}

// A count left out is 0. A struct can supply both properties, or only the name with the count as a
// second input: Name d with 3.0 gives 3. A third input does not disturb the first two.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Construction,
    ::testing::Values(Pattern{"Name", {Value(u"a")}, u"a", 0}, Pattern{"NameAndCount", {Value(u"b"), Value(4.0)}, u"b", 4},
                      Pattern{"Struct", {Value::structure({{"Name", Value(u"c")}, {"Count", Value(2.0)}})}, u"c", 2},
                      Pattern{"StructAndCount", {Value::structure({{"Name", Value(u"d")}}), Value(3.0)}, u"d", 3},
                      Pattern{"ExtraInputsPassedOn", {Value(u"e"), Value(1.0), Value(u"ignored")}, u"e", 1}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(DemoModule, ConstructionErrorsReachTheHostWithTheirIdentifiers) {
    // A missing input is reported under the Vestra prefix, while an input of the wrong type gets
    // the module's own identifier, whether it stands in the place of the name or the count.
    EXPECT_EQ(hostErrorOf([&] { harness.construct(Counter); }), "Vestra:class:NotEnoughInputs");
    EXPECT_EQ(hostErrorOf([&] { harness.construct(Counter, {Value(1.0)}); }), "demo:counter:BadInput");
    EXPECT_EQ(hostErrorOf([&] { harness.construct(Counter, {Value(u"a"), Value(u"x")}); }), "demo:counter:BadInput");
    EXPECT_EQ(hostErrorOf([&] { harness.construct("demo.counter.Tally", {Value(u"a")}); }),
              "Vestra:class:AbstractClass");
}

TEST_F(DemoModule, PropertiesTravelInTheirHostTypes) {
    Value counter = harness.construct(Counter, {Value(u"a")});
    harness.set(counter, "Name", Value(u"Zo\u00eb"));
    // The bytes c3 af are UTF-8 for U+00EF, so text given as UTF-8 must read back as one UTF-16
    // unit.
    harness.set(counter, "Label", Value("na\xc3\xafve"));
    harness.set(counter, "Step", Value(0.25));
    harness.set(counter, "Enabled", Value(false));
    harness.set(counter, "Mode", harness.literal(Mode, "Down"));

    EXPECT_EQ(harness.get(counter, "Name").toText(), u"Zo\u00eb");
    Value label = harness.get(counter, "Label");
    EXPECT_EQ(label.className(), "char");
    EXPECT_EQ(label.toText(), u"na\u00efve");
    Value step = harness.get(counter, "Step");
    EXPECT_EQ(step.kind(), Value::Kind::Double);
    EXPECT_EQ(step.toDouble(), 0.25);
    Value enabled = harness.get(counter, "Enabled");
    EXPECT_EQ(enabled.kind(), Value::Kind::Logical);
    EXPECT_FALSE(enabled.toBool());
    Value mode = harness.get(counter, "Mode");
    EXPECT_TRUE(vxIsClass(mode.array(), Mode));
    EXPECT_EQ(modeValue(mode), 2);
}

TEST_F(DemoModule, ValuesReachSettersUnconverted) {
    Value counter = harness.construct(Counter, {Value(u"a")});
    // Text is not matched to a literal on this path. The set raises no error, and the mode reads
    // back as 0, not as the 2 of Down.
    harness.set(counter, "Mode", Value(u"Down"));
    EXPECT_EQ(modeValue(harness.get(counter, "Mode")), 0);
    harness.set(counter, "Enabled", Value(0.0));
    EXPECT_FALSE(harness.get(counter, "Enabled").toBool());
    EXPECT_EQ(hostErrorOf([&] { harness.set(counter, "Name", Value(1.0)); }), "Vestra:factory:NotText");
    EXPECT_EQ(hostErrorOf([&] { harness.set(counter, "Step", Value(u"x")); }), "Vestra:host:NotAScalar");
}

TEST_F(DemoModule, InheritedMembersReachTheObject) {
    // Starts at 3 so that the reset to 0 is visible.
    Value counter = harness.construct(Counter, {Value(u"a"), Value(3.0)});
    harness.call(counter, "reset", {}, 0);
    EXPECT_EQ(harness.get(counter, "Count").toUint64(), 0u);
    EXPECT_EQ(hostErrorOf([&] { harness.set(counter, "Count", Value(1.0)); }), "Vestra:class:ReadOnlyProperty");
    EXPECT_EQ(hostErrorOf([&] { harness.get(counter, "Size"); }), "Vestra:class:UndefinedProperty");
    EXPECT_EQ(hostErrorOf([&] { harness.call(counter, "grow"); }), "Vestra:class:UndefinedMethod");
}

TEST_F(DemoModule, MethodsTakeTheirOptionalInput) {
    Value counter = harness.construct(Counter, {Value(u"a")});
    // Without an input the counter grows by its Step, which is 1 at first; an input replaces the
    // step for that call. The count goes 0, 1, then 6 with the input 5, then 8 once Step is 2.
    auto outputs = harness.call(counter, "increment");
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].kind(), Value::Kind::Uint32);
    EXPECT_EQ(outputs[0].toUint64(), 1u);
    EXPECT_EQ(harness.call(counter, "increment", {Value(5.0)}).at(0).toUint64(), 6u);
    harness.set(counter, "Step", Value(2.0));
    EXPECT_EQ(harness.call(counter, "increment").at(0).toUint64(), 8u);
}

TEST_F(DemoModule, MethodErrorsReachTheHostWithTheirIdentifiers) {
    Value counter = harness.construct(Counter, {Value(u"a")});
    EXPECT_EQ(hostErrorOf([&] { harness.call(counter, "increment", {Value(-1.0)}); }), "demo:counter:NegativeStep");
    // An empty array has the class Counter but holds no object, so method calls and property reads
    // on it fail, each with its own identifier.
    Value none = Value::adopt(omCreateTOBSEmpty(name(Counter)));
    EXPECT_EQ(hostErrorOf([&] { harness.call(none, "increment"); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { harness.get(none, "Count"); }), "Vestra:class:NotAScalarObject");
    // The rejected negative step leaves the counter usable.
    EXPECT_EQ(hostErrorOf([&] { harness.call(counter, "increment"); }), "");
}

TEST_F(DemoModule, ATwiceReadObjectIsTheSameHostObject) {
    Value first = harness.construct(Counter, {Value(u"a")});
    Value second = harness.construct(Counter, {Value(u"b")});
    harness.set(first, "Partner", second);
    Value read = harness.get(first, "Partner");
    EXPECT_TRUE(read.sameObject(harness.get(first, "Partner")));
    EXPECT_TRUE(read.sameObject(second));
    // A default Value clears the partner. The property then reads as an empty array that still has
    // the class Counter.
    harness.set(first, "Partner", Value());
    Value none = harness.get(first, "Partner");
    EXPECT_TRUE(vxIsEmpty(none.array()));
    EXPECT_TRUE(vxIsClass(none.array(), Counter));
}

TEST_F(DemoModule, ReleasingHostObjectsReleasesTheirNativeObjects) {
    std::uint64_t const before = liveCounters();
    {
        Value first = harness.construct(Counter, {Value(u"a")});
        Value second = harness.construct(Counter, {Value(u"b")});
        harness.set(first, "Partner", second);
        // Reading the partner must not create a further native object, so the count stays at two
        // above the start. Once the scope ends, the link from first to second must not keep either
        // alive.
        Value partner = harness.get(first, "Partner");
        EXPECT_EQ(liveCounters(), before + 2);
    }
    EXPECT_EQ(liveCounters(), before);
}

TEST_F(DemoModule, AStaticMethodAskedForNoOutputStillProducesOne) {
    EXPECT_EQ(harness.callStatic(Counter, "live", {}, 0).size(), 1u);
    Value counter = harness.construct(Counter, {Value(u"a")});
    // The static method can also be reached through an object, with the same result for zero
    // requested outputs.
    EXPECT_EQ(harness.call(counter, "live", {}, 0).at(0).kind(), Value::Kind::Uint64);
}

TEST_F(DemoModule, SnapshotsAreValuesOfTheirOwn) {
    Value counter = harness.construct(Counter, {Value(u"a")});
    Value before = harness.call(counter, "snapshot").at(0);
    harness.call(counter, "increment");
    Value after = harness.call(counter, "snapshot").at(0);
    EXPECT_EQ(harness.get(before, "Count").toUint64(), 0u);
    EXPECT_EQ(harness.get(after, "Count").toUint64(), 1u);
    // Writing 9 into the earlier snapshot must leave the later one at 1, which shows that they
    // share no state.
    harness.set(before, "Count", Value(9.0));
    EXPECT_EQ(harness.get(after, "Count").toUint64(), 1u);
    EXPECT_EQ(harness.get(before, "Count").toUint64(), 9u);
    // The constructor accepts the 5.0 but does not take it as the count.
    EXPECT_EQ(harness.get(harness.construct("demo.counter.Snapshot", {Value(5.0)}), "Count").toUint64(), 0u);
}

TEST_F(DemoModule, EnumerationLiteralsAreObjectsOverInt32) {
    Value up = harness.literal(Mode, "Up");
    EXPECT_TRUE(vxIsA(up.array(), "int32"));
    EXPECT_EQ(modeValue(up), 1);
    EXPECT_EQ(harness.call(up, "getValue").at(0).kind(), Value::Kind::Int32);
    EXPECT_TRUE(up.sameObject(harness.literal(Mode, "Up")));
    // Constructing from a number gives an object with the value of Down, yet not the literal
    // itself. Only repeated literal lookups return the same object.
    Value constructed = harness.construct(Mode, {Value(2.0)});
    EXPECT_EQ(modeValue(constructed), 2);
    EXPECT_FALSE(constructed.sameObject(harness.literal(Mode, "Down")));
    EXPECT_EQ(hostErrorOf([&] { harness.literal(Mode, "Sideways"); }), "Vestra:class:UndefinedLiteral");
}

TEST_F(DemoModule, TextConvertsToModesThroughTheConversionItsPackageRegisters) {
    // This lookup has to come before findClass, since looking up the class is what makes the
    // conversion appear.
    EXPECT_EQ(tobs::COSTypeRepository::getConversion(name("any"), name(Mode)), nullptr);
    harness.findClass(Mode);
    auto* conversion = tobs::COSTypeRepository::getConversion(name("any"), name(Mode));
    ASSERT_NE(conversion, nullptr);
    Value down = Value::adopt(conversion->convert(*Value(u"Down").array()));
    EXPECT_TRUE(down.sameObject(harness.literal(Mode, "Down")));
    Value sideways(u"Sideways");
    {
        // Inside a CallScope the failure arrives as a host error with an identifier. Without one,
        // the same call throws a C++ exception, as checked below.
        host::CallScope call;
        EXPECT_EQ(hostErrorOf([&] { conversion->convert(*sideways.array()); }), "demo:counter:UnknownMode");
    }
    EXPECT_THROW(conversion->convert(*sideways.array()), foundation::core::except::IUserException);
}

TEST_F(DemoModule, HostValuesGatherObjectsAndValues) {
    Value first = harness.construct(Counter, {Value(u"a")});
    Value second = harness.construct(Counter, {Value(u"b")});
    Value both = Value::row({first, second});
    EXPECT_EQ(both.size(), 2u);
    EXPECT_EQ(both.className(), Counter);
    EXPECT_EQ(both.object(1), second.object());
    EXPECT_EQ(hostErrorOf([&] { harness.get(both, "Name"); }), "Vestra:class:NotAScalarObject");
    // A row needs elements of one class, so a Counter beside a Mode is refused. A cell can mix
    // them, as the next lines show.
    EXPECT_EQ(hostErrorOf([&] { Value::row({first, harness.literal(Mode, "Up")}); }), "Vestra:array:InvalidArgument");
    Value cell = Value::cell({Value(1.0), first});
    EXPECT_EQ(cell.className(), "cell");
    // Indexes start at 0, so cell 1 is the second entry, and it holds the same object as first,
    // not a copy.
    EXPECT_EQ(omGetArrayElement(vxGetCell(cell.array(), 1), 0), first.object());
    EXPECT_EQ(hostErrorOf([&] { harness.construct(Counter, {cell}); }), "demo:counter:BadInput");
}

TEST_F(DemoModule, InUSMModeEveryInitializationRegistersAnew) {
    // The fixture has already loaded the module once, so this second load meets its own package
    // names.
    EXPECT_EQ(hostErrorOf([&] { harness.loadModule(DEMO_MODULE, "demo"); }), "Vestra:package:DuplicateName");
}

TEST_F(DemoModule, RefusesModulesItCannotLoad) {
    EXPECT_EQ(hostErrorOf([&] { harness.loadModule("/nonexistent/libnothing.so", "nothing"); }),
              "Vestra:module:LoadFailed");
    // The library itself loads, but the entry point is looked up by the given package name, and
    // there is none for this one.
    EXPECT_EQ(hostErrorOf([&] { harness.loadModule(DEMO_MODULE, "other"); }), "Vestra:module:NoEntryPoint");
}

// Does without the fixture because the harness has to end inside the test, before the second
// reading.
TEST(DemoModuleSession, TerminatesTheModuleAtItsEnd) {
    int before = 0;
    {
        host::Harness harness;
        harness.setUsingUSM(true);
        harness.loadModule(DEMO_MODULE, "demo");
        before = terminations();
    }
    // Relies on the module staying in the process after the session, since terminations never
    // loads it. One session adds exactly one.
    EXPECT_EQ(terminations(), before + 1);
}

}  // namespace
