#pragma once

// A new player's game: the tutorial at a chosen step, the board reachable the way a finger
// reaches it.

#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "context/SceneContext.h"
#include "platform/Popups.h"
#include "tutorial/HandMove.h"
#include "tutorial/TutorialManager.h"

namespace bv::testing {

class TutorialTest : public BoardTest {
  protected:
    // Boots with the stored step and waits out the tutorial's one-second start-up.
    void StartAt(int step, int level = 1, int energy = 16) {
        storage.prefs.SetInt("TutStep", step);
        SetLevel(level);
        storage.prefs.SetInt("Eng", energy);
        ASSERT_TRUE(Boot()) << bootError;
        Advance(1.0 + 2.0 / 60);
    }
    TutorialManager& Tutorial() { return app->Scene()->tutorial; }
    int Step() { return Tutorial().tutorialStep; }
    int StoredStep() { return storage.prefs.GetInt("TutStep").value_or(-1); }
    PopupManager& Popups() { return app->Popups(); }
    // Closes the popup in front with its first button, as the player does.
    void CloseFrontPopup() {
        auto visible = Popups().VisiblePopups();
        ASSERT_FALSE(visible.empty());
        Node* ok = Popups().Get(visible.back())->Button(0);
        ASSERT_NE(ok, nullptr);
        Tap(*ok);
    }
    void TapCreate(int times) {
        for (int i = 0; i < times; ++i) {
            Tap(*Canvas().towerSpawnerButton);
            Advance(0.25);  // a new tower grows into place before it can be picked up
        }
    }
};

}  // namespace bv::testing
