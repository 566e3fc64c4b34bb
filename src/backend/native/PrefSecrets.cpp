#include "backend/native/PrefSecrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "backend/native/PrefSeal.h"
#include "platform/JsonInput.h"

namespace bv {

namespace {

std::string SecureLetters(int n) {
    std::string s;
    // randombytes_uniform draws without the bias a remainder of a byte would give.
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + randombytes_uniform(26));
    return s;
}

// The file is made 0600 before the secrets go in, so they are never readable by others, not even
// for a moment; an older file of wider mode is narrowed first. Returns the errno of what failed, or 0.
int WriteOwnerOnly(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int cause = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    for (std::size_t done = 0; !cause && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
            cause = errno;
        else
            done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && !cause) cause = errno;
    return cause;
}

// The game server knows the device by this id alone: whoever holds it plays as this profile.
std::string SecureHex(int bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        unsigned v = randombytes_uniform(256);
        s += kHex[v >> 4];
        s += kHex[v & 15];
    }
    return s;
}

}  // namespace

bool EnsurePrefSecrets(const std::string& profileDir, Settings& settings, std::string* error) {
    if (settings.Has("PREFS_PASSWORD") && settings.Has("PREFS_SALT") && settings.Has("DEVICE_ID"))
        return true;
    std::string path = profileDir + "/settings.json";
    if (!StartSodium()) {
        if (error) *error = "no secure random source to make the secrets of " + path;
        return false;
    }
    nlohmann::json doc = nlohmann::json::object();
    if (std::ifstream in(path, std::ios::binary); in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (auto parsed = ParseJsonInput(text.str()); parsed && parsed->is_object()) doc = std::move(*parsed);
    }
    if (!settings.Has("PREFS_PASSWORD")) doc["PREFS_PASSWORD"] = SecureLetters(1) + "-" + SecureLetters(8);
    if (!settings.Has("PREFS_SALT")) doc["PREFS_SALT"] = SecureLetters(8);
    if (!settings.Has("DEVICE_ID")) doc["DEVICE_ID"] = SecureHex(16);
    if (int cause = WriteOwnerOnly(path, doc.dump(2) + "\n")) {
        if (error) *error = "cannot write the settings file " + path + " (" + std::strerror(cause) + ")";
        return false;
    }
    settings.Merge(doc);
    return true;
}

}  // namespace bv
