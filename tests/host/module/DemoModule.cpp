// A module that binds a small native counter to the host the way a library
// binds its classes. Package "demo.counter": the abstract handle class Tally,
// the handle class Counter derived from it, the enumeration Mode (on "int32")
// and the value class Snapshot.

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include <foundation/core/except.hpp>
#include <matrix/error.hpp>
#include <resource_core/BaseMsgID.hpp>
#include <tobs/COSPackage.hpp>
#include <tobs/COSTypeRepository.hpp>
#include <tobs/factory/BindingRegistry.hpp>
#include <tobs/factory/ClassInfo.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Properties.hpp>
#include <tobs/om.hpp>

namespace demo {

// The native objects: counters are counted references, as model elements are.
struct Counter {
    // Together with the destructor this keeps live equal to the number of counters in existence,
    // which the static method "live" reports.
    Counter() { ++live; }
    ~Counter();

    std::u16string name;
    std::string label;
    double step = 1;
    bool enabled = true;
    std::int32_t mode = 1;
    std::uint32_t count = 0;
    // Holds a counted reference: the setter of "Partner" takes it, and the destructor gives it
    // back.
    Counter* partner = nullptr;
    // Starts at 0, so a new counter belongs to nobody until its first addRef. That first reference
    // is the one taken for its host object.
    int references = 0;

    static inline std::uint64_t live = 0;
};

void addRef(Counter* counter) {
    ++counter->references;
}

void release(Counter* counter) {
    // The last release deletes the counter, so the caller must not touch it afterwards unless it
    // holds another reference.
    if (--counter->references == 0) {
        delete counter;
    }
}

Counter::~Counter() {
    // This can delete the partner too. If A holds the only reference to B, releasing A for the
    // last time takes B from 1 to 0 as well, and live falls by 2.
    if (partner != nullptr) {
        release(partner);
    }
    --live;
}

// A plain value: each host object holds its own.
struct Snapshot {
    std::uint32_t count = 0;
};

// Mode values are the literals 1 (Up) and 2 (Down); 0 names none.
struct Mode {
    std::int32_t value;
};

tobs::InternedName name(char const* text) {
    return tobs::internal::makeInterned(text);
}

constexpr char const* TallyClass = "demo.counter.Tally";
constexpr char const* CounterClass = "demo.counter.Counter";
constexpr char const* ModeClass = "demo.counter.Mode";
constexpr char const* SnapshotClass = "demo.counter.Snapshot";

struct Key : resource_core::BaseMsgID {
    explicit Key(char const* key) : BaseMsgID("demo:counter", key, 0) {}
};

using Raised = foundation::core::except::Exception<Key, std::exception>;

// Hands an error to the host's error mechanism, and throws it should that
// return (as the library's vxErrMsgId does).
[[noreturn]] void raiseToHost(char const* key) {
    Raised error{Key(key)};
    matrix::detail::do_legacy_vx_error(error);
    throw error;
}

}  // namespace demo

