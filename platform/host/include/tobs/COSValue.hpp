#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

struct vxArray;

namespace tobs {

// One 8-byte host value slot: a host array reference or a raw scalar. The
// slot does not know which; the declared host type of the value tells.
class COSValue {
public:
    constexpr COSValue() noexcept = default;
    explicit COSValue(vxArray const* array) noexcept : m_bits(reinterpret_cast<std::uintptr_t>(array)) {}

    static COSValue fromBool(bool value) noexcept { return fromBits(value ? 1u : 0u); }
    static COSValue fromInt32(std::int32_t value) noexcept { return fromBits(static_cast<std::uint32_t>(value)); }
    static COSValue fromUint32(std::uint32_t value) noexcept { return fromBits(value); }
    static COSValue fromUint64(std::uint64_t value) noexcept { return fromBits(value); }
    static COSValue fromDouble(double value) noexcept { return fromBits(std::bit_cast<std::uint64_t>(value)); }

    vxArray* getArray() const noexcept { return reinterpret_cast<vxArray*>(static_cast<std::uintptr_t>(m_bits)); }
    // True when the slot is not 0.
    bool getBool() const noexcept { return m_bits != 0; }
    std::int32_t getInt32() const noexcept { return static_cast<std::int32_t>(getUint32()); }
    std::uint32_t getUint32() const noexcept { return static_cast<std::uint32_t>(m_bits); }
    std::uint64_t getUint64() const noexcept { return m_bits; }
    double getDouble() const noexcept { return std::bit_cast<double>(m_bits); }

private:
    static COSValue fromBits(std::uint64_t bits) noexcept {
        COSValue value;
        value.m_bits = bits;
        return value;
    }

    std::uint64_t m_bits = 0;
};

static_assert(sizeof(COSValue) == 8 && sizeof(void*) == 8);

// Whether values of a host type travel raw in the slot: "logical scalar",
// "int32 scalar", "uint32 scalar", "uint64 scalar" and "double scalar". Values
// of every other type are host arrays.
bool isRawType(std::string_view typeName) noexcept;

}  // namespace tobs
