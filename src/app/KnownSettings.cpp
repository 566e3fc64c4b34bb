/*
 * Judges one setting by its name and its JSON value. CheckSetting finds the name in a constant
 * table that gives its kind, and Needs tests the value against that kind, with WholeIn doing the
 * range tests on whole numbers. Needs answers with a phrase for what would be usable, and an empty
 * phrase stands for a good value all the way up. Nothing here keeps state or changes the value.
 */
#include "app/KnownSettings.h"

#include <cstdint>
#include <limits>

namespace bv {

namespace {

// Each kind needs its own case in Needs: the return after the switch is empty, so a kind without a
// case would accept whatever it is given.
enum class Kind { Text, Scheme, Language, Port, PositiveNumber, Seed, UtcSeconds, AtLeastOne, BillingSandbox, AdsSandbox };

struct Known {
    std::string_view name;
    Kind kind;
};

// Names match exactly, case included, and the search stops at the first match, so a second row for
// the same name would never be reached.
constexpr Known kKnown[] = {
    {"MARKET_NAME", Kind::Text},       // the build checks the market's name itself, and says so
    {"PUBLISHER", Kind::Text},         // so does the publisher's
    {"GA_BOSS_INTERVAL", Kind::Text},  // the analytics manager checks it is a whole number
    {"NAKAMA_SERVER_IP", Kind::Text},
    {"NAKAMA_SERVER_PORT", Kind::Port},
    {"NAKAMA_SERVER_SCHEME", Kind::Scheme},
    {"NAKAMA_SERVER_KEY", Kind::Text},
    {"NAKAMA_TIMEOUT_SECONDS", Kind::PositiveNumber},
    {"DEVICE_ID", Kind::Text},
    {"REMOTE_CONFIG_URL", Kind::Text},
    {"INTERNET_PROBE_URL", Kind::Text},
    {"REMOTE_CONFIG_TIMEOUT_SECONDS", Kind::PositiveNumber},
    {"HTTP_TIMEOUT_SECONDS", Kind::PositiveNumber},
    {"PREFS_PASSWORD", Kind::Text},
    {"PREFS_SALT", Kind::Text},
    {"SEED", Kind::Seed},
    {"START_TIME", Kind::UtcSeconds},
    {"BOT_STALL_LEVELS", Kind::AtLeastOne},
    {"LANGUAGE", Kind::Language},
    {"BILLING_SANDBOX", Kind::BillingSandbox},
    {"ADS_SANDBOX", Kind::AdsSandbox},
    {"TAPSELL_APP_KEY", Kind::Text},
    {"TAPSELL_ZONE_ID", Kind::Text},
    {"ADUNIT_INTER_BANNER", Kind::Text},
    {"ADUNIT_INTER_VIDEO", Kind::Text},
    {"ADUNIT_REWARDED", Kind::Text},
};

// True for a whole number from `least` to `most`; a float such as 80.0 is refused. `most` must not
// be negative, as the unsigned branch casts it.
bool WholeIn(const nlohmann::json& v, long long least, long long most) {
    // Unsigned values are compared as unsigned first: read as long long, 18446744073709551615
    // would turn into -1.
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(most) &&
               (least <= 0 || n >= static_cast<std::uint64_t>(least));
    }
    if (!v.is_number_integer()) return false;
    long long n = v.get<long long>();
    return n >= least && n <= most;
}

// Empty when `value` is fine for `kind`, else what it needs.
std::string Needs(Kind kind, const nlohmann::json& v) {
    switch (kind) {
        case Kind::Text:
            // Numbers and booleans pass as text too; null, objects and arrays do not.
            return v.is_primitive() && !v.is_null() ? "" : "text";
        case Kind::Scheme:
            // A value of another JSON type just compares unequal, and case counts: "HTTP" is
            // refused.
            return v == "http" || v == "https" ? "" : "http or https";
        case Kind::Language:
            return v == "en" || v == "fa" ? "" : "en or fa";
        case Kind::Port:
            return WholeIn(v, 1, 65535) ? "" : "a port number from 1 to 65535";
        case Kind::PositiveNumber:
            return v.is_number() && v.get<double>() > 0 ? "" : "a number of seconds above 0";
        case Kind::Seed:
            // The unsigned test lets the whole 64-bit range through; WholeIn adds non-negative
            // numbers that the JSON holds as signed.
            return v.is_number_unsigned() || WholeIn(v, 0, std::numeric_limits<long long>::max())
                       ? ""
                       : "a whole number from 0 to 18446744073709551615";
        case Kind::UtcSeconds:
            return WholeIn(v, 0, std::numeric_limits<std::int32_t>::max())
                       ? ""
                       : "whole UTC seconds from 0 to 2147483647";
        case Kind::BillingSandbox:
            return v == "ask" || v == "success" || v == "fail" || v == "cancel" || v == "offline"
                       ? ""
                       : "ask, success, fail, cancel or offline";
        case Kind::AdsSandbox:
            return v == "ask" || v == "watch" || v == "skip" || v == "nofill" || v == "fail"
                       ? ""
                       : "ask, watch, skip, nofill or fail";
        case Kind::AtLeastOne:
            return WholeIn(v, 1, std::numeric_limits<std::int32_t>::max()) ? ""
                                                                           : "a whole number of 1 or more";
    }
    return "";
}

}  // namespace

SettingVerdict CheckSetting(std::string_view name, const nlohmann::json& value) {
    for (const Known& known : kKnown) {
        if (known.name != name) continue;
        std::string needs = Needs(known.kind, value);
        if (needs.empty()) return {};
        return {SettingFit::Unusable, needs};
    }
    return {SettingFit::Unknown, ""};
}

}  // namespace bv