namespace tobs::factory {

template <>
struct SelfTraits<demo::Counter> {
    template <class F>
    static decltype(auto) apply(COSInterface& object, F&& f) {
        // Asks under the base class, since an object answers its bound pointer under its own class
        // and its superclasses. One lookup therefore serves the members of Tally and those of
        // Counter.
        auto* self = static_cast<demo::Counter*>(object.getBoundObject(demo::name(demo::TallyClass)));
        impl::validateSelfPointer(self);
        // The result of f is returned as it is, reference or value, because the return type is
        // decltype(auto).
        return std::forward<F>(f)(self);
    }
};

template <>
struct SelfTraits<demo::Snapshot> {
    template <class F>
    static decltype(auto) apply(COSInterface& object, F&& f) {
        auto* self = static_cast<demo::Snapshot*>(object.getBoundObject(demo::name(demo::SnapshotClass)));
        impl::validateSelfPointer(self);
        return std::forward<F>(f)(self);
    }
};

// A counter travels as its one host object.
template <>
struct HostConversion<demo::Counter*> {
    static char const* typeName() noexcept { return demo::CounterClass; }
    // A counter that already has a host object is answered with that object. Only a newly made one
    // takes a reference, so however often a counter is handed out, the host side holds one
    // reference and releaseInstance gives one back.
    static COSValue toHost(demo::Counter* counter) {
        bool isNew = false;
        COSValue value = basic::BindingRegistry::announce(counter, demo::name(demo::CounterClass), isNew);
        if (isNew) {
            demo::addRef(counter);
        }
        return value;
    }
    // Without an object at element 0 the result is null, which the setter of "Partner" takes to
    // mean no partner.
    static demo::Counter* fromHost(COSValue value) {
        COSInterface const* object = omGetArrayElement(value.getArray(), 0);
        return object == nullptr ? nullptr
                                 : static_cast<demo::Counter*>(object->getBoundObject(demo::name(demo::CounterClass)));
    }
};

// A mode travels as an object of "demo.counter.Mode" over an int32; any other
// host value reads as 0.
template <>
struct HostConversion<demo::Mode> {
    static char const* typeName() noexcept { return demo::ModeClass; }
    static COSValue toHost(demo::Mode mode) {
        // The number is passed as an int32 value, since the array under a Mode must be of class
        // "int32". The object keeps its own copy, so this scalar may be freed on return.
        auto literal = matrix::from_vestra(vxCreateNumericScalar(mode.value));
        COSClass* cls = COSClass::getClass(demo::name(demo::ModeClass));
        return COSValue(omCreateBuiltinBasedArrayFromUnderlyingArray(cls->getName(), literal.get()));
    }
    static demo::Mode fromHost(COSValue value) {
        vxArray const* array = value.getArray();
        // The tests run before the read below because an empty object has no underlying array to
        // read from. A Mode over 2 gives {2}, while a plain number 2 is no object and gives {0}.
        if (!omIsTOBS(array) || vxIsEmpty(array) || !vxIsClass(array, demo::ModeClass)) {
            return {0};
        }
        return {vxGetInt32s(omGetUnderlyingArray(array))[0]};
    }
};

}  // namespace tobs::factory

namespace demo {

using namespace tobs;
using namespace tobs::factory;

// Without a setter the property gets an empty one and can only be read. Callers spell out V and C
// because a lambda is not matched against a function pointer parameter when template arguments are
// deduced; once they are given, it converts.
template <class V, class C>
std::unique_ptr<impl::PropertyImpl> property(char const* propertyName, V (*get)(C*), void (*set)(C*, V) = nullptr) {
    std::unique_ptr<impl::Setter> setter;
    if (set != nullptr) {
        setter = std::make_unique<impl::AdaptedClassSetter<V, C, void (*)(C*, V)>>(set);
    }
    return std::make_unique<impl::PropertyImpl>(
        propertyName, 0, std::make_unique<impl::AdaptedClassGetter<V, C, V (*)(C*)>>(get), std::move(setter));
}

// The counter bound to element 0 of a method input, or null.
Counter* counterOf(COSValue input) {
    // The lookup uses the base class, so methods of Tally and of Counter can share it. Callers
    // pass the result to validateSelfPointer before they use it.
    COSInterface const* object = omGetArrayElement(input.getArray(), 0);
    return object == nullptr ? nullptr : static_cast<Counter*>(object->getBoundObject(name(TallyClass)));
}

// Tally: the abstract base with the count.
class TallyInfo final : public HandleClassInfo<Counter, false> {
public:
    TallyInfo() : HandleClassInfo("Tally", TallyClass) {}

    bool isAbstract() const override { return true; }

    void defineClass(COSClass& cls, COSClient const&) override {
        // Has no setter, so a script changes the count through reset and increment and not by
        // assignment. Counter gets both members by naming Tally as its superclass.
        cls.addProperty(property<std::uint32_t, Counter>("Count", [](Counter* c) { return c->count; }));
        cls.addMethod(std::make_unique<impl::MethodImpl<void (*)(Counter*)>>(
            "reset", impl::Invoker::createSignature("", "void", {TallyClass}),
            MethodAttributes{MethodAttributes::Instance}, [](Counter* c) { c->count = 0; }, &invokeOnSelf));
    }

private:
    // The object arrives as the first input, so prhs[0] is turned into the native pointer and
    // given to the plain function. Setting nlhs to 0 reports that there is no output.
    static void invokeOnSelf(void (*function)(Counter*), COSClient const&, int& nlhs, COSValue*, int,
                             COSValue const* prhs) {
        Counter* self = counterOf(prhs[0]);
        impl::validateSelfPointer(self);
        function(self);
        nlhs = 0;
    }
};

// Counter(name, opt_count) or Counter(struct with Name and Count).
class Construct final : public TobsMethod {
public:
    Construct() : TobsMethod("Counter", signature(), MethodAttributes{}) {}

