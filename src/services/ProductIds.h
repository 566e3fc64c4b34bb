#pragma once

#include <optional>
#include <string_view>

#include "types/ProductTypes.h"

namespace bv {

// The member name ("Package1"), as analytics report the product; "" out of range.
const char* ProductEnumName(ProductEnum product);
// The Google Play id ("package1off"); also the id of the markets' configured lists here.
const char* GooglePlayProductId(ProductEnum product);
// The first product with that Google Play id.
std::optional<ProductEnum> ProductForGooglePlayId(std::string_view id);
const char* RewardTypeName(RewardType reward);

}  // namespace bv
