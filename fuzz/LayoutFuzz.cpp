// The layout loader on a file of any content: the input is layouts/fuzz.json, and after a line
// "----" the rest is layouts/other.json, so {"include": "other"} and its errors are reached. Every
// node and template the files describe is built; a file that is refused says why.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "platform/Layout.h"

namespace {

struct FuzzAssets : bv::AssetSource {
    std::map<std::string, std::string> files;
    std::optional<std::string> ReadText(const std::string& path) const override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    FuzzAssets assets;
    const std::size_t cut = input.find("\n----\n");
    assets.files["layouts/fuzz.json"] = std::string(input.substr(0, cut));
    if (cut != std::string_view::npos)
        assets.files["layouts/other.json"] = std::string(input.substr(cut + 6));

    bv::LayoutLibrary layouts(assets);
    std::string error;
    auto root = layouts.Instantiate("fuzz", &error);
    if (!root && error.empty()) std::abort();
    const nlohmann::json* doc = layouts.Document("fuzz", &error);
    if (doc) {
        if (auto templates = doc->find("templates"); templates != doc->end() && templates->is_object())
            for (auto it = templates->begin(); it != templates->end(); ++it) {
                error.clear();
                auto made = layouts.InstantiateTemplate("fuzz", it.key(), &error);
                if (!made && error.empty()) std::abort();
            }
        if (auto color = doc->find("color"); color != doc->end()) (void)bv::LayoutLibrary::ParseColor(*color);
    }
    layouts.ReleaseCached();
    (void)layouts.Instantiate("other", &error);
    return 0;
}