    void invoke(COSClient const&, int&, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        // The unique_ptr owns the counter while the inputs are read. Bad input leaves by an
        // exception, which destroys the counter and brings live back down.
        auto counter = std::make_unique<Counter>();
        vxArray const* first = prhs[0].getArray();
        // A struct array with more than one element fails this test and the one for text, and so
        // ends in BadInput.
        if (vxGetClassID(first) == vxSTRUCT_CLASS && vxGetNumberOfElements(first) == 1) {
            counter->name = extractString(COSValue(vxGetField(first, 0, "Name")));
            // Count may be missing from the struct, in which case the counter keeps its 0.
            if (vxArray const* count = vxGetField(first, 0, "Count")) {
                counter->count = countOf(count);
            }
        } else if (vxGetClassID(first) == vxCHAR_CLASS) {
            counter->name = extractString(prhs[0]);
        } else {
            raiseToHost("BadInput");
        }
        // Read last, so it wins over the struct: Count 3 in the struct and a second input of 5
        // give 5.
        if (nrhs > 1) {
            counter->count = countOf(prhs[1].getArray());
        }
        // Binds the counter to the object under construction in plhs[0]. Ownership is given up
        // only after this call, so if it throws the counter is still freed. Then addRef raises
        // references from 0 to 1 for the host object.
        basic::BindingRegistry::announceForConstructor(counter.get(), name(CounterClass), plhs[0], true);
        addRef(counter.release());
    }

private:
    // Static because the base class needs the signature before this object exists. One optional
    // input means that the count may be left out, which is why invoke tests nrhs.
    static std::unique_ptr<COSMethodSignature> signature() {
        auto made = impl::Invoker::createSignature("name opt_count", CounterClass, {"any", "any"});
        made->setOptionalInputs(1);
        return made;
    }

    static std::uint32_t countOf(vxArray const* number) {
        // Accepts one double and nothing else, so an int32 5 raises BadInput. A fraction is cut
        // off: 3.7 gives 3.
        if (vxGetClassID(number) != vxDOUBLE_CLASS || vxGetNumberOfElements(number) != 1) {
            raiseToHost("BadInput");
        }
        return static_cast<std::uint32_t>(vxGetDoubles(number)[0]);
    }
};

// increment(by): adds by, or the step, and answers the count.
class Increment final : public TobsMethod {
public:
    Increment() : TobsMethod("increment", signature(), MethodAttributes{}) {}

    void invoke(COSClient const&, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        Counter* self = counterOf(prhs[0]);
        impl::validateSelfPointer(self, *this);
        // Input 0 is the counter itself, so the amount, if there is one, is input 1 and nrhs is
        // then 2.
        double const by = nrhs > 1 ? prhs[1].getDouble() : self->step;
        // Covers the stored step too, because the setter of "Step" takes negative numbers. The
        // test comes before the addition, so a refused call leaves the count as it was.
        if (by < 0) {
            throw Raised(Key("NegativeStep"));
        }
        // The fraction is cut off on each call and not carried over: a step of 2.5 adds 2 every
        // time, and a step of 0.5 adds nothing.
        self->count += static_cast<std::uint32_t>(by);
        nlhs = 1;
        // The count has already changed here. A caller that wants no result passes no slots, and
        // just the answer is skipped.
        if (plhs != nullptr) {
            plhs[0] = COSValue::fromUint32(self->count);
        }
    }

private:
    static std::unique_ptr<COSMethodSignature> signature() {
        auto made = impl::Invoker::createSignature("", "uint32 scalar", {CounterClass, "double scalar"});
        made->setOptionalInputs(1);
        return made;
    }
};

// snapshot(): a new Snapshot holding the count.
class TakeSnapshot final : public TobsMethod {
public:
    TakeSnapshot() : TobsMethod("snapshot", impl::Invoker::createSignature("", SnapshotClass, {CounterClass}), {}) {}

