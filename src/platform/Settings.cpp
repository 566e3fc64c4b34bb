/*
 * Keeps the settings in one JSON object and converts a value only when it is read. Merge and
 * SetFromText overwrite whatever a name held, so the order of calls decides which layer wins. The
 * getters return the caller's fallback for a missing name, but differ in which other types they
 * convert.
 */
#include "platform/Settings.h"

#include "platform/JsonInput.h"

namespace bv {

void Settings::Merge(const nlohmann::json& object) {
    if (!object.is_object()) return;
    // A nested object replaces the old one whole; its members are not merged.
    for (auto it = object.begin(); it != object.end(); ++it) values_[it.key()] = it.value();
}

void Settings::SetFromText(std::string_view name, std::string_view value) {
    auto parsed = ParseJsonInput(value);
    // Objects and arrays are kept as typed: [1,2] is stored as the string "[1,2]".
    if (!parsed || parsed->is_object() || parsed->is_array())
        values_[std::string(name)] = std::string(value);
    else
        values_[std::string(name)] = std::move(*parsed);
}

std::string Settings::GetString(std::string_view name, std::string_view fallback) const {
    auto it = values_.find(std::string(name));
    if (it == values_.end()) return std::string(fallback);
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

std::optional<long long> Settings::DigitsOf(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    try {
        std::size_t used = 0;
        long long v = std::stoll(text, &used);
        // "12abc" uses 2 of its 5 characters and is refused; empty or overflowing text throws and
        // also ends as nullopt.
        if (used == text.size()) return v;
    } catch (...) {
    }
    return std::nullopt;
}

long long Settings::GetInt(std::string_view name, long long fallback) const {
    auto it = values_.find(std::string(name));
    if (it == values_.end()) return fallback;
    // An unsigned value past the signed range keeps its bits, as the seed has always been read.
    if (it->is_number_unsigned()) return static_cast<long long>(it->get<std::uint64_t>());
    if (it->is_number()) return JsonWhole<long long>(*it).value_or(fallback);
    return DigitsOf(*it).value_or(fallback);
}

double Settings::GetDouble(std::string_view name, double fallback) const {
    auto it = values_.find(std::string(name));
    if (it == values_.end()) return fallback;
    if (it->is_number()) return it->get<double>();
    // Text is not parsed here, unlike in GetInt: "1.5" gives the fallback.
    return fallback;
}

bool Settings::GetBool(std::string_view name, bool fallback) const {
    auto it = values_.find(std::string(name));
    if (it == values_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number_integer()) return it->get<long long>() != 0;
    // Any other text, such as "yes", reads as false, not as the fallback.
    if (it->is_string()) return *it == "true" || *it == "1";
    return fallback;
}

}  // namespace bv
