/*
 * Creates, reads, changes, copies and destroys host arrays. Creation goes through newArray, which
 * fixes class and dimensions and fills the storage that class uses; the creating function then
 * gives up its unique_array with release() and the caller owns the raw pointer. Readers test the
 * class id first and give null, zero or another default for a null or foreign array, whereas
 * creators and setters report misuse through invalid. Arrays inside cells and structs are owned by
 * their parent and go with it, while host objects are reference-counted and shared between copies.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>

#include <foundation/core/except.hpp>
#include <fl/i18n.hpp>
#include <host/Error.hpp>

#include "Core.hpp"

namespace host::detail {

void raise(std::string identifier, std::string const& message) {
    throw Error(std::move(identifier), message);
}

// The size_t start value makes the whole product run in size_t instead of int. A single zero
// dimension makes the result 0: {2, 3} gives 6, {0, 5} gives 0.
std::size_t elementCount(std::vector<std::size_t> const& dims) noexcept {
    return std::accumulate(dims.begin(), dims.end(), std::size_t{1}, std::multiplies<>());
}

// The array is held by a unique_array from the start, so a failing allocation below frees it
// again.
matrix::unique_array newArray(vxClassID classId, std::vector<std::size_t> dims) {
    matrix::unique_array array(new vxArray);
    array->classId = classId;
    array->dims = std::move(dims);
    // Counts from array->dims because the parameter dims has been moved from by now.
    std::size_t const count = elementCount(array->dims);
    switch (classId) {
    case vxDOUBLE_CLASS: array->doubles.assign(count, 0.0); break;
    case vxINT32_CLASS: array->int32s.assign(count, 0); break;
    // make_unique value-initializes the elements, so they start as false.
    case vxLOGICAL_CLASS: array->logicals = std::make_unique<bool[]>(count); break;
    case vxCHAR_CLASS: array->chars.assign(count, u'\0'); break;
    case vxCELL_CLASS: array->children.resize(count); break;
    // Structs and objects get dimensions but no storage here: the number of struct children also
    // depends on the fields, and the objects are put in by the caller.
    default: break;
    }
    return array;
}

}  // namespace host::detail

namespace {

using host::detail::elementCount;
using host::detail::newArray;

[[noreturn]] void invalid(std::string const& what) {
    host::detail::raise("Vestra:array:InvalidArgument", what);
}

// Joins the null test and the class test, so callers may dereference array after a true answer.
bool is(vxArray const* array, vxClassID classId) noexcept {
    return array != nullptr && array->classId == classId;
}

vxArray* text(std::u16string_view value) {
    // Only the empty text has zero rows: three units give 1-by-3, none give 0-by-0. The length
    // comes from the view, so zero units inside the text are kept.
    auto array = newArray(vxCHAR_CLASS, {value.empty() ? 0u : 1u, value.size()});
    array->chars.assign(value);
    return array.release();
}

// The child of a struct element and field, or null.
vxArray const* field(vxArray const* structure, std::size_t index, int number) noexcept {
    // A number of -1, as vxGetFieldNumber gives for an unknown name, ends here too, which lets
    // vxGetField pass its result on untested.
    if (!is(structure, vxSTRUCT_CLASS) || number < 0 || static_cast<std::size_t>(number) >= structure->fields.size() ||
        index >= elementCount(structure->dims)) {
        return nullptr;
    }
    // Children lie element by element, with all fields of one element together. With 3 fields,
    // field 1 of element 2 is child 2 * 3 + 1 = 7.
    return structure->children[index * structure->fields.size() + static_cast<std::size_t>(number)].get();
}

}  // namespace

vxArray* vxCreateNumericMatrix(std::size_t rows, std::size_t columns, vxClassID classId, vxComplexity complexity) {
    if ((classId != vxDOUBLE_CLASS && classId != vxINT32_CLASS) || complexity != vxREAL) {
        invalid("a numeric matrix is real int32 or double");
    }
    return newArray(classId, {rows, columns}).release();
}

vxArray* vxCreateNumericScalar(std::int32_t value) {
    auto array = newArray(vxINT32_CLASS, {1, 1});
    array->int32s[0] = value;
    return array.release();
}

vxArray* vxCreateNumericScalar(double value) {
    auto array = newArray(vxDOUBLE_CLASS, {1, 1});
    array->doubles[0] = value;
    return array.release();
}

vxArray* vxCreateLogicalMatrix(std::size_t rows, std::size_t columns) {
    return newArray(vxLOGICAL_CLASS, {rows, columns}).release();
}

vxArray* vxCreateLogicalScalar(bool value) {
    auto array = newArray(vxLOGICAL_CLASS, {1, 1});
    array->logicals[0] = value;
    return array.release();
}

vxArray* vxCreateString_UTF16(char16_t const* value) {
    // A string view must not be built from a null pointer, since it would search for the
    // terminator through it.
    return text(value == nullptr ? std::u16string_view() : std::u16string_view(value));
}

vxArray* vxCreateString_UTF16(std::u16string_view value) {
    return text(value);
}

vxArray* vxCreateString_UTF8(char const* value) {
    // Both branches are string_view, so this call picks the overload below and does not recurse.
    return vxCreateString_UTF8(value == nullptr ? std::string_view() : std::string_view(value));
}

vxArray* vxCreateString_UTF8(std::string_view value) {
    return text(fl::i18n::utf8_to_ustring(value));
}

vxArray* vxCreateString(char const* value) {
    return vxCreateString_UTF8(value);
}

char* vxArrayToString_UTF8(vxArray const* array) {
    if (!is(array, vxCHAR_CLASS)) {
        return nullptr;
    }
    std::string const utf8 = fl::i18n::ustring_to_utf8(array->chars);
    // The storage comes from calloc because vxFree hands it to free. The extra byte is already
    // zero and ends the text, so memcpy needs to copy only the text itself.
    auto* buffer = static_cast<char*>(std::calloc(utf8.size() + 1, 1));
    if (buffer == nullptr) {
        throw foundation::core::except::bad_alloc();
    }
    std::memcpy(buffer, utf8.data(), utf8.size());
    return buffer;
}

void vxFree(void* storage) noexcept {
    std::free(storage);
}

vxArray* vxCreateCellMatrix(std::size_t rows, std::size_t columns) {
    return newArray(vxCELL_CLASS, {rows, columns}).release();
}

vxArray const* vxGetCell(vxArray const* cell, std::size_t index) {
    return is(cell, vxCELL_CLASS) && index < cell->children.size() ? cell->children[index].get() : nullptr;
}

// Whatever the element held before is destroyed by the move assignment at the end, once all checks
// have passed.
void vxSetCell(vxArray* cell, std::size_t index, vxArray* value) {
    // Ownership is taken before the checks, so that value is destroyed, not leaked, when invalid
    // throws.
    auto owned = matrix::from_vestra(value);
    if (!is(cell, vxCELL_CLASS) || index >= cell->children.size()) {
        invalid("no such cell element");
    }
    cell->children[index] = std::move(owned);
}

vxArray* vxCreateStructMatrix(std::size_t rows, std::size_t columns, std::span<char const* const> fieldNames) {
    auto array = newArray(vxSTRUCT_CLASS, {rows, columns});
    for (char const* name : fieldNames) {
        // Looks the name up among the fields added so far, which is how a duplicate in fieldNames
        // is found: for "a", "b", "a" the third name is already number 0.
        if (name == nullptr || *name == '\0' || vxGetFieldNumber(array.get(), name) >= 0) {
            invalid("struct field names are unique and not empty");
        }
        array->fields.emplace_back(name);
    }
    // Must follow the loop, because the number of children depends on the final number of fields:
    // 2-by-3 with 2 fields needs 12. They start out null.
    array->children.resize(elementCount(array->dims) * array->fields.size());
    return array.release();
}

int vxGetNumberOfFields(vxArray const* structure) {
    return is(structure, vxSTRUCT_CLASS) ? static_cast<int>(structure->fields.size()) : 0;
}

char const* vxGetFieldNameByNumber(vxArray const* structure, int number) {
    // Null and arrays of other classes have 0 fields, so each number is out of range for them and
    // structure is not dereferenced.
    if (number < 0 || number >= vxGetNumberOfFields(structure)) {
        return nullptr;
    }
    return structure->fields[static_cast<std::size_t>(number)].c_str();
}

int vxGetFieldNumber(vxArray const* structure, char const* name) {
    if (!is(structure, vxSTRUCT_CLASS) || name == nullptr) {
        return -1;
    }
    auto const found = std::find(structure->fields.begin(), structure->fields.end(), name);
    return found == structure->fields.end() ? -1 : static_cast<int>(found - structure->fields.begin());
}

vxArray const* vxGetFieldByNumber(vxArray const* structure, std::size_t index, int number) {
    return field(structure, index, number);
}

vxArray const* vxGetField(vxArray const* structure, std::size_t index, char const* name) {
    return field(structure, index, vxGetFieldNumber(structure, name));
}

// Finds or appends the field, then replaces the child at the element. A field added here exists
// for all elements and stays null in the others.
void vxSetField(vxArray* structure, std::size_t index, char const* name, vxArray* value) {
    // As in vxSetCell, value is owned before the checks and so is destroyed when they fail.
    auto owned = matrix::from_vestra(value);
    if (!is(structure, vxSTRUCT_CLASS) || index >= elementCount(structure->dims) || name == nullptr || *name == '\0') {
        invalid("no such struct element");
    }
    int number = vxGetFieldNumber(structure, name);
    std::size_t const fields = structure->fields.size();
    // A new field widens each element's group of children by one, so the existing children have to
    // move to new places before the name is added.
    if (number < 0) {
        std::vector<matrix::unique_array> children(elementCount(structure->dims) * (fields + 1));
        for (std::size_t i = 0; i < structure->children.size(); ++i) {
            // i / fields is the element and i % fields the field. Going from 2 to 3 fields, child
            // 3 (element 1, field 1) moves to 1 * 3 + 1 = 4. A struct without fields has no
            // children, so the loop does not run and never divides by zero.
            children[i / fields * (fields + 1) + i % fields] = std::move(structure->children[i]);
        }
        structure->children = std::move(children);
        structure->fields.emplace_back(name);
        number = static_cast<int>(fields);
    }
    // Reads fields.size() again, since it has grown by one if the field was added above.
    structure->children[index * structure->fields.size() + static_cast<std::size_t>(number)] = std::move(owned);
}

// Copies the storage of all classes without asking which one is in use; the unused members are
// empty. Cells and structs are copied by recursion through their children.
vxArray* vxDuplicateArray(vxArray const* array) {
    if (array == nullptr) {
        return nullptr;
    }
    auto copy = newArray(array->classId, array->dims);
    copy->doubles = array->doubles;
    copy->int32s = array->int32s;
    if (array->logicals) {
        // newArray has allocated copy->logicals for the same dimensions, so the count fits both
        // sides.
        std::copy_n(array->logicals.get(), elementCount(array->dims), copy->logicals.get());
    }
    copy->chars = array->chars;
    // newArray has filled a cell with null children; they must go before the loop appends, or the
    // copies would land behind them.
    copy->children.clear();
    for (auto const& child : array->children) {
        // An empty element stays empty, because the duplicate of null is null.
        copy->children.emplace_back(vxDuplicateArray(child.get()));
    }
    copy->fields = array->fields;
    copy->objectClass = array->objectClass;
    // Copies the references, not the objects, so both arrays refer to the same host objects.
    copy->objects = array->objects;
    return copy.release();
}

void vxDestroyArray(vxArray* array) noexcept {
    delete array;
}

vxClassID vxGetClassID(vxArray const* array) noexcept {
    return array == nullptr ? vxUNKNOWN_CLASS : array->classId;
}

// For an object the pointer leads into the name kept by its class, so it must not be used after
// that class is gone. The other names are literals.
char const* vxGetClassName(vxArray const* array) noexcept {
    switch (vxGetClassID(array)) {
    case vxCELL_CLASS: return "cell";
    case vxSTRUCT_CLASS: return "struct";
    case vxLOGICAL_CLASS: return "logical";
    case vxCHAR_CLASS: return "char";
    case vxDOUBLE_CLASS: return "double";
    case vxINT32_CLASS: return "int32";
    case vxOBJECT_CLASS: return array->objectClass->getName().c_str();
    default: return "";
    }
}

std::span<std::size_t const> vxGetDimensions(vxArray const* array) noexcept {
    // Static, so the span returned for null stays valid after the call; it reads as 0-by-0.
    static std::size_t const none[] = {0, 0};
    return array == nullptr ? std::span<std::size_t const>(none) : std::span<std::size_t const>(array->dims);
}

std::size_t vxGetNumberOfElements(vxArray const* array) noexcept {
    return array == nullptr ? 0 : elementCount(array->dims);
}

bool vxIsEmpty(vxArray const* array) noexcept {
    return vxGetNumberOfElements(array) == 0;
}

bool vxIsClass(vxArray const* array, char const* className) noexcept {
    return array != nullptr && className != nullptr && std::strcmp(vxGetClassName(array), className) == 0;
}

// Built-in arrays have no superclasses, so for them only the exact class name matches. A null
// className also takes that branch and gives false.
bool vxIsA(vxArray const* array, char const* className) noexcept {
    if (!is(array, vxOBJECT_CLASS) || className == nullptr) {
        return vxIsClass(array, className);
    }
    return host::detail::Core::derivesFrom(*array->objectClass, className);
}

// The pointer refers to the array's own storage and ends with the array.
double* vxGetDoubles(vxArray* array) noexcept {
    return is(array, vxDOUBLE_CLASS) ? array->doubles.data() : nullptr;
}

double const* vxGetDoubles(vxArray const* array) noexcept {
    // The cast only serves to reuse the overload above, which writes nothing; the result becomes
    // const again on return.
    return vxGetDoubles(const_cast<vxArray*>(array));
}

std::int32_t* vxGetInt32s(vxArray* array) noexcept {
    return is(array, vxINT32_CLASS) ? array->int32s.data() : nullptr;
}

std::int32_t const* vxGetInt32s(vxArray const* array) noexcept {
    return vxGetInt32s(const_cast<vxArray*>(array));
}

bool* vxGetLogicals(vxArray* array) noexcept {
    return is(array, vxLOGICAL_CLASS) ? array->logicals.get() : nullptr;
}

bool const* vxGetLogicals(vxArray const* array) noexcept {
    return vxGetLogicals(const_cast<vxArray*>(array));
}

char16_t* vxGetChars(vxArray* array) noexcept {
    return is(array, vxCHAR_CLASS) ? array->chars.data() : nullptr;
}

char16_t const* vxGetChars(vxArray const* array) noexcept {
    return vxGetChars(const_cast<vxArray*>(array));
}