    void invoke(COSClient const&, int& nlhs, COSValue* plhs, int, COSValue const* prhs) override {
        Counter* self = counterOf(prhs[0]);
        impl::validateSelfPointer(self, *this);
        // Copies the count as it is now, so later increments do not change a snapshot already
        // taken.
        Snapshot const value{self->count};
        nlhs = 1;
        if (plhs != nullptr) {
            // The local value ends when this method returns, so its copier goes along to give the
            // host object a copy of its own.
            plhs[0] = basic::BindingRegistry::announceWithoutStoring(&value, name(SnapshotClass),
                                                                     &Marshaler<DataTypePolicy>::copier<Snapshot>);
        }
    }
};

class CounterInfo final : public HandleClassInfo<Counter, false> {
public:
    CounterInfo() : HandleClassInfo("Counter", CounterClass) {}

    // The host object held one reference.
    void releaseInstance(COSClient const&, void* instance) override {
        // The address leaves the registry before the counter can be deleted, so no entry is left
        // for memory that is gone. The reference is given back only if the address was registered,
        // which pairs it with the one taken when the object was bound.
        if (basic::BindingRegistry::remove(instance) && instance != nullptr) {
            release(static_cast<Counter*>(instance));
        }
    }

    void defineClass(COSClass& cls, COSClient const&) override {
        cls.addSuperclass(name(TallyClass), 1, 0, 1);
        // The text conversion is unknown until this has run, and "Name" and "Label" below are text
        // properties. Repeated calls do no harm, since an existing conversion stays in place.
        detail::initStringDataTypes();
        cls.addMethod(std::make_unique<Construct>());
        cls.addProperty(property<std::u16string, Counter>(
            "Name", [](Counter* c) { return c->name; }, [](Counter* c, std::u16string v) { c->name = std::move(v); }));
        cls.addProperty(property<std::string, Counter>(
            "Label", [](Counter* c) { return c->label; }, [](Counter* c, std::string v) { c->label = std::move(v); }));
        cls.addProperty(property<double, Counter>(
            "Step", [](Counter* c) { return c->step; }, [](Counter* c, double v) { c->step = v; }));
        cls.addProperty(property<bool, Counter>(
            "Enabled", [](Counter* c) { return c->enabled; }, [](Counter* c, bool v) { c->enabled = v; }));
        // The counter stores the bare number. A host value that is not a Mode arrives as 0 and is
        // stored as such.
        cls.addProperty(property<Mode, Counter>(
            "Mode", [](Counter* c) { return Mode{c->mode}; }, [](Counter* c, Mode v) { c->mode = v.value; }));
        cls.addProperty(property<Counter*, Counter>(
            "Partner", [](Counter* c) { return c->partner; },
            [](Counter* c, Counter* partner) {
                // The new reference is taken before the old one is given back. If the same partner
                // is set again and holds one reference, it goes 1, 2, 1; the other way round it
                // would reach 0 and be deleted before being stored.
                if (partner != nullptr) {
                    addRef(partner);
                }
                if (c->partner != nullptr) {
                    release(c->partner);
                }
                c->partner = partner;
            }));
        cls.addMethod(std::make_unique<Increment>());
        cls.addMethod(std::make_unique<TakeSnapshot>());
        // Static, so its signature lists no inputs and no counter is needed to call it. The number
        // is read at the time of the call.
        cls.addMethod(std::make_unique<impl::MethodImpl<std::uint64_t (*)()>>(
            "live", impl::Invoker::createSignature("", "uint64 scalar", {}),
            MethodAttributes{MethodAttributes::Static | MethodAttributes::OverridesAllSignatures},
            [] { return Counter::live; }, &invokeStatic));
    }

private:
    static void invokeStatic(std::uint64_t (*function)(), COSClient const&, int& nlhs, COSValue* plhs, int,
                             COSValue const*) {
        plhs[0] = COSValue::fromUint64(function());
        nlhs = 1;
    }
};

// The objects of the Mode literals, made once each.
class ModeLiteral final : public COSEnumInfo {
public:
    // Stores references to the class and the client and not copies, so both must outlive the
    // literal. No host object is made here, because the class is still being defined when its
    // literals are added.
    ModeLiteral(char const* literalName, std::int32_t value, COSClass& cls, COSClient const& client)
        : m_name(literalName), m_value(value), m_class(cls), m_client(client) {}

