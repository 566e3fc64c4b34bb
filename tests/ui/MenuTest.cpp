/*
 * Boots the game in a fixture and checks the main menu, the back key, the settings and rename
 * popups and the rating prompt. Every test calls Boot() before it touches nodes, popups or prefs,
 * then sends input with Tap for scene buttons or Click for a popup's button by index. Advance
 * moves the menu's slide along, so tests stop at fractions of UIManager's show and hide durations
 * to look at the states in between. Results are read from node activity, popup visibility, prefs,
 * mixer levels, recorded links and analytics events.
 */
#include <gtest/gtest.h>

#include "economy_ui/AudioManager.h"
#include "persistence/PlayerPrefsManager.h"
#include "ui/PopupButtons.h"
#include "ui/UiFixture.h"

namespace bv::testing {
namespace {

TEST(Menu, TheButtonOpensAndClosesTheMenuAndCloseMenuOnAClosedOneDoesNothing) {
    UiFixture f;
    ASSERT_TRUE(f.Boot());
    Node* box = f.Find("menuBox");
    ASSERT_TRUE(box && box->animator);
    ASSERT_TRUE(f.Tap("moreButton"));
    EXPECT_TRUE(f.Find("menuPanel")->ActiveSelf());
    EXPECT_TRUE(f.Find("closeMenu")->ActiveSelf());
    EXPECT_FALSE(f.Find("openMenu")->ActiveSelf());
    ASSERT_TRUE(f.Tap("moreButton"));
    // The panel stays active while it hides, so the whole hide time has to pass first; the extra
    // 0.05 lands past the end instead of right on it.
    f.Advance(UIManager::kMenuHideSeconds + 0.05);
    EXPECT_FALSE(f.Find("menuPanel")->ActiveSelf());
    // Triggers pile up in the order they fire, so the size still being 2 after the extra
    // CloseMenu() shows that no second "HideMenu" was sent.
    EXPECT_EQ(box->animator->triggers, (std::vector<std::string>{"ShowMenu", "HideMenu"}));
    f.Ui().CloseMenu();
    EXPECT_EQ(box->animator->triggers.size(), 2u);
    EXPECT_TRUE(f.Ui().isMenuHide);

    // The leaderboard and the settings from the open menu close it and show their popups.
    ASSERT_TRUE(f.Tap("moreButton"));
    ASSERT_TRUE(f.Tap("leaderboardButton"));
    EXPECT_TRUE(f.Ui().isMenuHide);
    EXPECT_EQ(f.app->Popups().VisiblePopups(), (std::vector<std::string>{"LeaderboardPopup"}));
    f.app->Popups().Hide("LeaderboardPopup");
    ASSERT_TRUE(f.Tap("moreButton"));
    ASSERT_TRUE(f.Tap("settingsButton"));
    EXPECT_TRUE(f.app->Popups().IsVisible("SettingsPopup"));
}

// The panel slides down out of its button while fading in, and back up while fading out; on its
// way out it takes no taps. The exit prompt and the settings work while it moves and after.
TEST(Menu, ThePanelSlidesAndFadesAndThePromptsWorkDuringAndAfterIt) {
    UiFixture f;
    ASSERT_TRUE(f.Boot());
    Node* panel = f.Find("menuPanel");
    ASSERT_TRUE(panel);
    // Taken before the first opening, so a closed panel must already sit at its resting place;
    // every later position check compares against this value.
    const Vec2 rest = panel->LocalPosition();
    ASSERT_TRUE(f.Tap("moreButton"));
    // A third of the way in, alpha must lie strictly between 0 and 1, and a y above the resting
    // one means the panel is still higher up.
    f.Advance(UIManager::kMenuShowSeconds / 3);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_GT(panel->alpha, 0.0f);
    EXPECT_LT(panel->alpha, 1.0f);
    EXPECT_GT(panel->LocalPosition().y, rest.y) << "still on its way down";

    // The back key mid-slide asks before quitting, as on the main screen at rest.
    f.app->BackKey();
    ASSERT_TRUE(f.app->Popups().IsVisible("YesNoPopup"));
    f.Click("YesNoPopup", 0);
    // With the third already spent this makes 4/3 of the show time, enough for the slide to finish
    // after the prompt is answered.
    f.Advance(UIManager::kMenuShowSeconds);
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    EXPECT_NEAR(panel->LocalPosition().y, rest.y, 1e-4);

    // Closing: the settings button on the way out is dead; the panel leaves the tree faded, back
    // where it rests, and opens again from there.
    ASSERT_TRUE(f.Tap("moreButton"));
    f.Advance(UIManager::kMenuHideSeconds / 2);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_LT(panel->alpha, 1.0f);
    // Tap's result is left unchecked because the button may refuse it; the popup staying hidden is
    // what counts.
    f.Tap("settingsButton");
    EXPECT_FALSE(f.app->Popups().IsVisible("SettingsPopup"));
    f.Advance(UIManager::kMenuHideSeconds);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_NEAR(panel->LocalPosition().y, rest.y, 1e-4);

    // Opened again and the settings chosen before the slide ends: the menu closes, the popup opens.
    ASSERT_TRUE(f.Tap("moreButton"));
    // Unlike on the way out, a half-shown panel does take taps.
    f.Advance(UIManager::kMenuShowSeconds / 2);
    ASSERT_TRUE(f.Tap("settingsButton"));
    EXPECT_TRUE(f.app->Popups().IsVisible("SettingsPopup"));
    EXPECT_TRUE(f.Ui().isMenuHide);
    f.Advance(UIManager::kMenuHideSeconds + 0.05);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(f.app->Popups().IsVisible("SettingsPopup"));
    f.app->BackKey();
    EXPECT_FALSE(f.app->Popups().IsVisible("YesNoPopup")) << "not over the settings";
}

TEST(Menu, TheBackKeyAsksBeforeQuittingOnlyOnTheMainScreenAtRest) {
    UiFixture f;
    ASSERT_TRUE(f.Boot());
    f.app->BackKey();
    ASSERT_TRUE(f.app->Popups().IsVisible("YesNoPopup"));
    // LabelTerm reads the label's term, not its displayed text, and gives an empty string for a
    // missing popup or label, so a mismatch fails the check without a crash.
    EXPECT_EQ(f.LabelTerm("YesNoPopup", 0), "Quit");
    EXPECT_EQ(f.LabelTerm("YesNoPopup", 1), "Are you sure you want to quit");
    // "No" keeps playing; a second back key while the prompt shows opens nothing more.
    f.app->BackKey();
    EXPECT_EQ(f.app->Popups().VisiblePopups().size(), 1u);
    f.Click("YesNoPopup", 0);
    EXPECT_FALSE(f.app->Popups().IsVisible("YesNoPopup"));
    EXPECT_FALSE(f.app->QuitRequested());

    // Over another popup, or while play is held, the back key asks nothing.
    f.Ui().ShowSettingsPopup();
    f.app->BackKey();
    EXPECT_FALSE(f.app->Popups().IsVisible("YesNoPopup"));
    f.app->Popups().Hide("SettingsPopup");
    f.Game().IsPlayPaused = true;
    f.app->BackKey();
    EXPECT_FALSE(f.app->Popups().IsVisible("YesNoPopup"));
    // The hold must be lifted before the last back key, or no prompt would show for the final
    // click.
    f.Game().IsPlayPaused = false;

    f.app->BackKey();
    // Here "Yes" is button 1 and "No" is button 0, the reverse of RateUsPopup.
    f.Click("YesNoPopup", 1);
    EXPECT_TRUE(f.app->QuitRequested());
}

TEST(Settings, SwitchesSetTheMixerAtOnceAndAreKeptAcrossARestart) {
    UiFixture f;
    ASSERT_TRUE(f.Boot());
    // Used only up to the second Boot(); after that the test fetches the audio through f.app
    // again, so it doesn't rely on a reference from the earlier run.
    auto& audio = f.app->Context().audio;
    EXPECT_FLOAT_EQ(audio.MusicVolumeDb(), AudioManager::kMusicOnDb);
    f.Ui().ShowSettingsPopup();
    Popup* p = f.PopupNamed("SettingsPopup");
    ASSERT_TRUE(p->Button(SettingsParts::kMusicOn)->ActiveSelf());
    f.Click("SettingsPopup", SettingsParts::kMusicOn);  // the "on" switch turns music off
    f.Click("SettingsPopup", SettingsParts::kSoundOn);
    EXPECT_FLOAT_EQ(audio.MusicVolumeDb(), AudioManager::kOffDb);
    EXPECT_FLOAT_EQ(audio.SFXVolumeDb(), AudioManager::kOffDb);
    EXPECT_FALSE(p->Button(SettingsParts::kMusicOn)->ActiveSelf());
    EXPECT_TRUE(p->Button(SettingsParts::kMusicOff)->ActiveSelf());
    EXPECT_FALSE(f.Prefs().IsMusicOn());

    // Booting the same fixture again plays the restart: the choices must come back from what the
    // first run saved.
    ASSERT_TRUE(f.Boot());
    f.Advance(0.1);
    EXPECT_FLOAT_EQ(f.app->Context().audio.MusicVolumeDb(), AudioManager::kOffDb);
    EXPECT_FLOAT_EQ(f.app->Context().audio.SFXVolumeDb(), AudioManager::kOffDb);
    f.Ui().ShowSettingsPopup();
    EXPECT_TRUE(f.PopupNamed("SettingsPopup")->Button(SettingsParts::kMusicOff)->ActiveSelf());
    // Only the music is switched back on; the effects staying at kOffDb shows that the two
    // switches are independent.
    f.Click("SettingsPopup", SettingsParts::kMusicOff);
    EXPECT_FLOAT_EQ(f.app->Context().audio.MusicVolumeDb(), AudioManager::kMusicOnDb);
    EXPECT_FLOAT_EQ(f.app->Context().audio.SFXVolumeDb(), AudioManager::kOffDb);
}

TEST(Settings, RenameTakesTheTypedNameAsItIs) {
    UiFixture f;
    ASSERT_TRUE(f.Boot());
    f.Ui().ShowSettingsPopup();
    f.Click("SettingsPopup", SettingsParts::kChangeName);
    ASSERT_TRUE(f.app->Popups().IsVisible("ChangeNamePopup"));
    Node* field = f.PopupNamed("ChangeNamePopup")->root->FindPath("field");
    ASSERT_TRUE(field && field->inputField);
    EXPECT_EQ(field->inputField->value, f.Prefs().PlayerUsername());
    // Leading and trailing spaces, non-Latin letters and a digit: trimming or filtering would
    // change the string and fail the comparisons below.
    const std::string typed = "  آرش 7 ";
    field->inputField->value = typed;
    // The value is assigned directly, so the change handler is called by hand as typing would do;
    // the text and placeholder checks follow from it.
    field->inputField->onChanged(typed);
    EXPECT_EQ(field->text->text, typed);
    EXPECT_FALSE(f.PopupNamed("ChangeNamePopup")->root->FindPath("field/placeHolder")->ActiveSelf());
    f.Click("ChangeNamePopup", 0);
    EXPECT_FALSE(f.app->Popups().IsVisible("ChangeNamePopup"));
    EXPECT_EQ(f.Prefs().PlayerUsername(), typed);
    // The settings popup was not reopened, so its name label must be refreshed by the rename
    // itself.
    EXPECT_EQ(f.PopupNamed("SettingsPopup")->Label(SettingsParts::kUsername)->text->text, typed);
}

TEST(RateUs, YesOpensTheMarketsRatingPageAndNoOpensNothing) {
    // What "Yes" should open for one market; the case with both lists empty expects no link, yet
    // the player still counts as having rated.
    struct Case {
        const char* market;
        std::vector<std::string> opened;
        std::vector<std::pair<std::string, std::string>> intents;
    };
    for (const Case& c :
         {Case{"Bazaar", {}, {{"ACTION_EDIT", "bazaar://details?id=com.vornhalt.brimvale"}}},
          Case{"Myket", {"myket://comment?id=com.vornhalt.brimvale"}, {}}, Case{"Google_ZP", {}, {}}}) {
        SCOPED_TRACE(c.market);
        UiFixture f;
        // Set before Boot() so the market is in place from the start; a new fixture for each case
        // also keeps recorded links and events from carrying over.
        f.settings.Set("MARKET_NAME", c.market);
        ASSERT_TRUE(f.Boot());
        f.app->Popups().Show("RateUsPopup");
        // Button 1 is "No". It goes first because "Yes" sets the rated flag, which would hide
        // whether "No" had left it alone.
        f.Click("RateUsPopup", 1);
        EXPECT_TRUE(f.recordedLinks.opened.empty() && f.recordedLinks.intents.empty());
        EXPECT_FALSE(f.Prefs().IsUserRatedUs());
        f.app->Popups().Show("RateUsPopup");
        f.Click("RateUsPopup", 0);
        EXPECT_FALSE(f.app->Popups().IsVisible("RateUsPopup"));
        EXPECT_EQ(f.recordedLinks.opened, c.opened);
        EXPECT_EQ(f.recordedLinks.intents, c.intents);
        EXPECT_TRUE(f.Prefs().IsUserRatedUs());
        int yes = 0, no = 0;
        for (const auto& e : f.analytics.Events()) {
            std::string s = e.dump();
            // Each event adds 0 or 1, so with one click on each answer both counts must end at 1;
            // a doubled report would give 2.
            yes += s.find("RateUs:Yes") != std::string::npos;
            no += s.find("RateUs:No") != std::string::npos;
        }
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(no, 1);
    }
}

}  // namespace
}  // namespace bv::testing
