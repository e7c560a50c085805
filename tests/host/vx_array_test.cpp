/*
 * Checks the host's array functions without loading a module, by creating numeric, logical, cell,
 * struct and text arrays and reading them back. New arrays go into an owner from from_vestra,
 * while elements and fields are read as plain pointers that their container keeps. Tables of
 * matrix kinds and texts run the same checks over several cases. The final tests cover the
 * eight-byte value slot and the names of the raw types.
 */
#include <gtest/gtest.h>

#include <vector>

#include <host/Error.hpp>
#include <host/Harness.hpp>
#include <matrix/Array.hpp>
#include <tobs/COSValue.hpp>
#include <vx/vx.hpp>

namespace {

using matrix::from_vestra;

// Copies the dimensions into a vector so that they can be compared with a literal list.
std::vector<std::size_t> dims(vxArray const* array) {
    auto const span = vxGetDimensions(array);
    return {span.begin(), span.end()};
}

struct MatrixCase {
    // Serves both as the expected class name and as the suffix of the test name.
    char const* name;
    // A plain function pointer, so a lambda used here must not capture anything.
    vxArray* (*make)(std::size_t rows, std::size_t columns);
    vxClassID classId;
};

class ZeroFilledMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(ZeroFilledMatrix, HasItsClassDimensionsAndZeroElements) {
    auto const& param = GetParam();
    auto array = from_vestra(param.make(2, 3));
    EXPECT_EQ(vxGetClassID(array.get()), param.classId);
    EXPECT_STREQ(vxGetClassName(array.get()), param.name);
    EXPECT_TRUE(vxIsClass(array.get(), param.name));
    EXPECT_EQ(dims(array.get()), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(vxGetNumberOfElements(array.get()), 6u);
    EXPECT_FALSE(vxIsEmpty(array.get()));
    for (std::size_t i = 0; i < 6; ++i) {
        switch (param.classId) {
        case vxDOUBLE_CLASS: EXPECT_EQ(vxGetDoubles(array.get())[i], 0.0); break;
        case vxINT32_CLASS: EXPECT_EQ(vxGetInt32s(array.get())[i], 0); break;
        case vxLOGICAL_CLASS: EXPECT_FALSE(vxGetLogicals(array.get())[i]); break;
        // Cell matrices end up here. An unfilled cell reads as null, not as an array holding zero.
        default: EXPECT_EQ(vxGetCell(array.get(), i), nullptr); break;
        }
    }
    // One zero dimension is enough to make an array empty, even with three columns.
    EXPECT_TRUE(vxIsEmpty(from_vestra(param.make(0, 3)).get()));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ZeroFilledMatrix,
    ::testing::Values(
        MatrixCase{"double", [](std::size_t r, std::size_t c) { return vxCreateNumericMatrix(r, c, vxDOUBLE_CLASS, vxREAL); },
                   vxDOUBLE_CLASS},
        MatrixCase{"int32", [](std::size_t r, std::size_t c) { return vxCreateNumericMatrix(r, c, vxINT32_CLASS, vxREAL); },
                   vxINT32_CLASS},
        MatrixCase{"logical", &vxCreateLogicalMatrix, vxLOGICAL_CLASS},
        MatrixCase{"cell", &vxCreateCellMatrix, vxCELL_CLASS}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(HostArray, ScalarsHoldTheirValueAndDataOfOtherClassesIsNull) {
    auto int32 = from_vestra(vxCreateNumericScalar(std::int32_t{-7}));
    auto real = from_vestra(vxCreateNumericScalar(2.5));
    auto flag = from_vestra(vxCreateLogicalScalar(true));
    EXPECT_EQ(vxGetInt32s(int32.get())[0], -7);
    EXPECT_EQ(vxGetDoubles(real.get())[0], 2.5);
    EXPECT_TRUE(vxGetLogicals(flag.get())[0]);
    EXPECT_EQ(dims(int32.get()), (std::vector<std::size_t>{1, 1}));
    // The typed getters do not convert. Asking for data of another class gives null, so callers
    // must check the class or the pointer first.
    EXPECT_EQ(vxGetDoubles(int32.get()), nullptr);
    EXPECT_EQ(vxGetInt32s(real.get()), nullptr);
    EXPECT_EQ(vxGetChars(flag.get()), nullptr);
}

TEST(HostArray, NumericMatricesAreInt32OrDouble) {
    EXPECT_EQ(host::hostErrorOf([] { vxCreateNumericMatrix(1, 1, vxCHAR_CLASS, vxREAL); }),
              "Vestra:array:InvalidArgument");
}

// A null array reads as 0 by 0 with an unknown class, and looking up a cell or text in it gives
// null instead of an error.
TEST(HostArray, ReadsTreatNullAsAnEmptyArray) {
    EXPECT_EQ(vxGetClassID(nullptr), vxUNKNOWN_CLASS);
    EXPECT_EQ(vxGetNumberOfElements(nullptr), 0u);
    EXPECT_TRUE(vxIsEmpty(nullptr));
    EXPECT_EQ(dims(nullptr), (std::vector<std::size_t>{0, 0}));
    EXPECT_FALSE(vxIsClass(nullptr, "double"));
    EXPECT_EQ(vxGetCell(nullptr, 0), nullptr);
    EXPECT_EQ(vxArrayToString_UTF8(nullptr), nullptr);
}

struct TextCase {
    char const* name;
    std::u16string utf16;
    std::string utf8;
};

class Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Text, TravelsInBothEncodings) {
    auto const& param = GetParam();
    auto fromUtf16 = from_vestra(vxCreateString_UTF16(param.utf16));
    auto fromUtf8 = from_vestra(vxCreateString_UTF8(param.utf8.c_str()));
    auto narrow = from_vestra(vxCreateString(param.utf8.c_str()));
    for (vxArray const* array : {fromUtf16.get(), fromUtf8.get(), narrow.get()}) {
        EXPECT_EQ(vxGetClassID(array), vxCHAR_CLASS);
        // The length is passed explicitly, so the check does not depend on a terminator. Elements
        // are UTF-16 units: the clef sign takes two, which makes that text 7 elements long but 9
        // bytes in UTF-8.
        EXPECT_EQ(std::u16string(vxGetChars(array), vxGetNumberOfElements(array)), param.utf16);
        char* utf8 = vxArrayToString_UTF8(array);
        ASSERT_NE(utf8, nullptr);
        EXPECT_EQ(std::string(utf8), param.utf8);
        // The caller owns the converted text and gives it back with vxFree.
        vxFree(utf8);
    }
    // Empty text is 0 by 0, not 1 by 0.
    auto const expected = param.utf16.empty() ? std::vector<std::size_t>{0, 0}
                                              : std::vector<std::size_t>{1, param.utf16.size()};
    EXPECT_EQ(dims(fromUtf16.get()), expected);
}

// The UTF-8 literal for Latin is split before its last letter, because an e directly after the
// escape would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Texts, Text,
                         ::testing::Values(TextCase{"Empty", u"", ""}, TextCase{"Ascii", u"Load", "Load"},
                                           TextCase{"Latin", u"Gr\u00fc\u00dfe", "Gr\xc3\xbc\xc3\x9f" "e"},
                                           TextCase{"Surrogates", u"\U0001D11E clef", "\xf0\x9d\x84\x9e clef"}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(HostArray, NullTextIsEmptyAndOnlyCharArraysHaveUtf8Text) {
    EXPECT_TRUE(vxIsEmpty(from_vestra(vxCreateString_UTF16(static_cast<char16_t const*>(nullptr))).get()));
    EXPECT_TRUE(vxIsEmpty(from_vestra(vxCreateString_UTF8(static_cast<char const*>(nullptr))).get()));
    // A number is not formatted as text; the result is null. The temporary owner lives until the
    // end of the full expression, so the array is valid during the call.
    EXPECT_EQ(vxArrayToString_UTF8(from_vestra(vxCreateNumericScalar(1.0)).get()), nullptr);
}

TEST(HostArray, CellsOwnTheirElements) {
    auto cell = from_vestra(vxCreateCellMatrix(1, 2));
    EXPECT_EQ(vxGetCell(cell.get(), 0), nullptr);
    vxSetCell(cell.get(), 0, vxCreateNumericScalar(1.0));
    // The cell takes over the arrays set into it, so no owner wraps them here. Setting the same
    // index again replaces the earlier element.
    vxSetCell(cell.get(), 0, vxCreateString_UTF8("replaced"));
    EXPECT_TRUE(vxIsClass(vxGetCell(cell.get(), 0), "char"));
    // Index 2 is one past the end. Reading there gives null, whereas writing raises an error.
    EXPECT_EQ(vxGetCell(cell.get(), 2), nullptr);
    EXPECT_EQ(host::hostErrorOf([&] { vxSetCell(cell.get(), 2, vxCreateNumericScalar(1.0)); }),
              "Vestra:array:InvalidArgument");
}

TEST(HostArray, StructFieldsAreFoundByNameAndNumber) {
    char const* names[] = {"Name", "Count"};
    // Two elements share one list of fields. The number of fields is not passed separately but
    // follows from the array of names.
    auto structure = from_vestra(vxCreateStructMatrix(2, 1, names));
    ASSERT_EQ(vxGetNumberOfFields(structure.get()), 2);
    EXPECT_STREQ(vxGetFieldNameByNumber(structure.get(), 1), "Count");
    EXPECT_EQ(vxGetFieldNameByNumber(structure.get(), 2), nullptr);
    EXPECT_EQ(vxGetFieldNumber(structure.get(), "Name"), 0);
    // An unknown name gives -1, while a field number out of range gives a null name.
    EXPECT_EQ(vxGetFieldNumber(structure.get(), "Other"), -1);
    vxSetField(structure.get(), 1, "Count", vxCreateNumericScalar(3.0));
    // Only element 1 was given a Count, so the field exists in element 0 but reads as null.
    EXPECT_EQ(vxGetField(structure.get(), 0, "Count"), nullptr);
    EXPECT_EQ(vxGetDoubles(vxGetFieldByNumber(structure.get(), 1, 1))[0], 3.0);
    EXPECT_EQ(vxGetField(structure.get(), 2, "Count"), nullptr);
}

TEST(HostArray, SettingAMissingFieldAddsItAndKeepsTheOthers) {
    char const* names[] = {"A", "B"};
    auto structure = from_vestra(vxCreateStructMatrix(1, 2, names));
    for (std::size_t element = 0; element < 2; ++element) {
        // Each element and field gets its own number, 10 and 11 for A, 20 and 21 for B, so values
        // that move to a wrong place when the field is added are noticed.
        vxSetField(structure.get(), element, "A", vxCreateNumericScalar(10.0 + static_cast<double>(element)));
        vxSetField(structure.get(), element, "B", vxCreateNumericScalar(20.0 + static_cast<double>(element)));
    }
    vxSetField(structure.get(), 1, "C", vxCreateNumericScalar(31.0));
    ASSERT_EQ(vxGetNumberOfFields(structure.get()), 3);
    for (std::size_t element = 0; element < 2; ++element) {
        EXPECT_EQ(vxGetDoubles(vxGetField(structure.get(), element, "A"))[0], 10.0 + static_cast<double>(element));
        EXPECT_EQ(vxGetDoubles(vxGetField(structure.get(), element, "B"))[0], 20.0 + static_cast<double>(element));
    }
    // The new field is added to the whole array, though only element 1 received a value.
    EXPECT_EQ(vxGetField(structure.get(), 0, "C"), nullptr);
    EXPECT_EQ(vxGetDoubles(vxGetField(structure.get(), 1, "C"))[0], 31.0);
}

TEST(HostArray, StructFieldNamesAreUniqueAndNotEmpty) {
    char const* twice[] = {"A", "A"};
    char const* empty[] = {""};
    EXPECT_EQ(host::hostErrorOf([&] { vxCreateStructMatrix(1, 1, twice); }), "Vestra:array:InvalidArgument");
    EXPECT_EQ(host::hostErrorOf([&] { vxCreateStructMatrix(1, 1, empty); }), "Vestra:array:InvalidArgument");
}

TEST(HostArray, DuplicatesAreDeep) {
    char const* names[] = {"Inner"};
    auto structure = from_vestra(vxCreateStructMatrix(1, 1, names));
    auto cell = from_vestra(vxCreateCellMatrix(1, 1));
    vxSetCell(cell.get(), 0, vxCreateLogicalScalar(true));
    // Release hands the cell over to the structure; keeping the owner as well would free it twice.
    vxSetField(structure.get(), 0, "Inner", cell.release());
    auto copy = from_vestra(vxDuplicateArray(structure.get()));
    // The original goes away before the copy is read, so the nested cell must belong to the copy.
    structure.reset();
    vxArray const* copiedCell = vxGetField(copy.get(), 0, "Inner");
    ASSERT_TRUE(vxIsClass(copiedCell, "cell"));
    EXPECT_TRUE(vxGetLogicals(vxGetCell(copiedCell, 0))[0]);
    EXPECT_EQ(vxDuplicateArray(nullptr), nullptr);
}

TEST(ValueSlot, HoldsRawScalarsAndArraysInEightBytes) {
    EXPECT_EQ(tobs::COSValue::fromBool(true).getUint64(), 1u);
    // The lowest byte of 0x100 is zero, so this holds only if more than that byte is tested.
    EXPECT_TRUE(tobs::COSValue::fromUint64(0x100).getBool());
    // Reading 32 bits keeps the low half: 0x1234567890 loses its leading 0x12.
    EXPECT_EQ(tobs::COSValue::fromUint64(0x1234567890ull).getUint32(), 0x34567890u);
    EXPECT_EQ(tobs::COSValue::fromInt32(-2).getInt32(), -2);
    EXPECT_EQ(tobs::COSValue::fromDouble(-0.5).getDouble(), -0.5);
    auto array = from_vestra(vxCreateNumericScalar(1.0));
    // The slot stores the pointer itself, so the same array comes back, not a duplicate.
    EXPECT_EQ(tobs::COSValue(array.get()).getArray(), array.get());
    EXPECT_EQ(tobs::COSValue().getArray(), nullptr);
}

TEST(ValueSlot, RawTypesAreTheFiveScalarTypes) {
    for (char const* raw : {"logical scalar", "int32 scalar", "uint32 scalar", "uint64 scalar", "double scalar"}) {
        EXPECT_TRUE(tobs::isRawType(raw)) << raw;
    }
    // Neither half of a name is enough: int32 without the word scalar is not raw, and neither is a
    // scalar string.
    for (char const* array : {"TobsFactoryString scalar", "char", "any", "int32", "demo.counter.Counter"}) {
        EXPECT_FALSE(tobs::isRawType(array)) << array;
    }
}

}  // namespace
