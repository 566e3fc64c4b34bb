#include "types/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace bv {

// Rounding, as the game has always shown numbers: the double is first reduced to 15 significant
// decimal digits (its exact binary value rounded half away from zero), and that decimal is then
// rounded half away from zero to the decimals shown. So 1005 shows as "1.01K" although the double
// nearest 1.005 lies just below it, and 999995 shows as "1000K". Both roundings are done in exact
// integer arithmetic on the double's own bits (no printf, no locale); only doubles of 2^63 and more,
// whose 15-digit rounding can never meet an exact tie, go through std::to_chars.

namespace {

constexpr std::array<const char*, 92> kSuffix{
    "",     "K",    "M",    "B",    "T",    "Qd",   "Qt",   "Sx",   "Sp",   "Oct",  "Non",  "Dec",
    "Und",  "Dud",  "Trd",  "Qad",  "Qud",  "Sxd",  "Spd",  "Ocd",  "Nod",  "Vig",  "Unv",  "Duv",
    "Trv",  "Qav",  "Quv",  "Sxv",  "Spv",  "Ocv",  "Nov",  "Tri",  "Unt",  "Dut",  "Trt",  "Qat",
    "Qut",  "Sxt",  "Spt",  "Octt", "Not",  "Qag",  "Unqa", "Duqa", "Trqa", "Qaqa", "Quqa", "Sxqa",
    "Spqa", "Ocqa", "Noqa", "Qug",  "Unqu", "Duqu", "Trqu", "Qaqu", "Ququ", "Sxqu", "Spqu", "Ocqu",
    "Noqu", "Seg",  "Unse", "Duse", "Trse", "Qase", "Quse", "Sxse", "Spse", "Ocse", "Nose", "Spg",
    "Unsp", "Dusp", "Trsp", "Qasp", "Qusp", "Sxsp", "Spsp", "Ocsp", "Nosp", "Ocg",  "Uno",  "Duo",
    "Tro",  "Qao",  "Quo",  "Sxo",  "Spo",  "Oco",  "Noo",  "Zil",
};

// kStep[k] = 10^(3k) as the nearest double; k = 91 is where "Zil" starts.
constexpr std::array<double, 92> kStep{
    1e0,   1e3,   1e6,   1e9,   1e12,  1e15,  1e18,  1e21,  1e24,  1e27,  1e30,  1e33,  1e36,  1e39,
    1e42,  1e45,  1e48,  1e51,  1e54,  1e57,  1e60,  1e63,  1e66,  1e69,  1e72,  1e75,  1e78,  1e81,
    1e84,  1e87,  1e90,  1e93,  1e96,  1e99,  1e102, 1e105, 1e108, 1e111, 1e114, 1e117, 1e120, 1e123,
    1e126, 1e129, 1e132, 1e135, 1e138, 1e141, 1e144, 1e147, 1e150, 1e153, 1e156, 1e159, 1e162, 1e165,
    1e168, 1e171, 1e174, 1e177, 1e180, 1e183, 1e186, 1e189, 1e192, 1e195, 1e198, 1e201, 1e204, 1e207,
    1e210, 1e213, 1e216, 1e219, 1e222, 1e225, 1e228, 1e231, 1e234, 1e237, 1e240, 1e243, 1e246, 1e249,
    1e252, 1e255, 1e258, 1e261, 1e264, 1e267, 1e270, 1e273,
};
constexpr int kZilStep = 91;

constexpr std::array<std::uint64_t, 20> kPow10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

constexpr std::uint64_t kMin15 = 100000000000000ULL;   // 10^14
constexpr std::uint64_t kMax15 = 1000000000000000ULL;  // 10^15
using u128 = unsigned __int128;

// The 15 significant digits of a: a ~ digits * 10^(exponent - 14), digits in [10^14, 10^15).
struct Significant {
    std::uint64_t digits;
    int exponent;
};

std::uint64_t RoundedQuotient(u128 num, u128 den) {
    u128 q = num / den;
    u128 r = num % den;
    if (r * 2 >= den) ++q;
    return static_cast<std::uint64_t>(q);
}

// round(M * 2^e * 10^s) half up, exactly. Callers keep the result below 2^64.
std::uint64_t ScaleExactly(std::uint64_t m, int e, int s) {
    if (s >= 0) {
        u128 num = static_cast<u128>(m) * kPow10[static_cast<std::size_t>(s)];
        if (e >= 0) return static_cast<std::uint64_t>(num << e);
        int shift = -e;
        u128 q = num >> shift;
        u128 r = num & ((static_cast<u128>(1) << shift) - 1);
        if (r >= (static_cast<u128>(1) << (shift - 1))) ++q;
        return static_cast<std::uint64_t>(q);
    }
    u128 den = kPow10[static_cast<std::size_t>(-s)];
    if (e >= 0) return RoundedQuotient(static_cast<u128>(m) << e, den);
    return RoundedQuotient(m, den << -e);
}

int EstimateExponent(double a) {
    if (a < 1) return a >= 0.1 ? -1 : (a >= 0.01 ? -2 : -3);
    int e = 0;
    while (e < 19 && a >= static_cast<double>(kPow10[static_cast<std::size_t>(e + 1)])) ++e;
    return e;
}

// For 0.004 <= a < 2^63.
Significant SignificantExact(double a) {
    int binaryExp = 0;
    double fraction = std::frexp(a, &binaryExp);  // a = fraction * 2^binaryExp, fraction in [0.5, 1)
    auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int e = binaryExp - 53;
    int exponent = EstimateExponent(a);
    std::uint64_t digits = 0;
    // The estimate can be one off near a power of ten, and rounding can carry to 10^15; both settle
    // within a step or two.
    for (int attempt = 0; attempt < 3; ++attempt) {
        digits = ScaleExactly(m, e, 14 - exponent);
        if (digits >= kMax15)
            ++exponent;
        else if (digits < kMin15)
            --exponent;
        else
            break;
    }
    return {digits, exponent};
}

// For a >= 2^63. A double this large is a multiple of 2^11 with at most 53 significant bits, which
// can never sit exactly halfway between two 15-digit decimals, so the library's rounding agrees.
Significant SignificantLarge(double a) {
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    // "d.dddddddddddddde+XXX"
    std::uint64_t digits = static_cast<std::uint64_t>(buf[0] - '0');
    for (int i = 2; i < 16; ++i) digits = digits * 10 + static_cast<std::uint64_t>(buf[i] - '0');
    int exponent = 0;
    std::from_chars(buf + 18, res.ptr, exponent);  // after "e+": the value is far above 1
    return {digits, exponent};
}

// Writes x with at most `decimals` decimals (rounded half away from zero), without trailing zeros,
// followed by the suffix.
std::string FormatRounded(double x, int decimals, const char* suffix) {
    bool negative = std::signbit(x);
    double a = std::fabs(x);
    std::size_t suffixLen = std::strlen(suffix);
    if (std::isinf(a)) return std::string(negative ? "-Infinity" : "Infinity") + suffix;

    std::uint64_t q = 0;  // the shown digits
    int fractionDigits = 0;
    int trailingZeros = 0;  // integer zeros beyond the 15 significant digits
    // Below this nothing can round up to the last shown decimal, even after the 15-digit step.
    double tiny = decimals == 0 ? 0.4 : 0.004;
    if (a >= tiny) {
        Significant sig = a < 9223372036854775808.0 ? SignificantExact(a) : SignificantLarge(a);
        int available = 14 - sig.exponent;  // decimals carried by the 15 digits
        if (available > decimals) {
            std::uint64_t p = kPow10[static_cast<std::size_t>(available - decimals)];
            q = sig.digits / p;
            if ((sig.digits % p) * 2 >= p) ++q;
            fractionDigits = decimals;
        } else if (available >= 0) {
            q = sig.digits;
            fractionDigits = available;
        } else {
            q = sig.digits;
            trailingZeros = -available;
        }
        while (fractionDigits > 0 && q % 10 == 0) {
            q /= 10;
            --fractionDigits;
        }
    }
    // What rounds to zero shows as "0", never "-0".
    if (q == 0) negative = false;

    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, q).ptr;
    auto count = static_cast<int>(end - digits);
    int leading = count > fractionDigits ? 0 : fractionDigits - count + 1;  // "0.0x"
    int intDigits = count + leading - fractionDigits;

