#pragma once

#include <string>

namespace bv {

// The few values the level manager keeps for the whole process: they outlive every scene change.
// The app owns them; the level manager sets them and the scenes' managers read them.
struct LevelFlags {
    // The special-offer popup has been shown once in this run of the process.
    bool specialOfferPopupIsShown = false;
    // Set when the application returns to the foreground; the idle reward runs only while it is
    // set, and clears it.
    bool checkForIdle = false;
    // The user id the Metrix service reported; empty until it does.
    std::string metrixUserID;
};

}  // namespace bv
