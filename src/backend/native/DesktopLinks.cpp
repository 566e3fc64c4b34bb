/*
 * Hands links to an external opener program and only logs Cafe Bazaar intents. Open passes the
 * program and the URL to SpawnDetached, which starts the child and leaves a detached thread to
 * collect its exit status; a failed start ends as a warning in the log.
 */
#include "backend/native/DesktopLinks.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/Log.h"

extern char** environ;

namespace bv {

bool SpawnDetached(const std::vector<std::string>& argv, std::string* error) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc). The
    // argument list must end with the null pointer added above.
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        if (error) *error = std::strerror(rc);
        return false;
    }
    // The opener returns quickly; reap it off the game's thread so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        // Only an interrupted wait is repeated; any other error ends the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void DesktopLinks::Open(const std::string& url) {
    log_.Info("Opening link: " + url);
    std::string error;
    if (!SpawnDetached({opener_, url}, &error))
        log_.Warning("Cannot start " + opener_ + " for a link: " + error);
}

void DesktopLinks::CafeIntent(const std::string& action, const std::string& data) {
    log_.Info("Cafe Bazaar intent " + action + " " + data + " (no Cafe Bazaar app on the desktop)");
}

}  // namespace bv
