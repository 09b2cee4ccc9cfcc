// Unsigned integers of any size for the exact references: decimal digits of
// extended values and exact comparisons with decimal texts, without any
// floating-point step that could share a fault with the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::ref {

// Unsigned integer of any size, little-endian 32-bit limbs, no leading zero limb.
class BigInt {
public:
    BigInt() = default;
    explicit BigInt(std::uint64_t v);
    static BigInt fromDecimal(std::string_view digits);
    static BigInt powerOf(std::uint32_t base, unsigned exponent);

    BigInt& mulSmall(std::uint32_t m);
    BigInt& addSmall(std::uint32_t a);
    BigInt& mul(const BigInt& other);
    BigInt& shiftLeft(unsigned bits);
    std::uint32_t divSmall(std::uint32_t d);  // returns the remainder
    bool isZero() const { return limbs_.empty(); }
    std::string toDecimal() const;

    friend int compare(const BigInt& a, const BigInt& b);

private:
    void trim();
    std::vector<std::uint32_t> limbs_;
};

}  // namespace qm::ref
