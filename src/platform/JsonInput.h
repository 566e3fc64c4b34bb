#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// What a loader says of stored text that is not the object or list it expects: `expected` ("is not a
// JSON object"), and why when the text is JSON that is refused for its depth or a number.
std::string NotWhatWasExpected(const char* expected, bool parsed, const JsonInputError& why);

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

// A number of a record as a whole number from `least` to `most`. Throws NumberOutOfRange (naming it
// by `what`) for a value outside the range and nlohmann's type_error for one that is not a number, as
// get<int>() would; a fraction is cut and a boolean read as get<int>() reads them.
template <std::integral T, class Json>
T JsonWholeIn(const Json& v, const std::string& what, T least, T most) {
    if (!v.is_number()) return v.template get<T>();  // throws the parser's type error, or reads a bool
    std::optional<T> n = JsonWhole<T>(v);
    if (!n || *n < least || *n > most)
        throw NumberOutOfRange(what + " holds " + v.dump() + ", outside " + std::to_string(least) + " to " +
                               std::to_string(most));
    return *n;
}

// The member `key` of a record as a whole number from `least` to `most`; `fallback` when the record
// has no such member. Throws as JsonWholeIn does.
template <std::integral T, class Json>
T RecordWhole(const Json& record, const char* key, T fallback, T least = std::numeric_limits<T>::lowest(),
              T most = std::numeric_limits<T>::max()) {
    auto it = record.find(key);
    if (it == record.end()) return fallback;
    return JsonWholeIn<T>(*it, key, least, most);
}

// The same for a member the record cannot do without: nlohmann's out_of_range when it is absent.
template <std::integral T, class Json>
T RequiredWhole(const Json& record, const char* key, T least, T most) {
    return JsonWholeIn<T>(record.at(key), key, least, most);
}

// A JSON array of whole numbers, each from `least` to `most`; throws as RecordWhole does.
template <std::integral T, class Json>
std::vector<T> WholeList(const Json& list, T least, T most) {
    if (!list.is_array()) throw NumberOutOfRange("expected a list of numbers");
    std::vector<T> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(JsonWholeIn<T>(list[i], "entry " + std::to_string(i), least, most));
    return out;
}

// A JSON array of numbers, each from `least` to `most`, as floats: a double past a float's range has
// no float to become.
template <class Json>
std::vector<float> FloatList(const Json& list, double least, double most) {
    if (!list.is_array()) throw NumberOutOfRange("expected a list of numbers");
    std::vector<float> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& v = list[i];
        if (!v.is_number()) throw NumberOutOfRange("entry " + std::to_string(i) + " is not a number");
        std::optional<float> f = FitFloat(v.template get<double>(), least, most);
        if (!f)
            throw NumberOutOfRange("entry " + std::to_string(i) + " holds " + v.dump() +
                                   ", outside its range");
        out.push_back(*f);
    }
    return out;
}

}  // namespace bv
