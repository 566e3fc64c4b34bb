#pragma once

#include <memory>
#include <string>

namespace bv {

// One running game per profile: two would each hold their own state in memory and write over each
// other's saves. An advisory lock (flock) on profile.lock in the folder, held for as long as the
// object lives; the system lets it go when the process ends in any way, a crash included, so a
// stale lock never keeps the player out.
class ProfileLock {
  public:
    enum class Outcome { Held, InUse, Unlockable };

    // Held: the returned lock is this process's. InUse: another open game holds it (`error` says so
    // in one line naming the folder). Unlockable: the folder's file system cannot lock (`error` has
    // the reason) and the returned lock holds nothing.
    static std::unique_ptr<ProfileLock> Take(const std::string& profileDir, Outcome* outcome,
                                             std::string* error);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

  private:
    explicit ProfileLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace bv
