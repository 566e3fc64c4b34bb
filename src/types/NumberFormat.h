#pragma once

#include <string>

namespace bv {

// How every amount, price and damage number is shown: in full below 1000, otherwise a mantissa of at
// most two decimals and a scale suffix, one step per factor 1000 ("1.5K", "12.34M", "3B", ...,
// "Noo"), and "Zil" past the ladder. Builds only the returned text.
std::string NumberToDisplayText(double num);

}  // namespace bv
