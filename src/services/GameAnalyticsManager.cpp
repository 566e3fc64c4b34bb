/*
 * Turns game events into JSON records for the analytics sink and keeps the stored boss-health
 * interval in step with the service's remote values. The event methods build one record each and
 * hand it to sink_ straight away, so they work without Start. Start is needed only for the remote
 * side: it stores the pointers that RemoteConfigUpdated uses and subscribes it to updates.
 */
#include "services/GameAnalyticsManager.h"

#include <charconv>

#include "persistence/PlayerPrefsManager.h"
#include "platform/Log.h"

namespace bv {

const char* ToString(GAResourceFlowType flow) { return flow == GAResourceFlowType::Source ? "Source" : "Sink"; }

const char* ToString(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the enum; it keeps the function returning a valid string.
    return "Start";
}

namespace {
// Whole amounts print as integers, as the game counts them.
nlohmann::ordered_json AmountValue(double amount) {
    // The round trip through long long finds the whole amounts: 5.0 comes back as 5.0 and is sent
    // as 5, while 2.5 comes back as 2.0, differs, and stays a double.
    if (amount == static_cast<double>(static_cast<long long>(amount))) return static_cast<long long>(amount);
    return amount;
}
}  // namespace

// Trims the text first because from_chars skips no leading white space, then demands that the
// number fill all that is left. " 45 " gives 45; blank text gives nothing.
std::optional<int> RemoteWholeNumber(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    std::size_t last = text.find_last_not_of(" \t\r\n");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars accepts a minus but no plus, so a plus is stepped over here. It stays in place
    // when alone or before a minus, so that "+" and "+-5" are refused rather than read as a
    // number.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    int value = 0;
    auto [at, ec] = std::from_chars(begin, end, value);
    // Both tests are needed: ec catches text without digits and values too large for int, while at
    // != end catches a number with a tail, such as "4.5" or "300s".
    if (ec != std::errc() || at != end) return std::nullopt;
    return value;
}

void GameAnalyticsManager::Start(PlayerPrefsManager& prefs, Log& log, AnalyticsRemoteValues& remote) {
    // The pointers are set before subscribing, since the handler uses them. Only addresses are
    // kept, so the three objects must outlive the updates.
    prefs_ = &prefs;
    log_ = &log;
    remote_ = &remote;
    log.Info("========VORNHALT: GA: Previous EnemyHealthReducerInterval: " +
             std::to_string(prefs.EnemyHealthReducerIntervalInSecond()));
    remoteUpdated_ = remote.Updated.Subscribe([this] { RemoteConfigUpdated(); });
}

void GameAnalyticsManager::RemoteConfigUpdated() {
    // Covers a call made before Start as well as a remote set that is not ready; the stored
    // interval stays untouched in both cases.
    if (!remote_ || !remote_->IsReady()) return;
    const std::string text = remote_->Value("BossInterval", "300");
    std::optional<int> interval = RemoteWholeNumber(text);
    if (!interval) {
        // The dashboard's text is outside data: say that it was refused, not what it was.
        log_->Warning("GA: the remote BossInterval is no whole number; EnemyHealthReducerInterval stays " +
                      std::to_string(prefs_->EnemyHealthReducerIntervalInSecond()));
        return;
    }
    prefs_->SetEnemyHealthReducerIntervalInSecond(*interval);
    log_->Info("========VORNHALT: GA: New EnemyHealthReducerInterval: " + std::to_string(*interval));
}

void GameAnalyticsManager::NewResourceEvent(GAResourceFlowType flow, const std::string& currency, double amount,
                                            const std::string& itemType, const std::string& itemId) {
    sink_.Send({{"service", "GameAnalytics"},
                {"kind", "resource"},
                {"flow", ToString(flow)},
                {"currency", currency},
                {"amount", AmountValue(amount)},
                {"itemType", itemType},
                {"itemId", itemId}});
}

void GameAnalyticsManager::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                               int score) {
    NewProgressionEvent(status, progression01, false, score);
}

void GameAnalyticsManager::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                               bool withScore, int score) {
    // The braces become a JSON object because each element is a pair that starts with a string; an
    // entry of another shape would turn the whole record into an array.
    nlohmann::ordered_json e{{"service", "GameAnalytics"},
                     {"kind", "progression"},
                     {"status", ToString(status)},
                     {"progression", progression01}};
    // Left out unless asked for, so a record without a score differs from one with a score of 0.
    // The shorter overload passes false and sends no score field.
    if (withScore) e["score"] = score;
    sink_.Send(e);
}

void GameAnalyticsManager::NewDesignEvent(const std::string& name) {
    sink_.Send({{"service", "GameAnalytics"}, {"kind", "design"}, {"name", name}});
}

void GameAnalyticsManager::NewDesignEvent(const std::string& name, double value) {
    // The value stays a floating-point number even when whole, unlike resource amounts, which pass
    // through AmountValue.
    sink_.Send({{"service", "GameAnalytics"}, {"kind", "design"}, {"name", name}, {"value", value}});
}

void GameAnalyticsManager::NewBusinessEventGooglePlay(const std::string& currency, long long amount,
                                                      const std::string& itemType, const std::string& itemId,
                                                      const std::string& cartType) {
    // The amount goes out in the unit the caller chose; nothing here converts it to fit the
    // currency.
    sink_.Send({{"service", "GameAnalytics"},
                {"kind", "business"},
                {"currency", currency},
                {"amount", amount},
                {"itemType", itemType},
                {"itemId", itemId},
                {"cartType", cartType}});
}

void GameAnalyticsManager::NewAdEvent(const std::string& action, const std::string& adType,
                                      const std::string& sdkName, const std::string& placement) {
    sink_.Send({{"service", "GameAnalytics"},
                {"kind", "ad"},
                {"action", action},
                {"adType", adType},
                {"sdkName", sdkName},
                {"placement", placement}});
}

}  // namespace bv
