/*
 * Checks how the binding registry ties native addresses to host objects: which announcements reuse
 * a host object, which make a new one, and what ends the tie. The fixture registers handle classes
 * that log their releases, plus one value class. Announcing gives a test an owned host array, so
 * resetting that array is how a test gives up its hold on the host object. An int member serves as
 * the native object in most tests, where its address matters and its value does not. The outcome
 * is read from isNew, from the identity of element 0 and from the release log.
 */
#include <gtest/gtest.h>

#include <tobs/factory/Support.hpp>
#include <tobs/om.hpp>

#include "TestClasses.hpp"

namespace {

using namespace hosttest;
using host::hostErrorOf;
using matrix::from_vestra;
using tobs::COSValue;
using tobs::factory::basic::BindingRegistry;

// A value that counts its live copies.
struct Number {
    // Each constructor adds one and the destructor takes one away; assignment leaves the count
    // alone because it neither starts nor ends an object.
    Number() { ++live; }
    explicit Number(int v) : value(v) { ++live; }
    Number(Number const& other) : value(other.value) { ++live; }
    Number& operator=(Number const&) = default;
    ~Number() { --live; }

    int value = 0;
    static inline int live = 0;
};

// The value class among the test's handle classes: its host objects hold a Number of their own,
// made by a copier, rather than the address of the caller's.
class NumberClass final : public tobs::factory::NonHandleClassInfo<Number, Number> {
public:
    NumberClass() : NonHandleClassInfo("Number", "test.Number") {}
    void defineClass(tobs::COSClass&, tobs::COSClient const&) override {}
};

class Registry : public HostTest {
protected:
    // The classes are added before the package is registered and looked up, because the package
    // takes over whatever is pending when the host initializes it. The pointers kept here stay
    // good after that, since only the owning unique_ptr moves.
    void SetUp() override {
        thing = &addClass("Thing");
        other = &addClass("Other");
        made = &addClass("Made", [this](tobs::COSClass& cls) {
            auto signature = tobs::factory::impl::Invoker::createSignature("", "test.Made", {});
            cls.addMethod(std::make_unique<TestMethod>(
                "Made", std::move(signature), [this](int&, COSValue* plhs, int, COSValue const*) {
                    // Reads store through the fixture at the time of the call, so a test can
                    // change it between two constructions.
                    BindingRegistry::announceForConstructor(&native, name("test.Made"), plhs[0], store);
                }));
        });
        registerPackage();
        tobs::COSClass::getClass(name("test.Thing"))->getPackage()->addClass(std::make_unique<NumberClass>(), 2);
    }

    // The returned array owns its hold on the host object, and isNew tells whether this call had
    // to make that object.
    matrix::unique_array announce(void* object, char const* className, bool& isNew) {
        return from_vestra(BindingRegistry::announce(object, name(className), isNew).getArray());
    }

