/*
 * Converts the framework's primitive values to host arrays and back. A traits struct for each
 * datum type says how one datum travels, and one marshaler template builds single values,
 * sequences and sets on top of it. Incoming arrays are split into single values, each checked by
 * the traits, and then gathered into a container whose extractor can split it again. Values carry
 * a payload, a kind and, for singles, a hash function, which have to agree on the datum type. A
 * list of the marshalers is made for the registry.
 */
#include "PrimitiveMarshalers.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include <boost/uuid/uuid_io.hpp>

#include <fl/i18n.hpp>
#include <kf0/Hash.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/hq/Detail.hpp>
#include <matrix/Array.hpp>
#include <tobs/factory/Support.hpp>
#include <vx/vx.hpp>

#include "Payloads.hpp"

namespace kf::zero::hq::detail {

namespace {

// The one number of a 1-by-1 double, int32 or logical array.
boost::optional<double> numberOf(vxArray const* array) {
    // An empty array and one with several elements are both refused here, so the reads of index 0
    // below stay in range.
    if (vxGetNumberOfElements(array) != 1) {
        return boost::none;
    }
    switch (vxGetClassID(array)) {
    case vxDOUBLE_CLASS: return vxGetDoubles(array)[0];
    case vxINT32_CLASS: return vxGetInt32s(array)[0];
    // A logical becomes 1.0 or 0.0, which lets true serve as a Real or as a natural number.
    case vxLOGICAL_CLASS: return vxGetLogicals(array)[0] ? 1.0 : 0.0;
    default: return boost::none;
    }
}

bool isText(vxArray const* array) {
    // An empty array of whatever class passes as text, so an empty numeric array goes on to
    // extractString as well.
    return vxGetClassID(array) == vxCHAR_CLASS || vxIsEmpty(array);
}

boost::optional<std::u16string> textOf(vxArray const* array) {
    if (!isText(array)) {
        return boost::none;
    }
    return tobs::factory::extractString(tobs::COSValue(array));
}

// Gives the number when T can hold it exactly, else none. 2.5 fails the floor test, NaN fails it
// too because it is unequal to itself, and infinity fails the upper bound.
template <class T>
boost::optional<T> wholeNumberOf(vxArray const* array) {
    boost::optional<double> const number = numberOf(array);
    // The bound is max + 1 with a strict test because a double cannot hold every 64-bit maximum.
    // For a 32-bit T it is 4294967296, so 4294967295 still passes. For a 64-bit T the maximum
    // already rounds up to 2^64 and adding 1.0 leaves it there, so 2^64 is refused and the cast
    // stays in range.
    if (!number || *number < 0 || *number != std::floor(*number) ||
        *number >= static_cast<double>(std::numeric_limits<T>::max()) + 1.0) {
        return boost::none;
    }
    return static_cast<T>(*number);
}

// How each primitive type travels: its registry name, its host type, the
// host array of a datum and the datum of a host array (none when the array
// holds no such datum).
template <class T>
struct Primitive;

template <>
struct Primitive<std::u16string> {
    static constexpr char16_t const* name = u"String";
    // The host type serves as getTypeName and as the argument of the type error; conversion does
    // not depend on it.
    static constexpr char const* hostType = "TobsFactoryString scalar";
    // Tells the marshaler whether a host array is one datum however long it is, as with text, or
    // one datum per element.
    static constexpr bool textual = true;
    static vxArray* toHost(std::u16string const& text) { return vxCreateString_UTF16(text); }
    static boost::optional<std::u16string> fromHost(vxArray const* array) { return textOf(array); }
};

template <>
struct Primitive<std::string> {
    static constexpr char16_t const* name = u"StdString";
    static constexpr char const* hostType = "char";
    static constexpr bool textual = true;
    static vxArray* toHost(std::string const& text) { return vxCreateString_UTF8(text); }
    // Goes through UTF-16 and then to UTF-8. A missing text stays missing instead of turning into
    // an empty string.
    static boost::optional<std::string> fromHost(vxArray const* array) {
        boost::optional<std::u16string> const text = textOf(array);
        return text ? boost::optional<std::string>(fl::i18n::ustring_to_utf8(*text)) : boost::none;
    }
};

template <>
struct Primitive<double> {
    static constexpr char16_t const* name = u"Real";
    static constexpr char const* hostType = "double scalar";
    static constexpr bool textual = false;
    static vxArray* toHost(double number) { return vxCreateNumericScalar(number); }
    // Integers and logicals are accepted too: an int32 3 gives 3.0.
    static boost::optional<double> fromHost(vxArray const* array) { return numberOf(array); }
};

template <>
struct Primitive<bool> {
    static constexpr char16_t const* name = u"Boolean";
    static constexpr char const* hostType = "logical scalar";
    static constexpr bool textual = false;
    static vxArray* toHost(bool flag) { return vxCreateLogicalScalar(flag); }
    // Accepts numbers as well as logicals, with nonzero meaning true: 2 gives true and 0 gives
    // false.
    static boost::optional<bool> fromHost(vxArray const* array) {
        boost::optional<double> const number = numberOf(array);
        return number ? boost::optional<bool>(*number != 0) : boost::none;
    }
};

template <>
struct Primitive<unsigned int> {
    static constexpr char16_t const* name = u"UnlimitedNatural";
    static constexpr char const* hostType = "uint32 scalar";
    static constexpr bool textual = false;
    // A double holds a 32-bit number exactly, so the cast loses nothing.
    static vxArray* toHost(unsigned int number) { return vxCreateNumericScalar(static_cast<double>(number)); }
    static boost::optional<unsigned int> fromHost(vxArray const* array) { return wholeNumberOf<unsigned int>(array); }
};

template <>
struct Primitive<unsigned long> {
    static constexpr char16_t const* name = u"UInteger64";
    static constexpr char const* hostType = "uint64 scalar";
    static constexpr bool textual = false;
    static vxArray* toHost(unsigned long number) { return vxCreateNumericScalar(static_cast<double>(number)); }
    static boost::optional<unsigned long> fromHost(vxArray const* array) { return wholeNumberOf<unsigned long>(array); }
};

template <>
struct Primitive<boost::uuids::uuid> {
    static constexpr char16_t const* name = u"UUID";
    static constexpr char const* hostType = "TobsFactoryString scalar";
    static constexpr bool textual = true;
    static vxArray* toHost(boost::uuids::uuid const& id) { return vxCreateString_UTF8(boost::uuids::to_string(id)); }
    // The textual form is taken apart by extractUuid; no result there counts as an incompatible
    // array.
    static boost::optional<boost::uuids::uuid> fromHost(vxArray const* array) { return extractUuid(array); }
};

using payload::holding;

template <class T>
class PrimitiveMarshaler final : public ValueMarshaler {
public:
    explicit PrimitiveMarshaler(meta::PrimitiveType type) : m_type(std::move(type)) {}

