// The game's requests beside those of the game server's official JavaScript client, both sent to the
// double: the same calls must go out the same way (method, path, query, the headers that matter, the
// body as JSON). The JavaScript client is installed from its lock file into the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "support/NakamaRig.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using test::RecordedRequest;

bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The JavaScript client's folder in the build tree, installed once from the committed lock file.
std::string PreparedClient(std::string* why) {
    const fs::path source = fs::path(BRIMVALE_SOURCE_DIR) / "tests" / "nakama-js";
    const fs::path folder = fs::path(BRIMVALE_TEST_BINARY_DIR) / "nakama-js";
    fs::create_directories(folder);
    for (const char* name : {"package.json", "package-lock.json", "drive.mjs"})
        fs::copy_file(source / name, folder / name, fs::copy_options::overwrite_existing);
    if (!fs::exists(folder / "node_modules" / "@heroiclabs" / "nakama-js")) {
        std::string cmd =
            "cd '" + folder.string() + "' && npm ci --no-audit --no-fund --ignore-scripts >npm-ci.log 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            *why = "npm ci failed: see " + (folder / "npm-ci.log").string();
            return "";
        }
    }
    return folder.string();
}

// A request as both clients must agree on it: the token differs from session to session, so a
// bearer credential counts by its scheme; the metadata string counts as the JSON it holds.
nlohmann::json Comparable(const RecordedRequest& r) {
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [k, v] : r.headers)
        headers[k] = k == "authorization" && v.rfind("Bearer ", 0) == 0 ? "Bearer" : v;
    std::multimap<std::string, std::string> query(r.query.begin(), r.query.end());
    nlohmann::json body = r.body.empty() ? nlohmann::json() : nlohmann::json::parse(r.body, nullptr, false);
    if (body.is_object() && body.contains("metadata") && body["metadata"].is_string())
        body["metadata"] = nlohmann::json::parse(body["metadata"].get<std::string>(), nullptr, false);
    return {{"method", r.method}, {"path", r.path}, {"query", query}, {"headers", headers}, {"body", body}};
}

const RecordedRequest* Find(const std::vector<RecordedRequest>& all, const std::string& endpoint,
                            const std::string& path, const std::string& queryKey = "") {
    for (const auto& r : all) {
        bool hasKey = queryKey.empty();
        for (const auto& [k, v] : r.query) hasKey = hasKey || k == queryKey;
        if (r.endpoint == endpoint && r.path == path && hasKey &&
            (queryKey.empty() || r.query.size() > 1 || queryKey != "limit"))
            return &r;
    }
    return nullptr;
}

TEST(OfficialClient, TakesTheDoubleAndSendsWhatTheGameSends) {
    ASSERT_TRUE(OnPath("node") && OnPath("npm"))
        << "node and npm are needed (tools/install-deps.sh installs them)";
    std::string why;
    std::string folder = PreparedClient(&why);
    ASSERT_FALSE(folder.empty()) << why;

    test::NakamaRigOptions options;
    options.server.tokenSeconds = 7200;  // the official client would refresh a shorter one before each call
    test::NakamaRig rig(options);
    rig.prefs->SetPlayerUsername("Guest");
    ASSERT_TRUE(rig.SignInAndUpload()->ok);
    ASSERT_TRUE(rig.Await(rig.manager->GetLeaderboardCurrentAreaList())->ok);
    ASSERT_TRUE(rig.Await(rig.manager->GetLeaderboardCurrentUserRecord())->ok);
    ASSERT_TRUE(rig.Await(rig.manager->IsUserBlocked())->ok);
    const std::vector<RecordedRequest> ours = rig.server.Requests();
    const std::string metadataSent =
        nlohmann::json::parse(Find(ours, "write", "/v2/leaderboard/GPArea3")->body)["metadata"];
    rig.server.ClearRequests();

    std::string cmd = "cd '" + folder + "' && node drive.mjs " + std::to_string(rig.server.Port()) + " " +
                      rig.options_.serverKey + " " + rig.options_.deviceId + " >drive.log 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream logFile(folder + "/drive.log");
    std::string driveLog((std::istreambuf_iterator<char>(logFile)), {});
    ASSERT_EQ(status, 0) << driveLog;
    const std::vector<RecordedRequest> theirs = rig.server.Requests();

    struct Pair {
        const char* what;
        const RecordedRequest* ours;
        const RecordedRequest* theirs;
    } pairs[] = {
        {"sign-in", Find(ours, "authenticate", "/v2/account/authenticate/device"),
         Find(theirs, "authenticate", "/v2/account/authenticate/device")},
        {"delete", Find(ours, "delete", "/v2/leaderboard/GPArea1"),
         Find(theirs, "delete", "/v2/leaderboard/GPArea1")},
        {"write", Find(ours, "write", "/v2/leaderboard/GPArea3"),
         Find(theirs, "write", "/v2/leaderboard/GPArea3")},
        {"list", Find(ours, "list", "/v2/leaderboard/GPArea3", "limit"),
         Find(theirs, "list", "/v2/leaderboard/GPArea3", "limit")},
        {"own record", Find(ours, "list", "/v2/leaderboard/GPArea3", "owner_ids"),
         Find(theirs, "list", "/v2/leaderboard/GPArea3", "owner_ids")},
        {"users", Find(ours, "users", "/v2/user"), Find(theirs, "users", "/v2/user")},
    };
    for (const Pair& p : pairs) {
        ASSERT_TRUE(p.ours && p.theirs) << p.what << " is missing from a recording";
        EXPECT_EQ(Comparable(*p.ours).dump(2), Comparable(*p.theirs).dump(2)) << p.what;
    }
    // The one difference on purpose: the game writes its metadata with ", " between the members (other
    // readers of the leaderboard expect those bytes); the official client writes it without spaces.
    EXPECT_NE(metadataSent.find("\"TowersPower\":1520, \"PlayerUsername\""), std::string::npos)
        << metadataSent;
}

}  // namespace
}  // namespace bv
