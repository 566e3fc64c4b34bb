#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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
    long long GetInt(std::string_view name, long long fallback = 0) const;
    double GetDouble(std::string_view name, double fallback = 0) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
    const nlohmann::json& All() const { return values_; }

private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace bv
