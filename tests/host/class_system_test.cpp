/*
 * Checks the class system that the tobs host offers to native code, from interned names through
 * packages, class definition and construction to the conversion repository and a whole host
 * session. The fixture tests collect class descriptions with addClass, hand them over with
 * registerPackage and then look the classes up by their full "test." name. A lambda given to
 * addClass is the body of the definition and runs when members are first needed, so variables it
 * captures by reference must still be alive then. Refusals are compared by the identifier that
 * hostErrorOf returns. The last test makes its own harness, because a second one cannot be created
 * while one is alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include <tobs/COSTypeRepository.hpp>
#include <tobs/factory/Properties.hpp>
#include <tobs/factory/Support.hpp>
#include <tobs/om.hpp>

#include "TestClasses.hpp"

namespace {

using namespace hosttest;
using host::hostErrorOf;
using host::Value;
using matrix::from_vestra;
using tobs::COSClass;
using tobs::COSPackage;
using tobs::COSValue;

// Builds a member that can be added to a class. Each listed input is required, and the default
// body leaves nlhs and the output slots untouched, so a test that only looks members up needs no
// body.
std::unique_ptr<TestMethod> method(std::string methodName, std::initializer_list<std::string_view> inputs = {},
                                   TestMethod::Body body = [](int&, COSValue*, int, COSValue const*) {}) {
    auto signature = tobs::factory::impl::Invoker::createSignature("", "void", inputs);
    return std::make_unique<TestMethod>(std::move(methodName), std::move(signature), std::move(body));
}

// Answers 1.0 without reading the object it is given, so a property can be built on it with no
// native object bound.
class Constant final : public tobs::factory::impl::Getter {
public:
    COSValue get(tobs::COSInterface&) const override { return COSValue::fromDouble(1.0); }
    char const* getTypeName() const override { return "double scalar"; }
};

std::unique_ptr<tobs::factory::impl::PropertyImpl> property(std::string propertyName) {
    return std::make_unique<tobs::factory::impl::PropertyImpl>(std::move(propertyName), 0, std::make_unique<Constant>());
}

// Forwards to the constructor of "int32", as an enumeration's constructor does.
std::unique_ptr<TestMethod> int32Constructor(std::string className) {
    // The single input is made optional, since setOptionalInputs counts from the end of the input
    // list.
    auto signature = tobs::factory::impl::Invoker::createSignature("", "void", {"any"});
    signature->setOptionalInputs(1);
    // The body captures nothing and looks "int32" up on each call. It passes nlhs and plhs on
    // unchanged, so the constructor of "int32" writes straight into the output slots of the class
    // being constructed.
    return std::make_unique<TestMethod>(
        std::move(className), std::move(signature), [](int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) {
            COSClass* int32 = COSClass::getClass(name("int32"));
            int32->invokeMethod(*int32->findConstructor(), tobs::COSClient::getHostClient(), nlhs, plhs, nrhs, prhs);
        });
}

TEST(InternedName, EqualTextsGiveEqualNames) {
    // The second text is joined at run time and lies at another address than the literal, so
    // equality has to come from the characters. The next check shows that case counts.
    EXPECT_EQ(name("metric.data"), tobs::internal::makeInterned(std::string("metric.") + "data"));
    EXPECT_FALSE(name("metric.data") == name("metric.Data"));
    EXPECT_EQ(name("metric.data").view(), "metric.data");
    // A null pointer and an empty text both give the default name, whose c_str() is an empty
    // string and not null, so callers can print it without a check.
    EXPECT_EQ(tobs::internal::makeInterned(static_cast<char const*>(nullptr)), tobs::InternedName());
    EXPECT_EQ(name(""), tobs::InternedName());
    EXPECT_TRUE(tobs::InternedName().empty());
    EXPECT_STREQ(tobs::InternedName().c_str(), "");
}

using Packages = HostTest;

TEST_F(Packages, SubPackagesAreNamedUnderTheirParent) {
    auto& root = COSPackage::addPackage(std::make_unique<TestPackage>("alpha"));
    // The sub-package states its own name, "beta", and the parent puts "alpha." in front. Lookups
    // need the joined name, which is why "beta" alone finds nothing below.
    auto& sub = root.addSubPackage(std::make_unique<TestPackage>("beta"));
    EXPECT_EQ(sub.getName().view(), "alpha.beta");
    EXPECT_EQ(sub.getParent(), &root);
    EXPECT_EQ(root.getParent(), nullptr);
    EXPECT_EQ(COSPackage::getPackage(name("alpha")), &root);
    EXPECT_EQ(COSPackage::getPackage(name("alpha.beta")), &sub);
    EXPECT_EQ(COSPackage::getPackage(name("beta")), nullptr);
    EXPECT_EQ(root.getSubPackageNames(), std::vector{name("alpha.beta")});
}

TEST_F(Packages, NamesAreUniqueAndHaveNoDot) {
    auto& root = COSPackage::addPackage(std::make_unique<TestPackage>("alpha"));
    // Puts a class called "beta" in the package first. Classes and sub-packages share one set of
    // names, so both the sub-package and the second class of that name are refused below.
    root.addClass(std::make_unique<TestClass>("beta", "alpha.beta"), 2);
    EXPECT_EQ(hostErrorOf([] { COSPackage::addPackage(std::make_unique<TestPackage>("alpha")); }),
              "Vestra:package:DuplicateName");
    EXPECT_EQ(hostErrorOf([&] { root.addSubPackage(std::make_unique<TestPackage>("beta")); }),
              "Vestra:package:DuplicateName");
    EXPECT_EQ(hostErrorOf([&] { root.addClass(std::make_unique<TestClass>("beta", "alpha.beta"), 2); }),
              "Vestra:package:DuplicateName");
    // The dot separates the levels of a full name, so an own name may not contain one, nor may it
    // be empty.
    for (char const* invalid : {"", "a.b"}) {
        EXPECT_EQ(hostErrorOf([&] { root.addSubPackage(std::make_unique<TestPackage>(invalid)); }),
                  "Vestra:package:InvalidName")
            << invalid;
    }
}

TEST_F(Packages, AClassNamesItselfAsItsPackageDoes) {
    auto& root = COSPackage::addPackage(std::make_unique<TestPackage>("alpha"));
    // The own name is fine here. The full name is what fails, since it has to be the package name,
    // a dot and the own name, here "alpha.Thing".
    EXPECT_EQ(hostErrorOf([&] { root.addClass(std::make_unique<TestClass>("Thing", "beta.Thing"), 2); }),
              "Vestra:package:ClassNameMismatch");
    // The options are kept as given: 7 goes in and getRegistrationOptions() answers 7.
    COSClass& cls = root.addClass(std::make_unique<TestClass>("Thing", "alpha.Thing"), 7);
    EXPECT_EQ(cls.getName().view(), "alpha.Thing");
    EXPECT_EQ(cls.getShortName().view(), "Thing");
    EXPECT_EQ(cls.getRegistrationOptions(), 7);
    EXPECT_EQ(cls.getPackage(), &root);
    EXPECT_EQ(COSClass::getClass(name("alpha.Thing")), &cls);
}

TEST_F(Packages, RegisterTheirClassesWhenTheHostFirstNeedsThem) {
    addClass("Thing");
    addClass("Secret").hidden = true;
    TestPackage& package = registerPackage();
    EXPECT_EQ(package.initializations, 0);
    // A lookup that finds nothing still initializes the package, because its classes are not known
    // before that. The count goes from 0 to 1 here and stays at 1 through the later lookups.
    EXPECT_EQ(COSClass::getClass(name("test.Missing")), nullptr);
    EXPECT_EQ(package.initializations, 1);
    EXPECT_NE(COSClass::getClass(name("test.Thing")), nullptr);
    EXPECT_NE(COSClass::getClass(name("test.Secret")), nullptr);
    // A hidden class can be looked up by name, as the line above shows, but is left out of the
    // list of class names.
    EXPECT_EQ(COSPackage::getPackage(name("test"))->getClassNames(), std::vector{name("test.Thing")});
    EXPECT_EQ(package.initializations, 1);
    // An unknown package and a name without its package both answer null and raise no error.
    EXPECT_EQ(COSClass::getClass(name("nowhere.Thing")), nullptr);
    EXPECT_EQ(COSClass::getClass(name("Thing")), nullptr);
}

using Classes = HostTest;

TEST_F(Classes, AreDefinedOnceOnFirstUse) {
    TestClass& thing = addClass("Thing", [](COSClass& cls) { cls.addMethod(method("run")); });
    registerPackage();
    COSClass* cls = COSClass::getClass(name("test.Thing"));
    // Getting the class does not define it. The findMethod call below runs the definition, and
    // getMembers then uses the result, so the count ends at 1.
    EXPECT_EQ(thing.definitions, 0);
    EXPECT_NE(cls->findMethod(name("run")), nullptr);
    cls->getMembers();
    EXPECT_EQ(thing.definitions, 1);
}

// The definition adds "run" before it throws. That member must be dropped with the failed attempt,
// otherwise the second attempt would meet it again.
TEST_F(Classes, AFailedDefinitionLeavesTheClassUndefined) {
    bool fail = true;
    TestClass& thing = addClass("Thing", [&fail](COSClass& cls) {
        cls.addMethod(method("run"));
        if (fail) {
            throw std::runtime_error("not now");
        }
    });
    registerPackage();
    COSClass* cls = COSClass::getClass(name("test.Thing"));
    EXPECT_THROW(cls->getMembers(), std::runtime_error);
    // The lambda holds fail by reference, so clearing it here lets the second attempt run to its
    // end.
    fail = false;
    auto members = cls->getMembers();
    ASSERT_NE(tobs::cosiToMethod(members.nextElement()), nullptr);
    // Exactly one member is left, so nothing of the first attempt survived. The count of 2 below
    // includes the attempt that failed.
    EXPECT_FALSE(members.hasMoreElements());
    EXPECT_EQ(thing.definitions, 2);
}

TEST_F(Classes, TakeMembersOnlyWhileUnderDefinition) {
    addClass("Thing");
    registerPackage();
    COSClass* cls = COSClass::getClass(name("test.Thing"));
    // The class is registered but its definition has not started, so a member is refused. After
    // getMembers has finished the definition, the property is refused with the same error. Members
    // have to be added from inside the definition.
    EXPECT_EQ(hostErrorOf([&] { cls->addMethod(method("early")); }), "Vestra:class:NotUnderDefinition");
    cls->getMembers();
    EXPECT_EQ(hostErrorOf([&] { cls->addProperty(property("Late")); }), "Vestra:class:NotUnderDefinition");
}

TEST_F(Classes, FindMembersOwnFirstThenThroughTheirSuperclasses) {
    addClass("Base", [](COSClass& cls) {
        cls.addMethod(method("shared"));
        cls.addMethod(method("inherited"));
        cls.addProperty(property("Size"));
    });
    addClass("Derived", [](COSClass& cls) {
        // The three numbers are stored with the superclass in the order given, and getSuperclasses
        // answers them as {1, 0, 1} below.
        cls.addSuperclass(name("test.Base"), 1, 0, 1);
        cls.addMethod(method("shared"));
    });
    registerPackage();
    COSClass* base = COSClass::getClass(name("test.Base"));
    COSClass* derived = COSClass::getClass(name("test.Derived"));
    // The iterator gives the method of Derived first and the one of Base second. findMethod
    // answers the first of them, so a method of the same name in a derived class hides the
    // inherited one.
    auto shared = derived->findMethods(name("shared"));
    tobs::COSMethodInfo* own = tobs::cosiToMethod(shared.nextElement());
    EXPECT_EQ(tobs::cosiToMethod(shared.nextElement()), base->findMethod(name("shared")));
    EXPECT_NE(own, base->findMethod(name("shared")));
    EXPECT_EQ(derived->findMethod(name("shared")), own);
    // Inherited members are not copied: Derived answers the very pointer that Base answers, for
    // methods and for properties.
    EXPECT_EQ(derived->findMethod(name("inherited")), base->findMethod(name("inherited")));
    EXPECT_EQ(derived->findProperty(name("Size")), base->findProperty(name("Size")));
    EXPECT_EQ(derived->findMethod(name("missing")), nullptr);
    ASSERT_EQ(derived->getSuperclasses().size(), 1u);
    EXPECT_EQ(derived->getSuperclasses()[0].cls.get(), base);
    EXPECT_EQ(derived->getSuperclasses()[0].arguments, (std::array<int, 3>{1, 0, 1}));
    EXPECT_TRUE(derived->isSubclassOf(name("test.Base")));
    EXPECT_FALSE(base->isSubclassOf(name("test.Derived")));
}

TEST_F(Classes, ObjectsAnswerTheirBoundObjectUnderTheirClassAndSuperclasses) {
    addClass("Base");
    addClass("Derived", [](COSClass& cls) { cls.addSuperclass(name("test.Base"), 1, 0, 1); });
    addClass("Other");
    registerPackage();
    int native = 0;
    bool isNew = false;
    auto array = from_vestra(
        tobs::factory::basic::BindingRegistry::announce(&native, name("test.Derived"), isNew).getArray());
    // The bound pointer is answered under the object's own class and under each superclass,
    // unchanged. Under an unrelated class the answer is null, which native code has to check
    // before it casts.
    tobs::COSInterface* object = omGetArrayElement(array.get(), 0);
    EXPECT_EQ(object->getBoundObject(name("test.Derived")), &native);
    EXPECT_EQ(object->getBoundObject(name("test.Base")), &native);
    EXPECT_EQ(object->getBoundObject(name("test.Other")), nullptr);
    // vxIsA accepts superclasses, while vxIsClass wants the exact class. The object is therefore a
    // "test.Base" for the first and not for the second.
    EXPECT_TRUE(vxIsA(array.get(), "test.Base"));
    EXPECT_FALSE(vxIsClass(array.get(), "test.Base"));
    EXPECT_TRUE(vxIsClass(array.get(), "test.Derived"));
    EXPECT_FALSE(vxIsA(array.get(), "test.Other"));
}

TEST_F(Classes, ObjectArraysSplitIntoElementsAndJoinIntoRows) {
    addClass("Base");
    addClass("Other");
    registerPackage();
    int first = 0;
    int second = 0;
    int other = 0;
    bool isNew = false;
    using tobs::factory::basic::BindingRegistry;
    auto a = from_vestra(BindingRegistry::announce(&first, name("test.Base"), isNew).getArray());
    auto b = from_vestra(BindingRegistry::announce(&second, name("test.Base"), isNew).getArray());
    auto none = from_vestra(omCreateTOBSEmpty(name("test.Base")));
    // The empty array in the middle adds nothing: one element, none and one element give a row of
    // 1 by 2.
    vxArray const* parts[] = {a.get(), none.get(), b.get()};
    auto row = from_vestra(omConcatenateObjects(parts));
    EXPECT_EQ(std::vector<std::size_t>(vxGetDimensions(row.get()).begin(), vxGetDimensions(row.get()).end()),
              (std::vector<std::size_t>{1, 2}));
    // Index 1 is the second element, which came from b. The new array refers to the same object as
    // b, as the comparison of the two element pointers shows, so no object is copied.
    auto element = from_vestra(omCreateArrayOfElement(row.get(), 1));
    EXPECT_EQ(vxGetNumberOfElements(element.get()), 1u);
    EXPECT_TRUE(vxIsClass(element.get(), "test.Base"));
    EXPECT_EQ(omGetArrayElement(element.get(), 0), omGetArrayElement(b.get(), 0));
    // Indexes start at 0, so 2 is just past the end of two elements. That answers null, and so
    // does an array that holds no objects, even at index 0.
    EXPECT_EQ(omCreateArrayOfElement(row.get(), 2), nullptr);
    auto number = from_vestra(vxCreateNumericScalar(1.0));
    EXPECT_EQ(omCreateArrayOfElement(number.get(), 0), nullptr);

    auto foreign = from_vestra(BindingRegistry::announce(&other, name("test.Other"), isNew).getArray());
    vxArray const* mixed[] = {a.get(), foreign.get()};
    vxArray const* notObjects[] = {number.get()};
    // Joining is stricter than splitting. Parts of different classes, parts that are not objects
    // and an empty list all raise the same error.
    EXPECT_EQ(hostErrorOf([&] { omConcatenateObjects(mixed); }), "Vestra:array:InvalidArgument");
    EXPECT_EQ(hostErrorOf([&] { omConcatenateObjects(notObjects); }), "Vestra:array:InvalidArgument");
    EXPECT_EQ(hostErrorOf([&] { omConcatenateObjects({}); }), "Vestra:array:InvalidArgument");
}

TEST_F(Classes, RefuseSuperclassesThatCannotBe) {
    addClass("Orphan", [](COSClass& cls) { cls.addSuperclass(name("test.Nothing"), 1, 0, 1); });
    // The loop is a single class here, while Ping and Pong name each other, so both lengths of
    // loop are covered.
    addClass("Ouroboros", [](COSClass& cls) { cls.addSuperclass(name("test.Ouroboros"), 1, 0, 1); });
    addClass("Ping", [](COSClass& cls) { cls.addSuperclass(name("test.Pong"), 1, 0, 1); });
    addClass("Pong", [](COSClass& cls) { cls.addSuperclass(name("test.Ping"), 1, 0, 1); });
    // Counted is left a handle class, as addClass makes it by default, and a handle class cannot
    // be built on "int32". The tests that do build on it set handle to false first.
    addClass("Counted", [](COSClass& cls) { cls.addSuperclass(name("int32"), 1, 0, 1); });
    registerPackage();
    std::pair<char const*, char const*> const cases[] = {
        {"test.Orphan", "Vestra:class:UndefinedSuperclass"},
        {"test.Ouroboros", "Vestra:class:CircularDefinition"},
        {"test.Ping", "Vestra:class:CircularDefinition"},
        {"test.Counted", "Vestra:class:HandleMismatch"},
    };
    for (auto const& [className, error] : cases) {
        // Registering these classes raises nothing. A superclass is resolved when the class is
        // defined, so the error comes out of this call.
        EXPECT_EQ(hostErrorOf([&] { COSClass::getClass(name(className))->getMembers(); }), error) << className;
    }
}

TEST_F(Classes, TheirConstructorIsTheOwnMethodNamedAsTheClass) {
    addClass("Short", [](COSClass& cls) { cls.addMethod(method("Short")); });
    addClass("Long", [](COSClass& cls) { cls.addMethod(method("test.Long")); });
    addClass("None", [](COSClass& cls) { cls.addMethod(method("other")); });
    // Heir inherits the method "Short" but gets no constructor from it, because a constructor is
    // looked for among the class's own methods.
    addClass("Heir", [](COSClass& cls) { cls.addSuperclass(name("test.Short"), 1, 0, 1); });
    registerPackage();
    EXPECT_STREQ(COSClass::getClass(name("test.Short"))->findConstructor()->getName(), "Short");
    EXPECT_STREQ(COSClass::getClass(name("test.Long"))->findConstructor()->getName(), "test.Long");
    EXPECT_EQ(COSClass::getClass(name("test.None"))->findConstructor(), nullptr);
    EXPECT_EQ(COSClass::getClass(name("test.Heir"))->findConstructor(), nullptr);
}

TEST_F(Classes, ConstructionChecksTheClassAndTheInputs) {
    // Abstract has a constructor, so the refusal below can come only from its being abstract and
    // not from a missing constructor.
    addClass("Abstract", [](COSClass& cls) { cls.addMethod(method("Abstract")); }).abstract = true;
    addClass("Plain");
    addClass("Needy", [](COSClass& cls) { cls.addMethod(method("Needy", {"any"})); });
    addClass("Made", [](COSClass& cls) { cls.addMethod(method("Made", {"any"})); });
    registerPackage();
    std::pair<char const*, char const*> const cases[] = {
        {"test.Abstract", "Vestra:class:AbstractClass"},
        {"test.Plain", "Vestra:class:NoConstructor"},
        {"test.Needy", "Vestra:class:NotEnoughInputs"},
        {"test.Missing", "Vestra:class:UndefinedClass"},
    };
    for (auto const& [className, error] : cases) {
        EXPECT_EQ(hostErrorOf([&] { harness.construct(className); }), error) << className;
    }
    // Made declares one input and gets two, and the extra one is accepted. Its body does nothing,
    // so the object and its class come from the host and not from the constructor.
    Value made = harness.construct("test.Made", {Value(1.0), Value(2.0)});
    EXPECT_TRUE(vxIsClass(made.array(), "test.Made"));
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(Classes, AFailedConstructionReleasesTheNativeStorage) {
    int storage = 0;
    // Gives the host a known address as the instance, so the test can recognize it in the list of
    // released pointers.
    class WithStorage final : public TestClass {
    public:
        using TestClass::TestClass;
        void* createInstance() override { return storage; }
        void* storage = nullptr;
    };
    auto info = std::make_unique<WithStorage>("Failing", "test.Failing", [](COSClass& cls) {
        cls.addMethod(method("Failing", {}, [](int&, COSValue*, int, COSValue const*) {
            throw std::runtime_error("refused");
        }));
    });
    info->storage = &storage;
    // The reference is taken before info is moved away. The move changes the owner but not the
    // address, so the reference stays valid while the package keeps the class.
    WithStorage& failing = *info;
    // The lambda moves info out when the package is initialized, which happens inside the
    // construct call below. Until then this test still owns the class, so info has to stay in
    // scope.
    COSPackage::addPackage(std::make_unique<TestPackage>("test", [&info](COSPackage& package) {
        package.addClass(std::move(info), 2);
    }));
    EXPECT_EQ(hostErrorOf([&] { harness.construct("test.Failing"); }), "Vestra:host:NativeError");
    // The list holds the address exactly once: the storage was released after the constructor
    // threw, and not a second time.
    EXPECT_EQ(failing.released, std::vector<void*>{&storage});
}

TEST_F(Classes, ObjectsOfAClassOnInt32HoldACopyOfTheirUnderlyingArray) {
    addClass("Level", [](COSClass& cls) { cls.addSuperclass(name("int32"), 0, 0, 1); }).handle = false;
    addClass("Plain").handle = false;
    registerPackage();
    auto values = from_vestra(vxCreateNumericMatrix(1, 3, vxINT32_CLASS, vxREAL));
    // The second of three values is set to 5. It is changed to 6 after the object has been made,
    // and the object still answers 5.
    vxGetInt32s(values.get())[1] = 5;
    auto object = from_vestra(omCreateBuiltinBasedArrayFromUnderlyingArray(name("test.Level"), values.get()));
    EXPECT_TRUE(omIsTOBS(object.get()));
    EXPECT_TRUE(vxIsClass(object.get(), "test.Level"));
    EXPECT_TRUE(vxIsA(object.get(), "int32"));
    EXPECT_FALSE(vxIsClass(object.get(), "int32"));
    // An object counts as one element however many values lie under it, here three. Code that
    // wants the values has to ask for the underlying array.
    EXPECT_EQ(vxGetNumberOfElements(object.get()), 1u);
    EXPECT_EQ(omGetNumberOfElementsInUnderlyingArray(object.get()), 3u);
    vxGetInt32s(values.get())[1] = 6;
    EXPECT_EQ(vxGetInt32s(omGetUnderlyingArray(object.get()))[1], 5);

    auto empty = from_vestra(omCreateTOBSEmpty(name("test.Level")));
    EXPECT_TRUE(vxIsEmpty(empty.get()));
    EXPECT_TRUE(vxIsClass(empty.get(), "test.Level"));
    // An empty object array has no underlying array at all, so code that reads the values has to
    // check for empty or null first.
    EXPECT_EQ(omGetUnderlyingArray(empty.get()), nullptr);
    EXPECT_EQ(omGetNumberOfElementsInUnderlyingArray(empty.get()), 0u);

    auto real = from_vestra(vxCreateNumericScalar(1.0));
    // The underlying array must be of the built-in class itself, so a double is refused and not
    // converted. Plain has no built-in superclass, so it is refused even with an int32 array.
    EXPECT_EQ(hostErrorOf([&] { omCreateBuiltinBasedArrayFromUnderlyingArray(name("test.Level"), real.get()); }),
              "Vestra:class:InvalidUnderlyingArray");
    EXPECT_EQ(hostErrorOf([&] { omCreateBuiltinBasedArrayFromUnderlyingArray(name("test.Plain"), values.get()); }),
              "Vestra:class:InvalidUnderlyingArray");
}

TEST_F(Classes, TheInt32ConstructorRoundsAndSaturatesItsInput) {
    addClass("Level", [](COSClass& cls) {
        cls.addSuperclass(name("int32"), 0, 0, 1);
        cls.addMethod(int32Constructor("Level"));
    }).handle = false;
    registerPackage();
    // Halves round away from zero, so -2.5 gives -3, and 2.6 gives 3 where cutting off would give
    // 2. Values beyond the range stop at its ends, and NaN gives 0.
    std::pair<Value, std::int32_t> const cases[] = {
        {Value(2.6), 3},
        {Value(-2.5), -3},
        {Value(1e12), std::numeric_limits<std::int32_t>::max()},
        {Value(-1e12), std::numeric_limits<std::int32_t>::min()},
        {Value(std::nan("")), 0},
        {Value(true), 1},
        {Value(std::int32_t{7}), 7},
    };
    for (auto const& [input, expected] : cases) {
        Value level = harness.construct("test.Level", {input});
        EXPECT_EQ(vxGetInt32s(omGetUnderlyingArray(level.array()))[0], expected) << input.toDouble();
        Value plain = harness.construct("int32", {input});
        // Constructed directly, "int32" gives a plain array. An object appears only when a class
        // built on it is constructed.
        EXPECT_FALSE(omIsTOBS(plain.array()));
        EXPECT_EQ(plain.toInt32(), expected);
    }
    // An object of Level is accepted as input and its underlying value is read, so 4.0 becomes a
    // Level and then the plain number 4.
    Value fromLevel = harness.construct("int32", {harness.construct("test.Level", {Value(4.0)})});
    EXPECT_EQ(fromLevel.toInt32(), 4);
    // Text is refused even when it spells a number.
    EXPECT_EQ(hostErrorOf([&] { harness.construct("test.Level", {Value(u"4")}); }), "Vestra:class:InvalidConversion");
}

TEST_F(Classes, ObjectsConstructedWithAClientRunTheConstructorWithTheInputs) {
    addClass("Level", [](COSClass& cls) {
        cls.addSuperclass(name("int32"), 0, 0, 1);
        cls.addMethod(int32Constructor("Level"));
    }).handle = false;
    registerPackage();
    auto input = from_vestra(vxCreateNumericScalar(2.0));
    // The input count passed below has to match the number of slots at this address, here one.
    COSValue const slot(input.get());
    auto object = from_vestra(omConstructObjectWithClient(name("test.Level"), harness.client(), 1, &slot));
    EXPECT_EQ(vxGetInt32s(omGetUnderlyingArray(object.get()))[0], 2);
}

// Ignores its input and answers the number it was made with, so the result tells which conversion
// ran. The destroyed counter is shared by all instances and is not reset, so a test compares it
// with a value read beforehand.
class Fixed final : public tobs::COSTypeConversion {
public:
    explicit Fixed(double value) : m_value(value) {}
    ~Fixed() override { ++destroyed; }
    vxArray* convert(vxArray const&) const override { return vxCreateNumericScalar(m_value); }
    static inline int destroyed = 0;

private:
    double m_value;
};

using TypeRepository = HostTest;

TEST_F(TypeRepository, HoldsOneConversionPerPairOfTypes) {
    using tobs::COSTypeRepository;
    auto const any = name("any");
    auto const target = name("test.Target");
    auto input = from_vestra(vxCreateString_UTF8("x"));
    int const destroyedBefore = Fixed::destroyed;
    COSTypeRepository::addConversion(any, target, std::make_unique<Fixed>(1.0));
    // A pair has a direction: the conversion from any to target is not found from target to any.
    EXPECT_EQ(COSTypeRepository::getConversion(target, any), nullptr);
    COSTypeRepository::addConversion(any, target, std::make_unique<Fixed>(2.0));
    // Adding a second conversion for the same pair destroys the first at once, so a pointer to the
    // first from getConversion must not be used after this.
    EXPECT_EQ(Fixed::destroyed, destroyedBefore + 1);
    auto converted = from_vestra(COSTypeRepository::getConversion(any, target)->convert(*input));
    EXPECT_EQ(vxGetDoubles(converted.get())[0], 2.0);
    // Removal hands ownership to the caller. The conversion lives on in removed, so the destroyed
    // count is still one above the start.
    auto removed = COSTypeRepository::removeConversion(any, target);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(Fixed::destroyed, destroyedBefore + 1);
    EXPECT_EQ(COSTypeRepository::getConversion(any, target), nullptr);
    EXPECT_EQ(COSTypeRepository::removeConversion(any, target), nullptr);
}

TEST_F(TypeRepository, KnowsTheTextTypeOnceInitialized) {
    using tobs::COSTypeRepository;
    auto const from = name("char");
    auto const to = name("TobsFactoryString scalar");
    EXPECT_EQ(COSTypeRepository::getConversion(from, to), nullptr);
    tobs::factory::detail::initStringDataTypes();
    auto* conversion = COSTypeRepository::getConversion(from, to);
    // A second call leaves the registered conversion in place, so the pointer fetched above stays
    // valid.
    tobs::factory::detail::initStringDataTypes();
    EXPECT_EQ(COSTypeRepository::getConversion(from, to), conversion);
    auto text = from_vestra(vxCreateString_UTF8("Load"));
    auto converted = from_vestra(conversion->convert(*text));
    // The conversion has to make a new array, because the caller owns the result and would
    // otherwise free the input twice.
    EXPECT_NE(converted.get(), text.get());
    EXPECT_EQ(tobs::factory::extractString(COSValue(converted.get())), u"Load");
}

TEST(HostSession, StartsEmptyAndDropsWhatItRegistered) {
    int const destroyedBefore = TestClass::destroyed;
    // Declared outside the block so that the object survives the harness it was made with.
    matrix::unique_array outliving;
    {
        host::Harness harness;
        COSPackage::addPackage(std::make_unique<TestPackage>("test", [](COSPackage& package) {
            package.addClass(std::make_unique<TestClass>("Thing", "test.Thing"), 2);
        }));
        tobs::COSTypeRepository::addConversion(name("any"), name("test.Thing"), std::make_unique<Fixed>(0));
        // Static because the host object that refers to this address outlives the block, and a
        // plain local would be gone by then.
        static int native = 0;
        bool isNew = false;
        outliving.reset(tobs::factory::basic::BindingRegistry::announce(&native, name("test.Thing"), isNew).getArray());
        EXPECT_THROW(host::Harness(), std::logic_error);
    }
    // Ending the session destroyed the class that the package had taken over. The lookups below
    // show that the new session knows neither it nor its conversion.
    EXPECT_EQ(TestClass::destroyed, destroyedBefore + 1);
    host::Harness harness;
    EXPECT_EQ(COSPackage::getPackage(name("test")), nullptr);
    EXPECT_EQ(COSClass::getClass(name("test.Thing")), nullptr);
    EXPECT_EQ(tobs::COSTypeRepository::getConversion(name("any"), name("test.Thing")), nullptr);
    // Built-in classes are there from the start of each session, with no package registered.
    EXPECT_NE(COSClass::getClass(name("int32")), nullptr);
    EXPECT_FALSE(omGetTobsUsingUSM());
    // Released while the second session runs. Since harness is declared later it is destroyed
    // first, so without this line the object would be released with no session at all.
    outliving.reset();
}

}  // namespace
