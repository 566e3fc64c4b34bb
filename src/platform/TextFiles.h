#pragma once

#include <cstddef>
#include <string>

namespace bv {

// Text files the game writes for diagnostics, each known by a plain name inside one folder the
// host chooses (the desktop: the profile's folder). The core never names a path.
class TextFiles {
  public:
    virtual ~TextFiles() = default;
    // Appends `text` to the file, creating it when missing. False, with the system's reason in
    // `why`, when it cannot; an implementation refuses a name that is not plain as well.
    virtual bool Append(const std::string& fileName, const std::string& text, std::string* why) = 0;
};

// The common limit of a file name's length (Linux, the BSDs, Windows' NTFS in UTF-16 units).
inline constexpr std::size_t kMostFileNameBytes = 255;

// A name with no folder in it: not empty, no separator of either kind (nor a drive's colon), no
// "..", no NUL or other control character, and no longer than kMostFileNameBytes.
bool IsPlainFileName(const std::string& name);

}  // namespace bv
