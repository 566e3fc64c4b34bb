#pragma once

#include <string>
#include <vector>

#include "platform/Settings.h"

namespace bv {

// Merges the JSON object in the file at `path` into `into`, name by name. A required file that is
// missing, any file that cannot be read, is not JSON or is not an object: false, nothing merged, and
// `error` names the file. An optional file (the profile's settings.json) that does not exist is fine.
//
// Settings files hold the profile's secrets, so no message ever quotes a file: a malformed one is
// placed by line and column. A file that holds PREFS_PASSWORD or PREFS_SALT and that others may read
// or write still loads, with a line in `warnings` naming it.
bool LoadSettingsFile(const std::string& path, bool required, Settings& into, std::string* error,
                      std::vector<std::string>* warnings = nullptr);

}  // namespace bv
