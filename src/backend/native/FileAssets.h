#pragma once

#include <filesystem>

#include "platform/Assets.h"

namespace bv {

// The shipped data files from a folder on the disk. Only paths below the folder are served: an
// absolute path or one with a ".." component reads as missing, whatever it would point at.
class FileAssets final : public AssetSource {
  public:
    explicit FileAssets(std::filesystem::path root) : root_(std::move(root)) {}

    std::optional<std::string> ReadText(const std::string& relativePath) const override;
    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
};

}  // namespace bv