    char const* getName() const override { return m_name.c_str(); }

    vxArray const* getLiteralObject() override {
        // The object is made on first request and then kept, so each caller gets the same array.
        // It stays owned by this literal, and a caller that has to give an array away duplicates
        // it.
        if (!m_object) {
            auto scalar = matrix::from_vestra(vxCreateNumericScalar(m_value));
            COSValue const input(scalar.get());
            // Goes through the constructor of Mode with the number as its one input, so a literal
            // is built the same way as a Mode made by a script.
            m_object = matrix::from_vestra(omConstructObjectWithClient(m_class.getName(), m_client, 1, &input));
        }
        return m_object.get();
    }

private:
    std::string m_name;
    std::int32_t m_value;
    COSClass& m_class;
    COSClient const& m_client;
    matrix::unique_array m_object;
};

// Mode(value): the constructor of "int32" called for the object under
// construction.
class ModeConstructor final : public TobsMethod {
public:
    explicit ModeConstructor(COSClass& cls) : TobsMethod("Mode", signature(cls), MethodAttributes{}), m_class(cls) {}

    void invoke(COSClient const& client, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        COSIterator constructors = COSClass::getClass(name("int32"))->findMethods(name("int32"));
        // The output slots are passed through, so the constructor of "int32" fills in the object
        // under construction. The number is not compared with the literals here.
        m_class.invokeMethod(*cosiToMethod(constructors.nextElement()), client, nlhs, plhs, nrhs, prhs);
    }

private:
    static std::unique_ptr<COSMethodSignature> signature(COSClass& cls) {
        auto made = COSMethodSignature::createMethodSignature();
        // The one input is required, unlike the last input of the Counter constructor.
        made->addInput(name("any"));
        made->addOutput(cls.getName());
        return made;
    }

    COSClass& m_class;
};

class ModeInfo final : public TobsFactoryClassInfo {
public:
    ModeInfo() : TobsFactoryClassInfo("Mode", ModeClass) {}

    bool isEnumeration() const override { return true; }

    void defineClass(COSClass& cls, COSClient const& client) override {
        // Puts the class on "int32", which the constructor, the literals and the reading of
        // underlying values all build on.
        cls.addSuperclass(name("int32"), 0, 0, 1);
        cls.addMethod(std::make_unique<ModeConstructor>(cls));
        cls.addEnumLiteral(std::make_unique<ModeLiteral>("Up", 1, cls, client));
        cls.addEnumLiteral(std::make_unique<ModeLiteral>("Down", 2, cls, client));
        cls.addMethod(std::make_unique<impl::MethodImpl<std::int32_t (*)(std::int32_t)>>(
            "getValue", impl::Invoker::createSignature("", "int32 scalar", {ModeClass}),
            MethodAttributes{MethodAttributes::Instance | MethodAttributes::Hidden},
            [](std::int32_t value) { return value; }, &invokeOnValue));
    }

private:
    static void invokeOnValue(std::int32_t (*function)(std::int32_t), COSClient const&, int& nlhs, COSValue* plhs,
                              int, COSValue const* prhs) {
        // An input that is not a Mode reads as 0 and is answered as 0, without an error.
        plhs[0] = COSValue::fromInt32(function(HostConversion<Mode>::fromHost(prhs[0]).value));
        nlhs = 1;
    }
};

// Text ("Up", "Down") to Mode objects.
class ModeFromText final : public COSTypeConversion {
public:
    vxArray* convert(vxArray const& input) const override {
        std::u16string const text = extractString(COSValue(&input));
        // The comparison is exact, so "up" raises UnknownMode. With other texts ruled out here,
        // the lookup below asks only for the two literals that ModeInfo adds.
        if (text != u"Up" && text != u"Down") {
            raiseToHost("UnknownMode");
        }
        COSClass* cls = COSClass::getClass(name(ModeClass));
        // The literal keeps its own object, and the caller of convert owns what it gets, so a
        // duplicate is handed out.
        return vxDuplicateArray(cls->findEnumLiteral(name(text == u"Up" ? "Up" : "Down"))->getLiteralObject());
    }
};

class SnapshotInfo final : public NonHandleClassInfo<Snapshot, Snapshot> {
public:
    SnapshotInfo() : NonHandleClassInfo("Snapshot", SnapshotClass) {}

