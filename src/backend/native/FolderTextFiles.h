#pragma once

#include <string>
#include <utility>

#include "platform/TextFiles.h"

namespace bv {

// Text files directly inside one folder (the profile's), created with mode 0600. A name that is
// not plain is refused here too, and a symbolic link in the folder is not followed out of it.
class FolderTextFiles final : public TextFiles {
  public:
    explicit FolderTextFiles(std::string folder) : folder_(std::move(folder)) {}
    bool Append(const std::string& fileName, const std::string& text, std::string* why) override;

  private:
    std::string folder_;
};

}  // namespace bv
