#pragma once

#include <memory>

#include <tobs/InternedName.hpp>

struct vxArray;

namespace tobs {

// A conversion of host values from one host type to another.
class COSTypeConversion {
public:
    virtual ~COSTypeConversion();
    // A new array, owned by the caller.
    virtual vxArray* convert(vxArray const& input) const = 0;
};

// The host's conversions, one per pair of type names. The host applies none
// by itself; bindings look them up.
class COSTypeRepository {
public:
    // Adds a conversion, replacing (and destroying) one of the same types.
    static void addConversion(InternedName from, InternedName to, std::unique_ptr<COSTypeConversion> conversion);
    // The conversion between two types, or null.
    static COSTypeConversion* getConversion(InternedName from, InternedName to) noexcept;
    // Takes a conversion out, handing it to the caller; null when there is none.
    static std::unique_ptr<COSTypeConversion> removeConversion(InternedName from, InternedName to) noexcept;
};

}  // namespace tobs
