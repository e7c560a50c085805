/*
 * Turns enumeration literal names given as host text into an array of a host enumeration class. A
 * char array counts as one name and a cell as one name per cell. The names are resolved to int32
 * literal values in a 1-by-n array, whatever the shape of the input, and the host array is built
 * from it. A part that is not text, or names no literal, raises the incompatible type error.
 */
#include <kf0/hq/Enums.hpp>

#include <vector>

#include <tobs/factory/Support.hpp>

namespace kf::zero::hq {

vxArray* FromAnyAsStringTypeConverter::convert(vxArray const& input) const {
    std::vector<vxArray const*> texts;
    if (vxGetClassID(&input) == vxCELL_CLASS) {
        for (std::size_t i = 0; i < vxGetNumberOfElements(&input); ++i) {
            texts.push_back(vxGetCell(&input, i));
        }
    } else {
        texts.push_back(&input);
    }
    auto values = matrix::from_vestra(vxCreateNumericMatrix(1, texts.size(), vxINT32_CLASS, vxREAL));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (vxGetClassID(texts[i]) != vxCHAR_CLASS) {
            raiseIncompatibleHostType(std::string(m_hostClass.view()));
        }
        std::u16string const name = tobs::factory::extractString(tobs::COSValue(texts[i]));
        auto const& literals = m_type->getLiterals();
        auto found = literals.find(name);
        // A match by literal name wins; the public identifier is tried just when that map has no
        // such entry.
        meta::EnumLiteral const literal = found != literals.end() ? found->second : m_type->getLiteralByPublicIdentifier(name);
        if (!literal) {
            raiseIncompatibleHostType(std::string(m_hostClass.view()));
        }
        vxGetInt32s(values.get())[i] = literal->getValue();
    }
    return omCreateBuiltinBasedArrayFromUnderlyingArray(m_hostClass, values.get());
}

}  // namespace kf::zero::hq
