/*
 * Creates and inspects arrays of native objects and defines the built-in class "int32".
 * Construction makes the object and its array first, then passes that array to the constructor in
 * plhs[0]. The constructor either fills the object in or, as for "int32" itself, puts another
 * array in the slot. Classes built on int32 keep their numbers in an underlying array attached to
 * the object. Functions that return a new array leave its ownership to the caller.
 */
#include <tobs/om.hpp>

#include <cmath>
#include <limits>

#include <host/Error.hpp>
#include <tobs/factory/ClassInfo.hpp>
#include <tobs/factory/Methods.hpp>

#include "Core.hpp"

namespace host::detail {

using namespace tobs;

namespace {

std::int32_t toInt32(double value) noexcept {
    if (std::isnan(value)) {
        return 0;
    }
    // Both limits are tested before rounding, so the cast below stays in range and infinities
    // saturate. For example 1e10 gives 2147483647, and 2.5 gives 3.
    if (value >= std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(std::lround(value));
}

// An int32 array of the values of a numeric, logical or int32-based array,
// rounded and saturated.
matrix::unique_array int32Values(vxArray const* input) {
    // An object built on int32 is replaced by its underlying array, taken from the first element.
    // The null test must come first, since only then is objectClass known to belong to an object
    // array.
    if (vxArray const* underlying = omGetUnderlyingArray(input);
        underlying != nullptr && Core::builtinBase(*input->objectClass) == vxINT32_CLASS) {
        input = underlying;
    }
    auto const count = vxGetNumberOfElements(input);
    switch (vxGetClassID(input)) {
    case vxINT32_CLASS: return matrix::from_vestra(vxDuplicateArray(input));
    case vxDOUBLE_CLASS:
    case vxLOGICAL_CLASS: {
        // The dimensions of the input are kept: a 1-by-3 double of 1.5, 1e10 and NaN becomes a
        // 1-by-3 int32 of 2, 2147483647 and 0.
        auto values = newArray(vxINT32_CLASS, input->dims);
        for (std::size_t i = 0; i < count; ++i) {
            values->int32s[i] = input->classId == vxDOUBLE_CLASS ? toInt32(input->doubles[i]) : input->logicals[i];
        }
        return values;
    }
    default: raise("Vestra:class:InvalidConversion", std::string("cannot convert ") + vxGetClassName(input) + " to int32");
    }
}

// The built-in class "int32": its constructor converts its input; for a class
// built on it, the result becomes the underlying array of the object under
// construction, for "int32" itself the result.
class Int32Info final : public factory::TobsFactoryClassInfo {
public:
    Int32Info() : TobsFactoryClassInfo("int32", "int32") {}

    void defineClass(COSClass& cls, COSClient const&) override {
        auto signature = factory::impl::Invoker::createSignature("value", "int32", {"any"});
        // The single input is optional, so the signature requires none; construct() then starts
        // from a 0-by-0 array.
        signature->setOptionalInputs(1);
        cls.addMethod(std::make_unique<factory::impl::TobsConstructor>("int32", std::move(signature),
                                                                       factory::MethodAttributes{}, &construct));
    }

private:
    static void construct(COSClient const&, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) {
        auto values = nrhs > 0 ? int32Values(prhs[0].getArray()) : newArray(vxINT32_CLASS, {0, 0});
        // On entry plhs[0] holds the object under construction, placed there by
        // omConstructObjectWithClient().
        COSInterface* object = omGetArrayElement(plhs[0].getArray(), 0);
        if (object == nullptr || Core::builtinBase(object->getClass()) != vxINT32_CLASS) {
            raise("Vestra:class:InvalidUnderlyingArray", "int32 constructs no object of this class");
        }
        if (object->getClass().getName().view() == "int32") {
            // Replaces the object's array in the slot; omConstructObjectWithClient() notices the
            // different pointer and takes this array over.
            plhs[0] = COSValue(values.release());
        } else {
            Core::setUnderlying(*object, std::move(values));
        }
        nlhs = 1;
    }
};

}  // namespace

std::shared_ptr<COSClass> makeInt32Class() {
    return Core::makeClass(internal::makeInterned("int32"), internal::makeInterned("int32"),
                           std::make_unique<Int32Info>(), nullptr, 0, vxINT32_CLASS);
}

}  // namespace host::detail

using host::detail::Core;
using host::detail::raise;

bool omGetTobsUsingUSM() noexcept {
    return host::detail::state().usingUSM;
}

bool omIsTOBS(vxArray const* array) noexcept {
    return vxGetClassID(array) == vxOBJECT_CLASS;
}

// Returns null for an array that holds no objects and for an index past the end. The pointer is
// borrowed from the array and adds no ownership.
tobs::COSInterface* omGetArrayElement(vxArray const* array, std::size_t index) noexcept {
    return omIsTOBS(array) && index < array->objects.size() ? array->objects[index].get() : nullptr;
}

vxArray const* omGetUnderlyingArray(vxArray const* array) noexcept {
    tobs::COSInterface const* object = omGetArrayElement(array, 0);
    return object == nullptr ? nullptr : object->getUnderlyingArray();
}

std::size_t omGetNumberOfElementsInUnderlyingArray(vxArray const* array) noexcept {
    vxArray const* underlying = omGetUnderlyingArray(array);
    // For an object over five numbers this gives 5, although the object array has one element.
    // Arrays without an underlying one report their own count.
    return vxGetNumberOfElements(underlying != nullptr ? underlying : array);
}

// The new 1-by-1 array refers to the same object, so changes made through either array are seen in
// both.
vxArray* omCreateArrayOfElement(vxArray const* array, std::size_t index) {
    tobs::COSInterface* object = omGetArrayElement(array, index);
    if (object == nullptr) {
        return nullptr;
    }
    return Core::objectArray(*array->objectClass, {1, 1}, {ObjectRef(object)}).release();
}

vxArray* omConcatenateObjects(std::span<vxArray const* const> arrays) {
    std::vector<ObjectRef> objects;
    for (vxArray const* part : arrays) {
        // Classes are compared by identity, so a subclass is refused beside its base. An empty
        // part adds no objects but must still be of the same class.
        if (!omIsTOBS(part) || part->objectClass != arrays.front()->objectClass) {
            raise("Vestra:array:InvalidArgument", "a row holds objects of one class");
        }
        objects.insert(objects.end(), part->objects.begin(), part->objects.end());
    }
    if (arrays.empty()) {
        raise("Vestra:array:InvalidArgument", "a row holds objects of one class");
    }
    // Read before the call below, where objects is moved from and the order of evaluating
    // arguments is not fixed.
    std::size_t const count = objects.size();
    return Core::objectArray(*arrays.front()->objectClass, {1, count}, std::move(objects)).release();
}

vxArray* omCreateBuiltinBasedArrayFromUnderlyingArray(tobs::InternedName className, vxArray const* array) {
    tobs::COSClass& cls = Core::definedClass(className);
    // "int32" itself is refused because its values are plain int32 arrays, not objects around one.
    // Otherwise the array's class must match the built-in base exactly; no conversion takes place.
    if (cls.getName().view() == "int32" || array == nullptr || Core::builtinBase(cls) != vxGetClassID(array)) {
        raise("Vestra:class:InvalidUnderlyingArray",
              std::string(vxGetClassName(array)) + " is no underlying array of " + std::string(className.view()));
    }
    // Neither createInstance() nor a constructor runs here; the object gets no native storage,
    // only a duplicate of the given array.
    ObjectRef object = Core::makeObject(cls, nullptr);
    Core::setUnderlying(*object, matrix::from_vestra(vxDuplicateArray(array)));
    return Core::objectArray(cls, {1, 1}, {std::move(object)}).release();
}

vxArray* omCreateTOBSEmpty(tobs::InternedName className) {
    return Core::objectArray(Core::definedClass(className), {0, 0}, {}).release();
}

vxArray* omConstructObjectWithClient(tobs::InternedName className, tobs::COSClient const& client, int nrhs,
                                     tobs::COSValue const* prhs) {
    tobs::COSClass& cls = Core::definedClass(className);
    if (cls.getInfo()->isAbstract()) {
        raise("Vestra:class:AbstractClass", std::string(className.view()) + " is abstract");
    }
    tobs::COSMethodInfo* constructor = cls.findConstructor();
    if (constructor == nullptr) {
        raise("Vestra:class:NoConstructor", std::string(className.view()) + " has no constructor");
    }
    void* storage = nullptr;
    {
        // The scope covers only createInstance() and ends before the constructor is invoked.
        host::CallScope scope;
        storage = cls.getInfo()->createInstance();
    }
    auto array = Core::objectArray(cls, {1, 1}, {Core::makeObject(cls, storage)});
    tobs::COSValue plhs[1] = {tobs::COSValue(array.get())};
    int nlhs = 1;
    cls.invokeMethod(*constructor, client, nlhs, plhs, nrhs, prhs);
    // A constructor that put another array in the slot hands it over here, and the one prepared
    // above is destroyed. If the constructor throws instead, array frees the prepared object on
    // the way out.
    if (plhs[0].getArray() != array.get()) {
        array.reset(plhs[0].getArray());
    }
    return array.release();
}
