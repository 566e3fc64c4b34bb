/*
 * Opens or creates profile.lock in the profile folder and tries an exclusive flock on it without
 * waiting. The open descriptor is the lock, so the returned object owns it and closes it on
 * destruction. Only a lock held elsewhere gives a null pointer; other failures give an object with
 * descriptor -1, for which the destructor has nothing to close.
 */
#include "backend/native/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bv {

std::unique_ptr<ProfileLock> ProfileLock::Take(const std::string& profileDir, Outcome* outcome,
                                               std::string* error) {
    std::string path = profileDir + "/profile.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *outcome = Outcome::Unlockable;
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return std::unique_ptr<ProfileLock>(new ProfileLock(-1));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        *outcome = Outcome::Held;
        return std::unique_ptr<ProfileLock>(new ProfileLock(fd));
    }
    // close may overwrite errno, so flock's reason is saved first.
    int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
        *outcome = Outcome::InUse;
        if (error) *error = "the profile " + profileDir + " is in use by another running game";
        return nullptr;
    }
    *outcome = Outcome::Unlockable;
    if (error) *error = "cannot lock " + path + ": " + std::strerror(why);
    return std::unique_ptr<ProfileLock>(new ProfileLock(-1));
}

ProfileLock::~ProfileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace bv