    TestClass* thing = nullptr;
    TestClass* other = nullptr;
    TestClass* made = nullptr;
    int native = 0;
    bool store = true;
};

// Two announcements give two arrays around one host object. The class name is part of the key, so
// the same address under another class gets a host object of its own.
TEST_F(Registry, AnnouncesOneHostObjectPerObjectAndClassName) {
    bool isNew = false;
    auto first = announce(&native, "test.Thing", isNew);
    EXPECT_TRUE(isNew);
    auto second = announce(&native, "test.Thing", isNew);
    EXPECT_FALSE(isNew);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(omGetArrayElement(first.get(), 0), omGetArrayElement(second.get(), 0));
    EXPECT_EQ(omGetArrayElement(first.get(), 0)->getBoundObject(name("test.Thing")), &native);
    auto underOther = announce(&native, "test.Other", isNew);
    EXPECT_TRUE(isNew);
    EXPECT_NE(omGetArrayElement(underOther.get(), 0), omGetArrayElement(first.get(), 0));
    EXPECT_TRUE(vxIsClass(underOther.get(), "test.Other"));
}

TEST_F(Registry, AnnouncesNullAsAnEmptyObjectOfTheClass) {
    // Starts as true so that the check below proves the call wrote false.
    bool isNew = true;
    auto empty = announce(nullptr, "test.Thing", isNew);
    EXPECT_FALSE(isNew);
    EXPECT_TRUE(vxIsEmpty(empty.get()));
    EXPECT_TRUE(vxIsClass(empty.get(), "test.Thing"));
    EXPECT_EQ(hostErrorOf([&] { announce(&native, "test.Missing", isNew); }), "Vestra:class:UndefinedClass");
}

TEST_F(Registry, ReleasingTheLastHostArrayReleasesTheObjectAndItsEntry) {
    bool isNew = false;
    auto first = announce(&native, "test.Thing", isNew);
    auto second = announce(&native, "test.Thing", isNew);
    // The second array still holds the host object, so the release log has to stay empty until
    // that one goes too.
    first.reset();
    EXPECT_TRUE(thing->released.empty());
    second.reset();
    EXPECT_EQ(thing->released, std::vector<void*>{&native});
    // The class calls remove from within its release; true means that the entry was still there at
    // that moment.
    EXPECT_EQ(thing->removedOnRelease, std::vector<bool>{true});
    auto again = announce(&native, "test.Thing", isNew);
    EXPECT_TRUE(isNew);
}

// One address has two entries here, and remove is given just the address. During the release of
// the Thing it must pick that entry and spare the Other's. Called outside a release, it then takes
// the Other's entry, and a second call finds nothing.
TEST_F(Registry, ARemovalWhileReleasingTakesOnlyThatHostObjectsEntry) {
    bool isNew = false;
    auto asThing = announce(&native, "test.Thing", isNew);
    auto asOther = announce(&native, "test.Other", isNew);
    asThing.reset();
    EXPECT_EQ(thing->removedOnRelease, std::vector<bool>{true});
    auto otherAgain = announce(&native, "test.Other", isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(omGetArrayElement(otherAgain.get(), 0), omGetArrayElement(asOther.get(), 0));
    EXPECT_TRUE(BindingRegistry::remove(&native));
    EXPECT_FALSE(BindingRegistry::remove(&native));
    announce(&native, "test.Other", isNew);
    EXPECT_TRUE(isNew);
}

TEST_F(Registry, TheConstructorBindsTheObjectAndStoresItWhenAsked) {
    for (bool const stored : {true, false}) {
        store = stored;
        // Both arrays go at the end of the pass, which also clears the entry; a leftover from the
        // stored pass would make isNew false in the next one.
        host::Value object = harness.construct("test.Made");
        EXPECT_EQ(object.object()->getBoundObject(name("test.Made")), &native);
        bool isNew = false;
        auto announced = announce(&native, "test.Made", isNew);
        EXPECT_EQ(isNew, !stored) << stored;
        EXPECT_EQ(omGetArrayElement(announced.get(), 0) == object.object(), stored) << stored;
    }
}

TEST_F(Registry, AnObjectHasOneStoredHostObjectPerClassName) {
    bool isNew = false;
    // This array keeps the entry alive, so a constructor that stores meets a duplicate. The
    // refused construction must not release the native object, and with store off the same
    // construction succeeds.
    auto announced = announce(&native, "test.Made", isNew);
    EXPECT_EQ(hostErrorOf([&] { harness.construct("test.Made"); }), "Vestra:factory:DuplicateBinding");
    EXPECT_TRUE(made->released.empty());
    store = false;
    EXPECT_EQ(hostErrorOf([&] { harness.construct("test.Made"); }), "");
}

TEST_F(Registry, ValueAnnouncementsGiveFreshHostObjectsWithCopies) {
    int const liveBefore = Number::live;
    Number const source(5);
    auto copier = &tobs::factory::Marshaler<tobs::factory::DataTypePolicy>::copier<Number>;
    auto first = from_vestra(BindingRegistry::announceWithoutStoring(&source, name("test.Number"), copier).getArray());
    auto second = from_vestra(BindingRegistry::announceWithoutStoring(&source, name("test.Number"), copier).getArray());
    auto* firstValue = static_cast<Number*>(omGetArrayElement(first.get(), 0)->getBoundObject(name("test.Number")));
    auto* secondValue = static_cast<Number*>(omGetArrayElement(second.get(), 0)->getBoundObject(name("test.Number")));
    ASSERT_NE(firstValue, secondValue);
    EXPECT_NE(firstValue, &source);
    EXPECT_EQ(firstValue->value, 5);
    firstValue->value = 6;
    EXPECT_EQ(secondValue->value, 5);
    // The source and its two copies make three; once both arrays are reset, just the source is
    // left.
    EXPECT_EQ(Number::live, liveBefore + 3);
    first.reset();
    second.reset();
    EXPECT_EQ(Number::live, liveBefore + 1);
    EXPECT_EQ(hostErrorOf([&] { BindingRegistry::announceWithoutStoring(&source, name("test.Thing"), copier); }),
              "Vestra:factory:NoInstanceStorage");
}

// Retracting cuts the tie from the native side: the old host object stays but yields null, the
// address can be announced afresh, and dropping the old object releases nothing.
TEST_F(Registry, RetractedObjectsAreNoLongerReachedNorReleased) {
    bool isNew = false;
    auto before = announce(&native, "test.Thing", isNew);
    BindingRegistry::retract(&native);
    EXPECT_EQ(omGetArrayElement(before.get(), 0)->getBoundObject(name("test.Thing")), nullptr);
    auto after = announce(&native, "test.Thing", isNew);
    EXPECT_TRUE(isNew);
    before.reset();
    EXPECT_TRUE(thing->released.empty());
}

TEST_F(Registry, AShareableObjectRetractsItselfWhenDestroyed) {
    struct Shared final : tobs::factory::full::StdShareable {
        int getSharingType() const override { return 0; }
        std::string getFullyQualifiedTobsTypeName() const override { return "test.Thing"; }
    };
    auto shared = std::make_shared<Shared>();
    // The announcement takes a void pointer, which keeps exactly the address it is given, so the
    // conversion to the base comes first; the base may lie at another address than the whole
    // object.
    tobs::factory::full::Wrappable* wrappable = shared.get();
    bool isNew = false;
    auto object = announce(wrappable, "test.Thing", isNew);
    // Destroys the native object while its host object lives on, so a later release would be
    // handed a dangling address; the empty log below shows that none came.
    shared.reset();
    EXPECT_EQ(omGetArrayElement(object.get(), 0)->getBoundObject(name("test.Thing")), nullptr);
    object.reset();
    EXPECT_TRUE(thing->released.empty());
}

TEST(SelfPointer, NullIsAnInvalidHandle) {
    int self = 0;
    EXPECT_EQ(hostErrorOf([] { tobs::factory::impl::validateSelfPointer(nullptr); }), "Vestra:class:InvalidHandle");
    EXPECT_EQ(hostErrorOf([&] { tobs::factory::impl::validateSelfPointer(&self); }), "");
}

}  // namespace
