#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <host/Error.hpp>
#include <matrix/Array.hpp>
#include <tobs/COSClass.hpp>

namespace host {

// A value as host code holds it: a host array, or a number of a type that
// travels raw in a value slot. Copies share host objects.
class Value {
public:
    enum class Kind { Array, Logical, Int32, Uint32, Uint64, Double };

    // The empty array (0-by-0 double).
    Value();
    // Numbers: raw where a raw type is declared, else 1-by-1 arrays (double,
    // logical or int32; the unsigned ones as double).
    Value(double number);
    Value(bool flag);
    Value(std::int32_t number);
    Value(std::uint32_t number);
    Value(std::uint64_t number);
    // Texts as char arrays.
    Value(char16_t const* text);
    Value(std::u16string_view text);
    Value(char const* utf8);

    // Takes over an array.
    static Value adopt(vxArray* array);
    // A 1-by-N cell.
    static Value cell(std::vector<Value> const& elements);
    // A 1-by-1 struct.
    static Value structure(std::vector<std::pair<std::string, Value>> const& fields);
    // The 1-by-N object array of the objects of several object arrays of one
    // class ("Vestra:array:InvalidArgument" otherwise).
    static Value row(std::vector<Value> const& objects);

    Value(Value const& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(Value const& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value() = default;

    Kind kind() const noexcept { return m_kind; }
    // Null for a raw value.
    vxArray const* array() const noexcept { return m_array.get(); }
    // The array's class name, or the raw type's name.
    std::string className() const;
    // The elements of the array; 1 for a raw value.
    std::size_t size() const noexcept;

    // The number of a raw value or of a 1-by-1 double, int32 or logical array;
    // anything else raises "Vestra:host:NotAScalar".
    double toDouble() const;
    std::uint64_t toUint64() const;
    std::int32_t toInt32() const;
    bool toBool() const;
    // The text of a char array or "" for an empty array ("Vestra:factory:NotText").
    std::u16string toText() const;
    // The host object at an element of an object array, or null.
    tobs::COSInterface* object(std::size_t index = 0) const noexcept;
    // Whether both hold the same host object at element 0.
    bool sameObject(Value const& other) const noexcept;

    // A raw value of a raw host type (see tobs::isRawType), or the array in
    // the slot for any other type, which it takes over.
    static Value fromSlot(std::string_view typeName, tobs::COSValue slot);
    // The value in a slot of a declared host type: a raw number, or an array
    // (this one's, or a new one that keep owns).
    tobs::COSValue toSlot(std::string_view typeName, std::vector<matrix::unique_array>& keep) const;

private:
    Value(Kind kind, tobs::COSValue slot) noexcept : m_kind(kind), m_slot(slot) {}
    matrix::unique_array materialize() const;

    Kind m_kind = Kind::Array;
    matrix::unique_array m_array;
    tobs::COSValue m_slot;
};

// Lets a test act as the host. A harness is one host session: it starts with
// no packages, classes, conversions or registry entries, and at its end
// terminates the modules it loaded and drops what the session registered.
// One harness exists at a time. Every operation enters the native code as a
// host call: errors come out as host::Error, those of the foundation with
// their GetID() as identifier and other exceptions as "Vestra:host:NativeError".
class Harness {
public:
    Harness();
    ~Harness();
    Harness(Harness const&) = delete;
    Harness& operator=(Harness const&) = delete;

    // The answer of omGetTobsUsingUSM; false at the start of a session.
    void setUsingUSM(bool on) noexcept;
    tobs::COSClient const& client() const noexcept { return tobs::COSClient::getHostClient(); }

    // Loads a module (kept loaded for the process) and calls its
    // QLInitialize_<name>; "Vestra:module:LoadFailed", "Vestra:module:NoEntryPoint".
    void loadModule(std::string const& path, std::string const& name);

    // "Vestra:class:UndefinedClass" when there is none.
    tobs::COSClass& findClass(std::string_view qualifiedName);
    // Constructs an object with inputs in any pattern.
    Value construct(std::string_view className, std::vector<Value> const& inputs = {});
    // Properties of a 1-by-1 object ("Vestra:class:NotAScalarObject"); own or
    // inherited ("Vestra:class:UndefinedProperty").
    Value get(Value const& object, std::string_view property);
    void set(Value const& object, std::string_view property, Value const& value);
    // Calls a method of the object's class ("Vestra:class:UndefinedMethod"):
    // an instance method receives the object first. Asks for nargout outputs
    // and answers those produced.
    std::vector<Value> call(Value const& object, std::string_view method, std::vector<Value> const& inputs = {},
                            int nargout = 1);
    // Calls a method of a class with the inputs as given.
    std::vector<Value> callStatic(std::string_view className, std::string_view method,
                                  std::vector<Value> const& inputs = {}, int nargout = 1);
    // The object of an enumeration literal ("Vestra:class:UndefinedLiteral").
    Value literal(std::string_view className, std::string_view literalName);

private:
    // Calls a method with self (when given) and the inputs, converted to the
    // declared input types; answers the outputs produced.
    static std::vector<Value> invoke(tobs::COSClass& cls, tobs::COSMethodInfo& method, vxArray const* self,
                                     std::vector<Value> const& inputs, int nargout);

    std::vector<std::pair<std::string, void (*)()>> m_terminators;
};

// The identifier of the host error that f raises, or "" when it raises none.
template <class F>
std::string hostErrorOf(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (Error const& error) {
        return error.identifier();
    }
    return {};
}

}  // namespace host
