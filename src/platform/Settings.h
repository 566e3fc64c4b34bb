#pragma once

#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/JsonInput.h"

namespace bv {

// Named settings of the build and the machine: shipped defaults (assets/settings.json), then the
// profile's settings file or --settings FILE (secrets, local addresses), then --set NAME=VALUE.
// Later layers override earlier ones, name by name.
class Settings {
  public:
    void Merge(const nlohmann::json& object);
    // NAME=VALUE from the command line: VALUE is read as JSON when it parses, otherwise as text.
    void SetFromText(std::string_view name, std::string_view value);
    void Set(std::string_view name, nlohmann::json value) { values_[std::string(name)] = std::move(value); }

    bool Has(std::string_view name) const { return values_.contains(std::string(name)); }
    std::string GetString(std::string_view name, std::string_view fallback = {}) const;
    // A number (its whole part) or text of digits; fallback for anything else, also for a number
    // beyond the 64-bit range.
    long long GetInt(std::string_view name, long long fallback = 0) const;
    // The same, as a T from least to most: fallback for a value outside (the field it goes to holds
    // only those).
    template <std::integral T>
    T GetWhole(std::string_view name, T fallback, T least = std::numeric_limits<T>::lowest(),
               T most = std::numeric_limits<T>::max()) const {
        std::optional<T> v = WholeOf<T>(name);
        return v && *v >= least && *v <= most ? *v : fallback;
    }
    double GetDouble(std::string_view name, double fallback = 0) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
    const nlohmann::json& All() const { return values_; }

  private:
    template <std::integral T>
    std::optional<T> WholeOf(std::string_view name) const {
        auto it = values_.find(std::string(name));
        if (it == values_.end()) return std::nullopt;
        if (it->is_number()) return JsonWhole<T>(*it);
        if (auto n = DigitsOf(*it)) return FitWhole<T>(*n);
        return std::nullopt;
    }
    static std::optional<long long> DigitsOf(const nlohmann::json& value);

    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace bv
