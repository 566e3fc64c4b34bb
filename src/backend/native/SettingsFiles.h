#pragma once

#include <string>

#include "platform/Settings.h"

namespace bv {

// Merges the JSON object in the file at `path` into `into`, name by name. A required file that is
// missing, any file that cannot be read, is not JSON or is not an object: false, nothing merged, and
// `error` names the file. An optional file (the profile's settings.json) that does not exist is fine.
bool LoadSettingsFile(const std::string& path, bool required, Settings& into, std::string* error);

}  // namespace bv
