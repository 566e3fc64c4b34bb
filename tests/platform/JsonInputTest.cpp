/*
 * Checks that hostile or damaged JSON is turned into an error instead of a crash or a wrong
 * number. The first half works on the parser itself: its nesting ceiling, the reasons it gives,
 * and the conversion of numbers into fixed-width fields. The last test sends overly deep documents
 * through the layout library and the localization, which have to pass the parser's reason on to
 * their callers. Inputs are built by small generators, because the depth is what matters and not
 * the content.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/JsonInput.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "support/DeepJson.h"

namespace bv {
namespace {

using testing::kStackBreakingDepth;
using testing::NestedArrays;

// Two levels give {"a":{"a":1}}: as many closing braces as openings, with a number in the middle
// that adds no depth.
std::string NestedObjects(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"a\":";
    text += "1";
    return text + std::string(static_cast<std::size_t>(levels), '}');
}

TEST(JsonInput, NestingStopsAtTheCeilingForBothKindsOfDocument) {
    struct Case {
        std::string text;
        bool fits;
    };
    // The cases sit right at the ceiling and one past it. Arrays and objects count alike: an
    // object around an array that just fits makes one level too many.
    const Case cases[] = {
        {NestedArrays(kMaxJsonDepth), true},
        {NestedArrays(kMaxJsonDepth + 1), false},
        {NestedObjects(kMaxJsonDepth), true},
        {NestedObjects(kMaxJsonDepth + 1), false},
        {"{\"x\": " + NestedArrays(kMaxJsonDepth) + "}", false},
        {NestedArrays(kStackBreakingDepth), false},
        // Unclosed: refused as soon as the ceiling is passed, before the parser reads on.
        {std::string(kStackBreakingDepth, '['), false},
    };
    // Failures print the length of the text, not the text itself, which can be enormous.
    for (const auto& c : cases) {
        JsonInputError error;
        auto doc = ParseJsonInput(c.text, &error);
        // The ordered document type goes through the same ceiling, and the call shows that the
        // error argument may be left out.
        auto ordered = ParseJsonInput<nlohmann::ordered_json>(c.text);
        EXPECT_EQ(doc.has_value(), c.fits) << c.text.size();
        EXPECT_EQ(ordered.has_value(), c.fits) << c.text.size();
        if (!c.fits) {
            EXPECT_EQ(error.Describe(), "nests deeper than 256 levels");
        } else if (doc) {
            EXPECT_EQ(ParseJsonInput(doc->dump()), doc) << "what fits is written and read back";
        }
    }
}

TEST(JsonInput, ReasonsPlaceTheFaultWithoutQuotingIt) {
    JsonInputError error;
    EXPECT_FALSE(ParseJsonInput("{\"PREFS_PASSWORD\": \"q-secret", &error));
    EXPECT_EQ(error.kind, JsonInputError::Kind::Syntax);
    // The text is 28 characters long and ends inside a string, so the fault lies at byte 29, one
    // past the end.
    EXPECT_EQ(error.byte, 29u);
    // Compared in full, so neither the key nor the value from the input can slip into the message.
    EXPECT_EQ(error.Describe(), "is not valid JSON");
    // The parser reports a number past a double's range with another exception than a syntax error.
    EXPECT_FALSE(ParseJsonInput("{\"START_TIME\": 1e400}", &error));
    EXPECT_EQ(error.kind, JsonInputError::Kind::HugeNumber);
    EXPECT_THROW(ParseJsonInputOrThrow("[1e400]"), std::runtime_error);
    // A large number within a double's range, which ends near 1.8e308, still has to pass.
    EXPECT_EQ(ParseJsonInputOrThrow("[1.5e300]").at(0), 1.5e300);
}

TEST(JsonInput, RecordNumbersOutsideTheFieldAreDamage) {
    // The value under wide is one more than a 32-bit int can hold; read as int64_t further down,
    // the same field is fine.
    const auto record = nlohmann::json::parse(
        R"({"small": 7, "cut": 2.9, "neg": -3, "huge": 1e30, "wide": 2147483648, "text": "x", "flag": true})");
    EXPECT_EQ(RecordWhole<int>(record, "small", 0), 7);
    EXPECT_EQ(RecordWhole<int>(record, "cut", 0), 2) << "a fraction is cut as get<int>() cuts it";
    EXPECT_EQ(RecordWhole<int>(record, "flag", 0), 1) << "as get<int>() reads it";
    EXPECT_EQ(RecordWhole<int>(record, "absent", 5), 5);
    EXPECT_THROW(RecordWhole<int>(record, "huge", 0), NumberOutOfRange);
    EXPECT_THROW(RecordWhole<int>(record, "wide", 0), NumberOutOfRange);
    // The fourth argument is the lowest value allowed: -3 fits an int but is below 0.
    EXPECT_THROW(RecordWhole<int>(record, "neg", 0, 0), NumberOutOfRange);
    // A wrong type raises the library's own exception, so callers can tell it from a number out of
    // range.
    EXPECT_THROW(RecordWhole<int>(record, "text", 0), nlohmann::json::type_error);
    EXPECT_EQ(RecordWhole<std::int64_t>(record, "wide", 0), 2147483648LL);
}

TEST(JsonInput, NumberFitRefusesWhatACastWouldBreak) {
    // The fraction is cut toward zero before the range counts, so 2147483647.9 still fits while
    // 2147483648.0 does not.
    EXPECT_EQ(FitWhole<std::int32_t>(2147483647.9), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would give a
    // wider type.
    EXPECT_EQ(FitWhole<std::int32_t>(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(FitWhole<std::int32_t>(2147483648.0), std::nullopt);
    EXPECT_EQ(FitWhole<std::int32_t>(-2147483649.0), std::nullopt);
    EXPECT_EQ(FitWhole<std::int64_t>(9.2233720368547758e18), std::nullopt) << "2^63 is one past the top";
    // The range is lopsided: -2^63 is the lowest int64_t, although 2^63 is already too large.
    EXPECT_EQ(FitWhole<std::int64_t>(-9.2233720368547758e18), INT64_MIN);
    // Cut toward zero, -0.5 becomes 0 and fits an unsigned type; -1.0 does not.
    EXPECT_EQ(FitWhole<std::uint64_t>(-0.5), 0u);
    EXPECT_EQ(FitWhole<std::uint64_t>(-1.0), std::nullopt);
    EXPECT_EQ(FitWhole<std::int32_t>(std::nan("")), std::nullopt);
    EXPECT_EQ(FitWhole<std::int32_t>(HUGE_VAL), std::nullopt);
    // Integer sources are checked as well: 2^40 is refused, where a plain cast to 32 bits would
    // lose its upper bits.
    EXPECT_EQ(FitWhole<std::int32_t>(std::int64_t{1} << 40), std::nullopt);
    EXPECT_EQ(FitWhole<std::int32_t>(std::uint64_t{5}), 5);
}

// Files kept in memory by path; an absent path gives nullopt, which is how the source says that
// there is no such file.
struct MapAssets : AssetSource {
    std::map<std::string, std::string> files;
    std::optional<std::string> ReadText(const std::string& p) const override {
        auto it = files.find(p);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

// Each level opens an object and an array, so it adds two to the JSON depth. That is why the
// callers below halve kStackBreakingDepth; ten levels come to about twenty, far below the ceiling.
std::string DeepChildren(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

TEST(JsonInput, DeepLayoutsAndLanguagesAreRefusedNamingTheFile) {
    MapAssets assets;
    assets.files["layouts/deep.json"] = R"({"root": )" + DeepChildren(kStackBreakingDepth / 2) + "}";
    assets.files["layouts/deepTemplate.json"] =
        R"({"root": {}, "templates": {"t": )" + DeepChildren(kStackBreakingDepth / 2) + "}}";
    assets.files["layouts/fine.json"] = R"({"root": )" + DeepChildren(10) + "}";
    LayoutLibrary lib(assets);
    // In deepTemplate the root is shallow and just the template is deep, yet both calls must fail:
    // the file is refused as a whole.
    for (const char* name : {"deep", "deepTemplate"}) {
        std::string error;
        EXPECT_FALSE(lib.Instantiate(name, &error));
        EXPECT_FALSE(lib.InstantiateTemplate(name, "t", &error));
        EXPECT_NE(error.find(std::string("layouts/") + name + ".json nests deeper"), std::string::npos)
            << error;
    }
    std::string error;
    EXPECT_TRUE(lib.Instantiate("fine", &error)) << error;

    Localization loc;
    std::string why;
    EXPECT_FALSE(loc.LoadLanguage("en", R"({"Guest": )" + NestedArrays(kStackBreakingDepth) + "}", &why));
    EXPECT_EQ(why, "nests deeper than 256 levels");
    // The refused file must leave no terms behind.
    EXPECT_EQ(loc.TermCount("en"), 0u);
}

}  // namespace
}  // namespace bv
