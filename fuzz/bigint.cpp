/*
 * Arbitrary-precision unsigned arithmetic on a vector of 32-bit limbs, least significant first,
 * with the empty vector standing for zero. Values come from a 64-bit integer, decimal text or a
 * power of a small base. They grow in place by small multiplies and adds, full products and left
 * shifts, and are read back by repeated division by 10^9. Leading zero limbs are dropped after
 * each step, which compare relies on.
 */
#include "fuzz/bigint.h"

#include <algorithm>
#include <limits>

namespace qm::ref {

BigInt::BigInt(std::uint64_t v)
{
    // The high half is always stored, and trim then drops zero halves: 5 becomes {5}, 0 becomes
    // empty.
    limbs_ = {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
    trim();
}

void BigInt::trim()
{
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

BigInt BigInt::fromDecimal(std::string_view digits)
{
    BigInt n;
    std::size_t i = 0;
    while (i < digits.size()) {
        // At most nine digits per chunk keeps chunk below 10^9 and scale at most 10^9, both within
        // a limb; "12345678901" gives 123456789 with scale 10^9, then 1 with scale 100.
        const std::size_t take = std::min<std::size_t>(9, digits.size() - i);
        std::uint32_t chunk = 0, scale = 1;
        for (std::size_t k = 0; k < take; ++k) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i + k] - '0');
            scale *= 10;
        }
        n.mulSmall(scale).addSmall(chunk);
        i += take;
    }
    return n;
}

BigInt BigInt::powerOf(std::uint32_t base, unsigned exponent)
{
    // The largest power of the base that fits a limb, applied repeatedly.
    std::uint32_t step = base;
    unsigned stepExponent = 1;
    // For base 10 this stops at step 10^9 with stepExponent 9.
    while (static_cast<std::uint64_t>(step) * base <= std::numeric_limits<std::uint32_t>::max()) {
        step *= base;
        ++stepExponent;
    }
    BigInt n(1);
    // Exponent 20 with base 10 gives two multiplies by 10^9, then two by 10.
    for (; exponent >= stepExponent; exponent -= stepExponent)
        n.mulSmall(step);
    for (; exponent > 0; --exponent)
        n.mulSmall(base);
    return n;
}

BigInt& BigInt::mulSmall(std::uint32_t m)
{
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
        const std::uint64_t p = static_cast<std::uint64_t>(limb) * m + carry;
        limb = static_cast<std::uint32_t>(p);
        carry = p >> 32;
    }
    // The carry fits a limb because limb*m+carry stays below 2^64.
    if (carry)
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    // Needed when m is 0, which zeroes every limb.
    trim();
    return *this;
}

BigInt& BigInt::addSmall(std::uint32_t a)
{
    std::uint64_t carry = a;
    // Stops as soon as no carry remains, so only the low limbs are touched.
    for (std::size_t i = 0; carry && i < limbs_.size(); ++i) {
        const std::uint64_t s = static_cast<std::uint64_t>(limbs_[i]) + carry;
        limbs_[i] = static_cast<std::uint32_t>(s);
        carry = s >> 32;
    }
    if (carry)
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
}

BigInt& BigInt::mul(const BigInt& other)
{
    if (isZero() || other.isZero()) {
        limbs_.clear();
        return *this;
    }
    // Row i's final carry lands in slot i+other.size, which no earlier row has written.
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            const std::uint64_t p =
                static_cast<std::uint64_t>(limbs_[i]) * other.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
    return *this;
}

BigInt& BigInt::shiftLeft(unsigned bits)
{
    if (isZero())
        return *this;
    // Bits 40 gives whole 1 and part 8: the 8-bit shift runs first, then one zero limb is inserted
    // at the bottom. Part 0 skips the loop, where a shift by 32 would be undefined.
    const unsigned whole = bits / 32, part = bits % 32;
    if (part) {
        std::uint32_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry)
            limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
    return *this;
}

std::uint32_t BigInt::divSmall(std::uint32_t d)
{
    std::uint64_t rest = 0;
    // From the top limb down, each remainder becomes the high word of the next dividend, so cur
    // stays below d*2^32 and its quotient fits a limb.
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint64_t cur = (rest << 32) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(cur / d);
        rest = cur % d;
    }
    trim();
    return static_cast<std::uint32_t>(rest);
}

std::string BigInt::toDecimal() const
{
    if (isZero())
        return "0";
    BigInt n = *this;
    std::vector<std::uint32_t> chunks;
    // Chunks come out least significant first.
    while (!n.isZero())
        chunks.push_back(n.divSmall(1000000000u));
    std::string out = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
        const std::string c = std::to_string(chunks[i]);
        // Lower chunks are padded to nine digits: 1000000005 gives chunks {5, 1}, written "1" then
        // "000000005".
        out.append(9 - c.size(), '0').append(c);
    }
    return out;
}

int compare(const BigInt& a, const BigInt& b)
{
    // With no leading zero limbs, more limbs always means a larger value.
    if (a.limbs_.size() != b.limbs_.size())
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
}

}  // namespace qm::ref