    void defineClass(COSClass& cls, COSClient const&) override {
        // Takes no inputs, so a snapshot made by a script starts with a count of 0. The setter
        // below changes the storage of that one object and no counter.
        cls.addMethod(std::make_unique<impl::TobsConstructor>(
            "Snapshot", impl::Invoker::createSignature("", SnapshotClass, {}), MethodAttributes{}, &construct));
        cls.addProperty(property<std::uint32_t, Snapshot>(
            "Count", [](Snapshot* s) { return s->count; }, [](Snapshot* s, std::uint32_t v) { s->count = v; }));
    }

private:
    // The host made the storage; it starts as the default value.
    static void construct(COSClient const&, int& nlhs, COSValue* plhs, int, COSValue const*) {
        // The object under construction is already in plhs[0] with its storage bound, so the
        // constructor fills that storage and allocates nothing. A Snapshot has no references to
        // count, unlike a Counter.
        COSInterface* object = omGetArrayElement(plhs[0].getArray(), 0);
        auto* storage = static_cast<Snapshot*>(object->getBoundObject(name(SnapshotClass)));
        impl::validateSelfPointer(storage);
        *storage = Snapshot{};
        basic::BindingRegistry::announceForConstructor(storage, name(SnapshotClass), plhs[0], false);
        nlhs = 1;
    }
};

class Package final : public COSPackageInfo {
public:
    Package(char const* ownName, void (*initialize)(COSPackage&)) : m_name(ownName), m_initialize(initialize) {}

    char const* getName() const override { return m_name.c_str(); }
    void initializePackage(COSPackage& package) override {
        // The parent package "demo" has no classes of its own and passes null here.
        if (m_initialize != nullptr) {
            m_initialize(package);
        }
    }

private:
    std::string m_name;
    void (*m_initialize)(COSPackage&);
};

// Runs as the initializer of "demo.counter" and not when the module is loaded. Mode has to be
// added before the lookup below, which finds it by its full name.
void registerClasses(COSPackage& package) {
    package.addClass(std::make_unique<TallyInfo>(), 2);
    package.addClass(std::make_unique<CounterInfo>(), 2);
    package.addClass(std::make_unique<ModeInfo>(), 2);
    // Defines the class now; the conversion replaces (and deletes) an older one.
    COSClass::getClass(name(ModeClass))->getMembers();
    // The older conversion comes back as an owning pointer that nobody keeps, so it is destroyed
    // on this line.
    COSTypeRepository::removeConversion(name("any"), name(ModeClass));
    COSTypeRepository::addConversion(name("any"), name(ModeClass), std::make_unique<ModeFromText>());
    package.addClass(std::make_unique<SnapshotInfo>(), 2);
}

void registerPackages() {
    // Another user of "demo" may have added it already, and adding a package under a taken name is
    // an error, so an existing one is reused.
    COSPackage* root = COSPackage::getPackage(name("demo"));
    if (root == nullptr) {
        root = &COSPackage::addPackage(std::make_unique<Package>("demo", nullptr));
    }
    // The own name "counter" becomes "demo.counter" under the parent. The full names of the
    // classes have to start with exactly that, or adding them is refused.
    root->addSubPackage(std::make_unique<Package>("counter", &registerClasses));
}

int terminations = 0;

}  // namespace demo

extern "C" {

// C linkage keeps the function name unmangled and the visibility attribute exports it, so it can
// be found by name in the loaded library.
__attribute__((visibility("default"))) void QLInitialize_demo() {
    // In this mode each call registers the packages. Otherwise the once flag below limits
    // registration to the first call that succeeds, because a second one would add "counter" under
    // a name already taken.
    if (omGetTobsUsingUSM()) {
        demo::registerPackages();
        return;
    }
    static std::once_flag once;
    // If the registration throws, the flag stays unset and the next call tries again.
    std::call_once(once, demo::registerPackages);
}

__attribute__((visibility("default"))) void QLTerminate_demo() {
    // Only counts the call. The packages are not taken back and the once flag is not reset.
    ++demo::terminations;
}

// How often the host terminated the module.
__attribute__((visibility("default"))) int demo_terminations() {
    return demo::terminations;
}

}
