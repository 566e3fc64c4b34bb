#pragma once

#include <string>

#include "platform/Settings.h"

namespace bv {

// A fresh profile gets its own preference password and salt, kept in the profile's settings file and
// readable by the player alone: nothing secret ships with the game, and no two installs share them.
// They come from the system's secure random source, never from the game's generator, so creating a
// profile neither depends on the seed nor moves the game's random sequence. The shape is the one
// profiles have always had (password "x-xxxxxxxx", salt "xxxxxxxx", lower-case letters), so
// existing profiles open as before.
//
// The profile's device id for the game server (DEVICE_ID, 32 hex digits) is made and kept the same
// way: the server signs the device in by it alone, so it is as secret as the password.
//
// Writes whichever of PREFS_PASSWORD, PREFS_SALT and DEVICE_ID `settings` lacks into
// `profileDir`/settings.json (created with mode 0600, other names in it kept) and merges them into
// `settings`. False with a message naming the file when it cannot be written or no secure random source is
// there.
bool EnsurePrefSecrets(const std::string& profileDir, Settings& settings, std::string* error);

}  // namespace bv
