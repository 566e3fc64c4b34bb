#include "platform/JsonInput.h"

namespace bv {

namespace {

struct TooDeep {};

}  // namespace

std::string JsonInputError::Describe() const {
    switch (kind) {
        case Kind::TooDeep:
            return "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        case Kind::HugeNumber:
            return "holds a number beyond the range of a double";
        case Kind::Syntax:
            break;
    }
    return "is not valid JSON";
}

std::string NotWhatWasExpected(const char* expected, bool parsed, const JsonInputError& why) {
    if (parsed || why.kind == JsonInputError::Kind::Syntax) return expected;
    return std::string(expected) + " (it " + why.Describe() + ")";
}

template <class Json>
std::optional<Json> ParseJsonInput(std::string_view text, JsonInputError* error) {
    // The parser tells the callback how many arrays and objects are open around the one it starts;
    // throwing ends the parse at once, before the document grows any deeper.
    auto limit = [](int depth, nlohmann::json::parse_event_t event, Json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text, limit);
    } catch (const TooDeep&) {
        if (error) *error = {JsonInputError::Kind::TooDeep, 0};
    } catch (const nlohmann::json::parse_error& e) {
        if (error) *error = {JsonInputError::Kind::Syntax, e.byte};
    } catch (const nlohmann::json::out_of_range&) {
        // 1e400: the parser refuses it with another kind of error, which says nothing of where.
        if (error) *error = {JsonInputError::Kind::HugeNumber, 0};
    }
    return std::nullopt;
}

template std::optional<nlohmann::json> ParseJsonInput<nlohmann::json>(std::string_view, JsonInputError*);
template std::optional<nlohmann::ordered_json> ParseJsonInput<nlohmann::ordered_json>(std::string_view,
                                                                                      JsonInputError*);

}  // namespace bv
