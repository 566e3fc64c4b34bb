/*
 * Looks a requested key up in the key-to-setting map and returns the fallback when either the key
 * or its setting is absent.
 */
#include "services/SettingsRemoteValues.h"

namespace bv {

std::string SettingsRemoteValues::Value(const std::string& key, const std::string& fallback) const {
    auto it = settingByKey_.find(key);
    if (it == settingByKey_.end() || !settings_.Has(it->second)) return fallback;
    return settings_.GetString(it->second, fallback);
}

}  // namespace bv