    std::size_t length = (negative ? 1 : 0) + static_cast<std::size_t>(count + leading) +
                         (fractionDigits > 0 ? 1 : 0) + static_cast<std::size_t>(trailingZeros) + suffixLen;
    std::string out(length, '0');
    char* w = out.data();
    if (negative) *w++ = '-';
    const char* r = digits;
    for (int i = 0; i < intDigits; ++i) *w++ = i < leading ? '0' : *r++;
    if (fractionDigits > 0) {
        *w++ = '.';
        for (int i = 0; i < fractionDigits; ++i) *w++ = (intDigits + i) < leading ? '0' : *r++;
    }
    w += trailingZeros;  // already '0'
    std::memcpy(w, suffix, suffixLen);
    return out;
}

}  // namespace

std::string NumberToDisplayText(double num) {
    if (std::isnan(num)) return "NaN";
    // Negative amounts are shown in full, like small ones.
    if (num < 1000) return FormatRounded(num, 0, "");
    // The step comes from the unrounded value, so 999995 shows as "1000K", not "1M".
    int k = 1;
    while (k < kZilStep && num >= kStep[static_cast<std::size_t>(k + 1)]) ++k;
    return FormatRounded(num / kStep[static_cast<std::size_t>(k)], 2, kSuffix[static_cast<std::size_t>(k)]);
}

}  // namespace bv
