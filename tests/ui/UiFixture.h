#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Links.h"
#include "platform/Popups.h"
#include "services/AdManager.h"
#include "support/GameFixture.h"
#include "ui/UIManager.h"

namespace bv::testing {

// An ad network whose ads are always watched to the end, or never when told so.
class FakeAds final : public AdManager {
  public:
    void ShowAd(std::function<void(RewardType)> onAdReward, RewardType rewardType) override {
        asked.push_back(rewardType);
        if (completes) onAdReward(rewardType);
    }
    bool completes = true;
    std::vector<RewardType> asked;
};

// Remembers every link instead of opening it.
class RecordingLinks final : public Links {
  public:
    void Open(const std::string& url) override { opened.push_back(url); }
    void CafeIntent(const std::string& action, const std::string& data) override {
        intents.emplace_back(action, data);
    }
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> intents;
};

// A returning player at a level where every booster button shows, on the fakes above.
class UiFixture : public GameFixture {
  public:
    explicit UiFixture(int level = 30) {
        ads = &fakeAds;
        links = &recordedLinks;
        SetLevel(level);
    }
    UIManager& Ui() { return app->Scene()->uiManager; }
    Popup* PopupNamed(const std::string& name) { return app->Popups().Get(name); }
    std::string LabelTerm(const std::string& popup, std::size_t i) {
        Popup* p = PopupNamed(popup);
        Node* n = p ? p->Label(i) : nullptr;
        return n && n->text ? n->text->term : "";
    }
    // Clicks a popup's button as its handlers would hear it.
    void Click(const std::string& popup, std::size_t i) {
        Popup* p = PopupNamed(popup);
        ASSERT_TRUE(p && p->Button(i) && p->Button(i)->button);
        for (auto copy = p->Button(i)->button->onClick; auto& f : copy) f();
    }
    int Now() const { return clock.NowUtcSeconds(); }

    FakeAds fakeAds;
    RecordingLinks recordedLinks;
};

}  // namespace bv::testing
