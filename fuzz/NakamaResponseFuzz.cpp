// Any bytes as an answer of the game server, read by every reader the leaderboard has: none may
// crash, hang or throw, and what they keep must be what they promise.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/NakamaReplies.h"
#include "online/NakamaWire.h"

namespace {

bool IsDecimal(const std::string& s) {
    if (s.empty()) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    using namespace bv::nakama;
    if (auto list = ParseRecordList(body, nullptr)) {
        if (list->records.size() > kMaxListedRecords || list->ownerRecords.size() > kMaxListedRecords)
            std::abort();
        for (const auto* records : {&list->records, &list->ownerRecords})
            for (const bv::LeaderboardRecord& r : *records)
                if (!IsDecimal(r.score) || !IsDecimal(r.subscore) || !IsDecimal(r.rank) || r.metadata.empty())
                    std::abort();
    }
    (void)ParseRecord(body, nullptr);
    (void)ParseSession(body, nullptr);
    (void)ParseFirstUserMetadata(body, nullptr);
    (void)IsBlockedMetadata(body);
    (void)IsEmptyAnswer(body);
    std::string message = ErrorMessage(body);
    for (char c : message)
        if (static_cast<unsigned char>(c) < 0x20) std::abort();
    (void)ReadToken(body);
    if (auto claims = ReadToken("h." + Base64(body) + ".s"); claims && claims->userId.empty()) std::abort();
    (void)Base64UrlDecode(body);
    return 0;
}
