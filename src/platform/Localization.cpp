/*
 * Keeps one table of texts per language and looks a term up in the chosen one, then in English.
 * Has, TermCount and Table look only at the language they are given, so Has can deny a term for
 * which Get still finds an English text.
 */
#include "platform/Localization.h"

#include "platform/JsonInput.h"

namespace bv {

bool Localization::LoadLanguage(const std::string& language, std::string_view json, std::string* why) {
    JsonInputError error;
    auto parsed = ParseJsonInput(json, &error);
    if (!parsed || !parsed->is_object()) {
        if (why) *why = parsed ? "is not a JSON object" : error.Describe();
        return false;
    }
    // Taken only after the checks, so a refused text creates no empty table. Loading a language
    // again merges: repeated terms are replaced, the others stay, and values that are not strings
    // are skipped.
    auto& table = tables_[language];
    for (auto it = parsed->begin(); it != parsed->end(); ++it)
        if (it.value().is_string()) table[it.key()] = it.value().get<std::string>();
    return true;
}

std::string Localization::Get(std::string_view term) const {
    std::string key(term);
    for (const std::string& lang : {language_, std::string("en")}) {
        auto t = tables_.find(lang);
        if (t == tables_.end()) continue;
        auto it = t->second.find(key);
        if (it != t->second.end()) return it->second;
    }
    return key;
}

bool Localization::Has(std::string_view term, const std::string& language) const {
    auto t = tables_.find(language);
    return t != tables_.end() && t->second.count(std::string(term)) != 0;
}

std::size_t Localization::TermCount(const std::string& language) const {
    auto t = tables_.find(language);
    return t == tables_.end() ? 0 : t->second.size();
}

const std::map<std::string, std::string>* Localization::Table(const std::string& language) const {
    auto t = tables_.find(language);
    return t == tables_.end() ? nullptr : &t->second;
}

}  // namespace bv
