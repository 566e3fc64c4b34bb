#pragma once

#include <string>

namespace bv {

// 49000 → "49,000" with the given separator.
std::string GroupDigits(long long value, const std::string& separator);
// The ASCII digits of a text written in Persian digits.
std::string PersianDigits(const std::string& text);

}  // namespace bv
