/*
 * Drives native classes from C++ the way a host session would: it loads modules, constructs
 * objects, reads and writes properties and calls methods. A Value holds either a raw scalar in a
 * slot or an array it owns; toSlot() turns it into an argument of the declared type and fromSlot()
 * wraps a result. Calls run native code inside hostCall(), so callers see failures as Error. The
 * session state is global, so one Harness may exist at a time, and both its constructor and
 * destructor restart the session.
 */
#include <host/Harness.hpp>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <foundation/core/except.hpp>
#include <tobs/factory/Support.hpp>
#include <tobs/om.hpp>

#include "Core.hpp"

namespace host {

using detail::Core;
using detail::raise;
using tobs::COSValue;
using tobs::internal::makeInterned;

namespace {

// True while a Harness lives. Two at once would reset each other's session, since construction and
// destruction both restart it.
bool harnessExists = false;

// Runs native code as a host call, turning its errors into host errors.
template <class F>
decltype(auto) hostCall(F&& f) {
    CallScope scope;
    try {
        // With decltype(auto) a lambda that returns a reference, as in findClass(), hands that
        // reference through instead of a copy.
        return std::forward<F>(f)();
    } catch (Error const&) {
        // An Error passes unchanged. This handler must stay ahead of the general ones so that the
        // identifier of an inner raise() is kept.
        throw;
    } catch (foundation::core::except::IUserException const& error) {
        // Caught before std::exception so that the module's own identifier survives instead of the
        // generic one.
        throw Error(error.GetID(), error.what());
    } catch (std::exception const& error) {
        throw Error("Vestra:host:NativeError", error.what());
    } catch (...) {
        throw Error("Vestra:host:NativeError", "unknown exception");
    }
}

tobs::COSInterface& scalarObject(Value const& object) {
    if (!omIsTOBS(object.array()) || vxGetNumberOfElements(object.array()) != 1) {
        raise("Vestra:class:NotAScalarObject", "properties belong to one object");
    }
    return *omGetArrayElement(object.array(), 0);
}

struct RawType {
    std::string_view name;
    Value::Kind kind;
};

// Read in both directions: kindOf() maps a name to its kind and className() maps a kind back to
// its name. Type names that are missing here, including plain "double", are handled as arrays.
constexpr RawType rawTypes[] = {
    {"logical scalar", Value::Kind::Logical}, {"int32 scalar", Value::Kind::Int32},
    {"uint32 scalar", Value::Kind::Uint32},   {"uint64 scalar", Value::Kind::Uint64},
    {"double scalar", Value::Kind::Double},
};

// The kind of a raw host type, or Array.
Value::Kind kindOf(std::string_view typeName) noexcept {
    auto found = std::find_if(std::begin(rawTypes), std::end(rawTypes),
                              [&](RawType const& raw) { return raw.name == typeName; });
    return found == std::end(rawTypes) ? Value::Kind::Array : found->kind;
}

// The property of a 1-by-1 object, own or inherited.
std::pair<tobs::COSInterface&, tobs::COSPropInfo&> property(Value const& object, std::string_view name) {
    // The pair holds references, so the object must outlive its use by the caller.
    tobs::COSInterface& target = scalarObject(object);
    tobs::COSPropInfo* found = target.getClass().findProperty(makeInterned(name));
    if (found == nullptr) {
        raise("Vestra:class:UndefinedProperty", "no property " + std::string(name));
    }
    return {target, *found};
}

// The input slots of a call: self (when given), then the inputs converted to
// the declared types ("any" beyond them); keep owns the arrays made for them.
std::vector<COSValue> inputSlots(std::span<tobs::InternedName const> types, vxArray const* self,
                                 std::vector<Value> const& inputs, std::vector<matrix::unique_array>& keep) {
    std::vector<COSValue> slots;
    if (self != nullptr) {
        slots.emplace_back(self);
    }
    for (Value const& input : inputs) {
        // The count of slots filled so far is also the index of the declared type. With self
        // present the first input therefore takes types[1], as self occupies position 0; without
        // self it takes types[0].
        slots.push_back(input.toSlot(slots.size() < types.size() ? types[slots.size()].view() : "any", keep));
    }
    return slots;
}

tobs::COSMethodInfo& method(tobs::COSClass& cls, std::string_view name) {
    tobs::COSMethodInfo* found = cls.findMethod(makeInterned(name));
    if (found == nullptr) {
        raise("Vestra:class:UndefinedMethod", std::string(cls.getName().view()) + " has no method " + std::string(name));
    }
    return *found;
}

}  // namespace

Value::Value() : m_array(detail::newArray(vxDOUBLE_CLASS, {0, 0})) {}
Value::Value(double number) : Value(Kind::Double, COSValue::fromDouble(number)) {}
Value::Value(bool flag) : Value(Kind::Logical, COSValue::fromBool(flag)) {}
Value::Value(std::int32_t number) : Value(Kind::Int32, COSValue::fromInt32(number)) {}
Value::Value(std::uint32_t number) : Value(Kind::Uint32, COSValue::fromUint32(number)) {}
Value::Value(std::uint64_t number) : Value(Kind::Uint64, COSValue::fromUint64(number)) {}
Value::Value(char16_t const* text) : m_array(vxCreateString_UTF16(text)) {}
Value::Value(std::u16string_view text) : m_array(vxCreateString_UTF16(text)) {}
Value::Value(char const* utf8) : m_array(vxCreateString_UTF8(utf8)) {}

// A raw value is carried by m_slot and an array by a duplicate, so the two Values never own the
// same array.
Value::Value(Value const& other)
    : m_kind(other.m_kind), m_array(vxDuplicateArray(other.m_array.get())), m_slot(other.m_slot) {}

Value& Value::operator=(Value const& other) {
    // The copy is made in full before it is moved in, so self-assignment works and a failed copy
    // leaves this value as it was.
    return *this = Value(other);
}

// Takes ownership of the array; the caller must not destroy it afterwards.
Value Value::adopt(vxArray* array) {
    Value value(Kind::Array, COSValue());
    value.m_array.reset(array);
    return value;
}

// For a type that is not raw, the slot's array is adopted, so pass only arrays the caller owns. A
// borrowed one has to be duplicated first, as literal() does.
Value Value::fromSlot(std::string_view typeName, COSValue slot) {
    Kind const kind = kindOf(typeName);
    return kind == Kind::Array ? adopt(slot.getArray()) : Value(kind, slot);
}

Value Value::cell(std::vector<Value> const& elements) {
    Value value = adopt(vxCreateCellMatrix(1, elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // materialize() makes a fresh array for each element and release() gives it up to the
        // cell, so the source elements stay independent of it.
        vxSetCell(value.m_array.get(), i, elements[i].materialize().release());
    }
    return value;
}

Value Value::structure(std::vector<std::pair<std::string, Value>> const& fields) {
    Value value = adopt(vxCreateStructMatrix(1, 1, {}));
    for (auto const& [name, content] : fields) {
        vxSetField(value.m_array.get(), 0, name.c_str(), content.materialize().release());
    }
    return value;
}

Value Value::row(std::vector<Value> const& objects) {
    std::vector<vxArray const*> arrays;
    for (Value const& part : objects) {
        arrays.push_back(part.array());
    }
    // The row refers to the same objects as its parts; only the array around them is new.
    return adopt(omConcatenateObjects(arrays));
}

std::string Value::className() const {
    if (m_kind == Kind::Array) {
        return vxGetClassName(m_array.get());
    }
    auto found = std::find_if(std::begin(rawTypes), std::end(rawTypes),
                              [&](RawType const& raw) { return raw.kind == m_kind; });
    // The result is dereferenced without a check, so each raw kind needs an entry in rawTypes. A
    // raw double reports "double scalar", not "double".
    return std::string(found->name);
}

std::size_t Value::size() const noexcept {
    return m_kind == Kind::Array ? vxGetNumberOfElements(m_array.get()) : 1;
}

double Value::toDouble() const {
    switch (m_kind) {
    case Kind::Logical: return m_slot.getBool() ? 1.0 : 0.0;
    case Kind::Int32: return m_slot.getInt32();
    case Kind::Uint32: return m_slot.getUint32();
    // Above 2^53 a double cannot hold every integer, so large values may be rounded here.
    case Kind::Uint64: return static_cast<double>(m_slot.getUint64());
    case Kind::Double: return m_slot.getDouble();
    case Kind::Array: break;
    }
    vxArray const* array = m_array.get();
    // An array counts as a number only if it has one element of class double, int32 or logical. An
    // object array fails even when it is built on int32.
    if (vxGetNumberOfElements(array) == 1) {
        switch (vxGetClassID(array)) {
        case vxDOUBLE_CLASS: return array->doubles[0];
        case vxINT32_CLASS: return array->int32s[0];
        case vxLOGICAL_CLASS: return array->logicals[0] ? 1.0 : 0.0;
        default: break;
        }
    }
    raise("Vestra:host:NotAScalar", "a " + className() + " value is no number");
}

std::uint64_t Value::toUint64() const {
    // Reads unsigned values straight from the slot, which avoids the rounding a detour through
    // double would bring.
    if (m_kind == Kind::Uint64 || m_kind == Kind::Uint32) {
        return m_slot.getUint64();
    }
    double const number = toDouble();
    // The limit is 2^64 - 2048, the largest double below 2^64, so the cast cannot overflow.
    // Negative numbers and NaN fail the comparison and give 0, and fractions are cut off: 2.9
    // becomes 2.
    return number > 0 ? static_cast<std::uint64_t>(std::min(number, 18446744073709549568.0)) : 0;
}

std::int32_t Value::toInt32() const {
    if (m_kind == Kind::Int32) {
        return m_slot.getInt32();
    }
    double const number = toDouble();
    // Unlike toUint64() this rounds, with halves away from zero: 2.5 becomes 3 and -2.5 becomes
    // -3. Clamping comes before the cast, so 3e9 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp(std::round(number), -2147483648.0, 2147483647.0));
}

bool Value::toBool() const {
    return toDouble() != 0.0;
}

std::u16string Value::toText() const {
    if (m_kind != Kind::Array) {
        raise("Vestra:factory:NotText", "a " + className() + " value is no text");
    }
    return tobs::factory::extractString(COSValue(m_array.get()));
}

tobs::COSInterface* Value::object(std::size_t index) const noexcept {
    return omGetArrayElement(m_array.get(), index);
}

bool Value::sameObject(Value const& other) const noexcept {
    // Compares the identity of the first elements, not their contents. The null test keeps two
    // values without objects from counting as the same.
    return object() != nullptr && object() == other.object();
}

matrix::unique_array Value::materialize() const {
    switch (m_kind) {
    case Kind::Array: return matrix::from_vestra(vxDuplicateArray(m_array.get()));
    case Kind::Logical: return matrix::from_vestra(vxCreateLogicalScalar(m_slot.getBool()));
    case Kind::Int32: return matrix::from_vestra(vxCreateNumericScalar(m_slot.getInt32()));
    default: return matrix::from_vestra(vxCreateNumericScalar(toDouble()));
    }
}

// The requested type decides the conversion, not the kind of this value: an Int32 of 3 passed for
// "double scalar" becomes 3.0, and passed for "any" it becomes an array.
COSValue Value::toSlot(std::string_view typeName, std::vector<matrix::unique_array>& keep) const {
    switch (kindOf(typeName)) {
    case Kind::Logical: return COSValue::fromBool(toBool());
    case Kind::Int32: return COSValue::fromInt32(toInt32());
    case Kind::Uint32: return COSValue::fromUint32(static_cast<std::uint32_t>(toUint64()));
    case Kind::Uint64: return COSValue::fromUint64(toUint64());
    case Kind::Double: return COSValue::fromDouble(toDouble());
    case Kind::Array: break;
    }
    if (m_kind == Kind::Array) {
        // The slot borrows this value's own array, so the Value must outlive the call that uses
        // the slot.
        return COSValue(m_array.get());
    }
    // A raw value has no array to lend, so one is made and owned by keep. The slot points to the
    // array itself and stays valid when keep grows.
    keep.push_back(materialize());
    return COSValue(keep.back().get());
}

Harness::Harness() {
    if (harnessExists) {
        throw std::logic_error("one host harness at a time");
    }
    harnessExists = true;
    detail::restartSession();
}

Harness::~Harness() {
    // Modules end in reverse order of loading, so a later one can still rely on those loaded
    // before it. hostCall() turns failures into Error, so the handler below keeps exceptions from
    // leaving the destructor, which would end the process.
    for (auto terminator = m_terminators.rbegin(); terminator != m_terminators.rend(); ++terminator) {
        try {
            hostCall(terminator->second);
        } catch (Error const&) {
            // A module that fails to terminate is dropped with the session.
        }
    }
    detail::restartSession();
    harnessExists = false;
}

void Harness::setUsingUSM(bool on) noexcept {
    detail::state().usingUSM = on;
}

void Harness::loadModule(std::string const& path, std::string const& name) {
    hostCall([&] {
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            raise("Vestra:module:LoadFailed", dlerror());
        }
        // The entry points are found by name: for a module "abc" these are QLInitialize_abc and
        // QLTerminate_abc.
        auto* initialize = reinterpret_cast<void (*)()>(dlsym(module, ("QLInitialize_" + name).c_str()));
        auto* terminate = reinterpret_cast<void (*)()>(dlsym(module, ("QLTerminate_" + name).c_str()));
        if (initialize == nullptr || terminate == nullptr) {
            raise("Vestra:module:NoEntryPoint", path + " has no entry points for " + name);
        }
        // The terminator is recorded only after initialization returns, so a module that throws
        // here is not terminated later.
        initialize();
        m_terminators.emplace_back(name, terminate);
    });
}

tobs::COSClass& Harness::findClass(std::string_view qualifiedName) {
    // The explicit return type is needed; without it the lambda would return the class by value.
    return hostCall([&]() -> tobs::COSClass& { return Core::definedClass(makeInterned(qualifiedName)); });
}

Value Harness::construct(std::string_view className, std::vector<Value> const& inputs) {
    return hostCall([&] {
        tobs::COSClass& cls = Core::definedClass(makeInterned(className));
        tobs::COSMethodInfo const* constructor = cls.findConstructor();
        std::vector<matrix::unique_array> keep;
        // A class without a constructor gets an empty type list here, and
        // omConstructObjectWithClient() then raises the error.
        auto const prhs = inputSlots(constructor ? constructor->getMethodSignature().getInputs()
                                                 : std::span<tobs::InternedName const>(),
                                     nullptr, inputs, keep);
        return Value::adopt(omConstructObjectWithClient(cls.getName(), client(), static_cast<int>(prhs.size()),
                                                        prhs.data()));
    });
}

Value Harness::get(Value const& object, std::string_view name) {
    return hostCall([&] {
        auto [target, found] = property(object, name);
        COSValue const value = found.get(target);
        std::string_view const type = found.getTypeName();
        if (tobs::isRawType(type)) {
            return Value::fromSlot(type, value);
        }
        // The getter's array must be duplicated before disposeValue(), which may destroy it. Raw
        // values returned above need neither step.
        Value copy = Value::adopt(vxDuplicateArray(value.getArray()));
        found.disposeValue(value);
        return copy;
    });
}

void Harness::set(Value const& object, std::string_view name, Value const& value) {
    hostCall([&] {
        auto [target, found] = property(object, name);
        if (found.isReadOnly()) {
            raise("Vestra:class:ReadOnlyProperty", std::string(name) + " is read-only");
        }
        // Owns temporary arrays for the setter and so has to live until set() returns.
        std::vector<matrix::unique_array> keep;
        found.set(target, value.toSlot(found.getTypeName(), keep));
    });
}

std::vector<Value> Harness::call(Value const& object, std::string_view name, std::vector<Value> const& inputs,
                                 int nargout) {
    return hostCall([&] {
        if (!omIsTOBS(object.array())) {
            raise("Vestra:class:UndefinedMethod", "a " + object.className() + " value has no method " + std::string(name));
        }
        tobs::COSClass& cls = *object.array()->objectClass;
        tobs::COSMethodInfo& found = method(cls, name);
        // The whole array is passed as self, so unlike a property access a method call accepts any
        // number of objects. Static methods get no self, and their inputs start at the first
        // declared type.
        return invoke(cls, found, found.isStatic() ? nullptr : object.array(), inputs, nargout);
    });
}

std::vector<Value> Harness::callStatic(std::string_view className, std::string_view name,
                                       std::vector<Value> const& inputs, int nargout) {
    return hostCall([&] {
        tobs::COSClass& cls = Core::definedClass(makeInterned(className));
        return invoke(cls, method(cls, name), nullptr, inputs, nargout);
    });
}

Value Harness::literal(std::string_view className, std::string_view literalName) {
    return hostCall([&] {
        tobs::COSEnumInfo* found = Core::definedClass(makeInterned(className)).findEnumLiteral(makeInterned(literalName));
        if (found == nullptr) {
            raise("Vestra:class:UndefinedLiteral", "no literal " + std::string(literalName));
        }
        // The literal keeps its own array; the caller receives a duplicate it may destroy.
        return Value::adopt(vxDuplicateArray(found->getLiteralObject()));
    });
}

std::vector<Value> Harness::invoke(tobs::COSClass& cls, tobs::COSMethodInfo& method, vxArray const* self,
                                   std::vector<Value> const& inputs, int nargout) {
    auto const& signature = method.getMethodSignature();
    std::vector<matrix::unique_array> keep;
    auto prhs = inputSlots(signature.getInputs(), self, inputs, keep);
    // At least one output slot exists even when none is requested, so a method may still store one
    // result.
    int const slots = std::max(1, nargout);
    std::vector<COSValue> plhs(static_cast<std::size_t>(slots));
    int nlhs = std::max(0, nargout);
    cls.invokeMethod(method, tobs::COSClient::getHostClient(), nlhs, plhs.data(), static_cast<int>(prhs.size()),
                     prhs.data());
    std::vector<Value> outputs;
    auto const types = signature.getOutputs();
    // invokeMethod() may change nlhs, and the count is clamped to the slots that exist. With
    // nargout 0 a method that sets nlhs to 1 yields one value; with nargout 3 and nlhs set to 2 it
    // yields two.
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::clamp(nlhs, 0, slots)); ++i) {
        outputs.push_back(Value::fromSlot(i < types.size() ? types[i].view() : "any", plhs[i]));
    }
    return outputs;
}

}  // namespace host

namespace tobs {

// Shares the rawTypes table with Value, so Getter::disposeValue() and the harness agree on which
// slots hold arrays.
bool isRawType(std::string_view typeName) noexcept {
    return host::kindOf(typeName) != host::Value::Kind::Array;
}

}  // namespace tobs
