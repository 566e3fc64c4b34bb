#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bv {

// The settings the game reads (and those the shipped settings.json carries), with what each needs.
// --set is checked against them, so a mistyped name or a value the game would quietly replace by
// its default is not silence.
enum class SettingFit {
    Usable,
    Unknown,   // no part of the game reads a setting of that name
    Unusable,  // read, but this value would be ignored in favour of the default
};

struct SettingVerdict {
    SettingFit fit = SettingFit::Usable;
    std::string needs;  // what a usable value looks like; never the value, which may be a secret
};

SettingVerdict CheckSetting(std::string_view name, const nlohmann::json& value);

}  // namespace bv
