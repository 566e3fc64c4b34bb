#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/NumberFit.h"

namespace bv {

// JSON from outside the program (settings and layout files, stored records, typed commands) is read
// with a ceiling on nesting. The parser itself keeps its own stack, but copying, comparing and
// writing a document recurse once per level, so a file nested tens of thousands deep would overflow
// the stack wherever it is first copied. No file the game writes or ships comes near the ceiling.
inline constexpr int kMaxJsonDepth = 256;

struct JsonInputError {
    enum class Kind { Syntax, TooDeep, HugeNumber };
    Kind kind = Kind::Syntax;
    // Where the text stops being JSON (Syntax only), counted from 1 as the parser does.
    std::size_t byte = 0;
    // "is not valid JSON", "nests deeper than 256 levels", ...: never the text itself, which may be
    // a secret.
    std::string Describe() const;
};

// The document, or nullopt (and the reason in *error) when `text` is not JSON or nests deeper than
// kMaxJsonDepth arrays and objects. For nlohmann::json and nlohmann::ordered_json.
template <class Json = nlohmann::json>
std::optional<Json> ParseJsonInput(std::string_view text, JsonInputError* error = nullptr);

// The same for the loaders that treat any exception as a damaged record: throws std::runtime_error
// with the reason.
template <class Json = nlohmann::json>
Json ParseJsonInputOrThrow(std::string_view text) {
    JsonInputError error;
    std::optional<Json> doc = ParseJsonInput<Json>(text, &error);
    if (!doc) throw std::runtime_error("the text " + error.Describe());
    return std::move(*doc);
}

// A stored or configured number that does not fit the field it is read into; the loaders that
// already treat an exception as a damaged record treat this one the same way.
class NumberOutOfRange : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A JSON number as a whole number of type T: nullopt for what is not a number or does not fit T.
// A fraction is cut towards zero, as nlohmann's own get<int>() does.
template <std::integral T, class Json>
std::optional<T> JsonWhole(const Json& v) {
    if (v.is_number_unsigned()) return FitWhole<T>(v.template get<std::uint64_t>());
    if (v.is_number_integer()) return FitWhole<T>(v.template get<std::int64_t>());
    if (v.is_number_float()) return FitWhole<T>(v.template get<double>());
    return std::nullopt;
}

// The member `key` of a record as a whole number from `least` to `most`; `fallback` when the record
// has no such member. Throws NumberOutOfRange (naming the member) for a value outside the range and
// nlohmann's type_error for one that is not a number, as get<int>() would.
template <std::integral T, class Json>
T RecordWhole(const Json& record, const char* key, T fallback, T least = std::numeric_limits<T>::lowest(),
              T most = std::numeric_limits<T>::max()) {
    auto it = record.find(key);
    if (it == record.end()) return fallback;
    if (!it->is_number()) return it->template get<T>();  // throws the parser's type error
    std::optional<T> n = JsonWhole<T>(*it);
    if (!n || *n < least || *n > most)
        throw NumberOutOfRange(std::string(key) + " holds " + it->dump() + ", outside " +
                               std::to_string(least) + " to " + std::to_string(most));
    return *n;
}

}  // namespace bv