    // An empty value gives the empty array.
    vxArray* valueToVxArray(Value const& value) const override {
        // Types are compared by implementation pointer, so a value of another type is refused even
        // if its datum would fit. This check is also what makes the cast of the payload to T below
        // valid.
        if (value.meta.type.getImpl() != m_type.getImpl() || value.meta.kind > ValueMeta::Single) {
            raiseIncompatibleHostType(getTypeName());
        }
        // A value without payload is not an error: fromValueVector passes one in for an empty
        // collection and gets a 0-by-0 double array back.
        return value.payload ? Primitive<T>::toHost(*static_cast<T const*>(value.payload))
                             : vxCreateNumericMatrix(0, 0, vxDOUBLE_CLASS, vxREAL);
    }

    Value vxArrayToValue(vxArray const* array) const override {
        boost::optional<T> datum = Primitive<T>::fromHost(array);
        if (!datum) {
            raiseIncompatibleHostType(getTypeName());
        }
        Value value = holding(m_type, ValueMeta::Single, std::move(*datum));
        // The hash function is set apart from the payload and must be the one for the same T,
        // because it reads the payload as that type.
        value.hasher = &payload::hash<T>;
        return value;
    }

    // A cell gives one value per cell; a text is one value, the elements of
    // a number array one each; an empty array none.
    std::vector<Value> toValueVector(vxArray const* array) const override {
        // 'abc' has three elements but gives one value, while [1 2 3] gives three. For {'a', 'bc'}
        // the cells are converted one by one, giving two values. A cell whose content does not fit
        // raises the error and the values gathered so far are discarded.
        std::vector<Value> values;
        std::size_t const count = vxGetNumberOfElements(array);
        if (vxGetClassID(array) == vxCELL_CLASS) {
            for (std::size_t i = 0; i < count; ++i) {
                values.push_back(vxArrayToValue(vxGetCell(array, i)));
            }
        } else if (Primitive<T>::textual) {
            if (count > 0) {
                values.push_back(vxArrayToValue(array));
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                // The 1-by-1 array lives to the end of this statement, which is enough because the
                // value owns its own copy of the datum.
                values.push_back(vxArrayToValue(element(array, i).get()));
            }
        }
        return values;
    }

