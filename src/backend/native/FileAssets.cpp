/*
 * Reads a whole file below the root folder as bytes, giving nullopt for a refused path, a
 * non-regular file or a read error.
 */
#include "backend/native/FileAssets.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace bv {

std::optional<std::string> FileAssets::ReadText(const std::string& relativePath) const {
    std::filesystem::path relative(relativePath);
    if (relativePath.empty() || relative.is_absolute() || relative.has_root_path()) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;

    std::filesystem::path full = root_ / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on text, not the bad bit on in, so it reads as an empty
    // string rather than as missing.
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace bv
