#pragma once

#include <map>
#include <string>
#include <string_view>

namespace bv {

// Texts by term key in the chosen language. A term missing from the language falls back to English,
// then to the key itself (so a missing term is visible, not blank).
class Localization {
  public:
    // json: an object term -> text. Returns false (and loads nothing, the reason in *why) when it is
    // not such an object.
    bool LoadLanguage(const std::string& language, std::string_view json, std::string* why = nullptr);
    void SetLanguage(const std::string& language) { language_ = language; }
    const std::string& Language() const { return language_; }
    bool IsRightToLeft() const { return language_ == "fa"; }
    std::string Get(std::string_view term) const;
    bool Has(std::string_view term, const std::string& language) const;
    std::size_t TermCount(const std::string& language) const;
    const std::map<std::string, std::string>* Table(const std::string& language) const;

  private:
    std::map<std::string, std::map<std::string, std::string>> tables_;
    std::string language_ = "en";
};

}  // namespace bv
