#pragma once

#include <optional>
#include <string>

namespace bv {

// Read access to the shipped data files (layouts, localisation, settings) by path relative to the
// asset folder. Files on the desktop; the package's assets on a phone.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual std::optional<std::string> ReadText(const std::string& relativePath) const = 0;
};

}  // namespace bv
