#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Host arrays: a class id, dimensions (at least two; elements = their product)
// and the elements, stored column-major. Functions that read accept null and
// answer as for an empty array; functions that create or change raise the
// host error "Vestra:array:InvalidArgument" on misuse. Every created array
// belongs to the caller until it is handed to the host or destroyed.
struct vxArray;

enum vxClassID : int {
    vxUNKNOWN_CLASS = 0,
    vxCELL_CLASS = 1,
    vxSTRUCT_CLASS = 2,
    vxLOGICAL_CLASS = 3,
    vxCHAR_CLASS = 4,
    vxDOUBLE_CLASS = 6,
    vxINT32_CLASS = 12,
    vxOBJECT_CLASS = 18,
};

// Only real numbers exist.
enum vxComplexity : int { vxREAL = 0 };

// Numeric matrices (int32 or double) and logical matrices, zero-filled.
vxArray* vxCreateNumericMatrix(std::size_t rows, std::size_t columns, vxClassID classId, vxComplexity complexity);
vxArray* vxCreateNumericScalar(std::int32_t value);
vxArray* vxCreateNumericScalar(double value);
vxArray* vxCreateLogicalMatrix(std::size_t rows, std::size_t columns);
vxArray* vxCreateLogicalScalar(bool value);

// Texts are 1-by-N char arrays of UTF-16 code units; the empty text is 0-by-0.
// A null pointer gives the empty text.
vxArray* vxCreateString_UTF16(char16_t const* text);
vxArray* vxCreateString_UTF16(std::u16string_view text);
vxArray* vxCreateString_UTF8(char const* text);
vxArray* vxCreateString_UTF8(std::string_view text);
// Text in the narrow encoding of the process, which is UTF-8.
vxArray* vxCreateString(char const* text);
// The UTF-8 text of a char array, zero-terminated, to be freed with vxFree;
// null for any other array.
char* vxArrayToString_UTF8(vxArray const* array);
void vxFree(void* storage) noexcept;

// Cell matrices hold arrays (or nothing) per element.
vxArray* vxCreateCellMatrix(std::size_t rows, std::size_t columns);
// The array held at an element, or null; it stays owned by the cell.
vxArray const* vxGetCell(vxArray const* cell, std::size_t index);
// Stores value (taking it over) at an element, destroying what was there.
void vxSetCell(vxArray* cell, std::size_t index, vxArray* value);

// Struct matrices hold one array (or nothing) per element and field.
vxArray* vxCreateStructMatrix(std::size_t rows, std::size_t columns, std::span<char const* const> fieldNames);
int vxGetNumberOfFields(vxArray const* structure);
// Name of field number (0-based), or null.
char const* vxGetFieldNameByNumber(vxArray const* structure, int field);
// Number of a field, or -1.
int vxGetFieldNumber(vxArray const* structure, char const* name);
// The array of a field at an element, or null; it stays owned by the struct.
vxArray const* vxGetFieldByNumber(vxArray const* structure, std::size_t index, int field);
vxArray const* vxGetField(vxArray const* structure, std::size_t index, char const* name);
// Stores value (taking it over) in a field at an element, adding the field
// when it is missing.
void vxSetField(vxArray* structure, std::size_t index, char const* name, vxArray* value);

// A deep copy; host objects in it are shared, not copied.
vxArray* vxDuplicateArray(vxArray const* array);
void vxDestroyArray(vxArray* array) noexcept;

vxClassID vxGetClassID(vxArray const* array) noexcept;
// "cell", "struct", "logical", "char", "double", "int32", or an object's class.
char const* vxGetClassName(vxArray const* array) noexcept;
std::span<std::size_t const> vxGetDimensions(vxArray const* array) noexcept;
std::size_t vxGetNumberOfElements(vxArray const* array) noexcept;
bool vxIsEmpty(vxArray const* array) noexcept;
// Whether the array's class is exactly className.
bool vxIsClass(vxArray const* array, char const* className) noexcept;
// Whether the array's class is className or derives from it.
bool vxIsA(vxArray const* array, char const* className) noexcept;

// The elements of an array of that class, or null.
double* vxGetDoubles(vxArray* array) noexcept;
double const* vxGetDoubles(vxArray const* array) noexcept;
std::int32_t* vxGetInt32s(vxArray* array) noexcept;
std::int32_t const* vxGetInt32s(vxArray const* array) noexcept;
bool* vxGetLogicals(vxArray* array) noexcept;
bool const* vxGetLogicals(vxArray const* array) noexcept;
char16_t* vxGetChars(vxArray* array) noexcept;
char16_t const* vxGetChars(vxArray const* array) noexcept;
