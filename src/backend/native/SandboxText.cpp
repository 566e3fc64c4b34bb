/*
 * Formats amounts for the sandbox screens; digits are grouped first and then replaced, since
 * PersianDigits leaves separators as they are.
 */
#include "backend/native/SandboxText.h"

namespace bv {

std::string GroupDigits(long long value, const std::string& separator) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 19000 gets one at i =
        // 2, giving 19,000.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string PersianDigits(const std::string& text) {
    static const char* const kDigits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    std::string out;
    for (char c : text) {
        // Bytes of multi-byte UTF-8 characters lie outside this range, so other text passes
        // through whole.
        if (c >= '0' && c <= '9')
            out += kDigits[c - '0'];
        else
            out += c;
    }
    return out;
}

}  // namespace bv