    Value toUnmanagedSequenceValue(vxArray const* array) const override {
        // Keeps order and duplicates: [3 1 3] becomes 3, 1, 3.
        return container<std::vector<T>>(ValueMeta::Sequence, array);
    }
    Value toUnmanagedSetValue(vxArray const* array) const override {
        // Orders the data and drops duplicates: [3 1 3] becomes 1, 3.
        return container<std::set<T>>(ValueMeta::Set, array);
    }

    std::string getTypeName() const override { return Primitive<T>::hostType; }
    // Replaces the base class test, which would take names such as "double scalar" for host
    // classes. A cell passes without a look inside; its contents are checked when they are
    // converted.
    bool isCorrectType(vxArray const* array) const override {
        if (array == nullptr) {
            return false;
        }
        if (vxIsEmpty(array) || vxGetClassID(array) == vxCELL_CLASS) {
            return true;
        }
        vxClassID const id = vxGetClassID(array);
        return Primitive<T>::textual ? id == vxCHAR_CLASS
                                     : id == vxDOUBLE_CLASS || id == vxINT32_CLASS || id == vxLOGICAL_CLASS;
    }
    meta::Type getType() const override { return m_type; }

private:
    // A 1-by-1 array of one element of a number array.
    static matrix::unique_array element(vxArray const* array, std::size_t index) {
        switch (vxGetClassID(array)) {
        case vxDOUBLE_CLASS: return matrix::from_vestra(vxCreateNumericScalar(vxGetDoubles(array)[index]));
        case vxINT32_CLASS: return matrix::from_vestra(vxCreateNumericScalar(vxGetInt32s(array)[index]));
        case vxLOGICAL_CLASS: return matrix::from_vestra(vxCreateLogicalScalar(vxGetLogicals(array)[index]));
        default: return nullptr;
        }
    }

    // Gathers the single values of an array into one value that holds the whole container as its
    // payload.
    template <class Container>
    Value container(std::int32_t kind, vxArray const* array) const {
        Container data;
        for (Value const& single : toValueVector(array)) {
            // Inserting at the end suits both containers: a vector appends, and a set takes the
            // position as a hint and ignores a datum it already has.
            data.insert(data.end(), *static_cast<T const*>(single.payload));
        }
        Value value = holding(m_type, kind, std::move(data));
        value.meta.setUnmanaged();
        // The container type is known here alone, so the value takes along a function that can
        // split it. The lambda captures nothing and reads the type and payload from the value it
        // is given, so the payload must stay a Container.
        value.extractor = [](Value const& whole) {
            std::vector<Value> singles;
            meta::Type const& type = whole.meta.type;
            for (T const& datum : *static_cast<Container const*>(whole.payload)) {
                // Each single gets its own copy of the datum and the same hash function that
                // vxArrayToValue sets, so values from both routes can be hashed alike.
                Value single = holding(type, ValueMeta::Single, datum);
                single.hasher = &payload::hash<T>;
                singles.push_back(std::move(single));
            }
            return singles;
        };
        return value;
    }

    meta::Type m_type;
};

template <class T>
void add(std::vector<std::unique_ptr<ValueMarshaler>>& marshalers) {
    // A type unknown to the registry gives a false handle and is passed over, so the resulting
    // list can be shorter than the calls below suggest.
    if (meta::PrimitiveType type = meta::MetaRegistry::getInstance()->getPrimitiveType(Primitive<T>::name)) {
        marshalers.push_back(std::make_unique<PrimitiveMarshaler<T>>(std::move(type)));
    }
}

}  // namespace

// Makes new marshalers on each call and hands them to the caller. A further primitive type needs a
// Primitive specialization and a line here.
std::vector<std::unique_ptr<ValueMarshaler>> primitiveMarshalers() {
    std::vector<std::unique_ptr<ValueMarshaler>> marshalers;
    add<std::u16string>(marshalers);
    add<std::string>(marshalers);
    add<double>(marshalers);
    add<bool>(marshalers);
    add<unsigned int>(marshalers);
    add<unsigned long>(marshalers);
    add<boost::uuids::uuid>(marshalers);
    return marshalers;
}

Value elementValue(ModelElement const& element) {
    return payload::element(element);
}

}  // namespace kf::zero::hq::detail
