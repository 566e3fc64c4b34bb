#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/Node.h"
#include "platform/Popups.h"

namespace bv {

// The settings popup's parts, by their index in its layout's lists.
struct SettingsParts {
    static constexpr std::size_t kTitle = 0, kUsername = 1;  // labels
    // The rename button comes first: the tutorial's rename lesson points at the popup's first button.
    static constexpr std::size_t kChangeName = 0, kMusicOn = 1, kMusicOff = 2, kSoundOn = 3,
                                 kSoundOff = 4;  // buttons
};

// A popup's button does this. Shared popups (the yes/no prompt serves several questions) replace
// what the last user bound; replace=false keeps the layout's own closing.
inline void BindButton(Popup& p, std::size_t i, std::function<void()> action, bool replace = true) {
    Node* n = p.Button(i);
    if (!n) return;
    if (!n->button) n->button = ButtonPart{};
    if (replace) n->button->onClick.clear();
    n->button->onClick.push_back(std::move(action));
}

// The yes/no prompt: title, message and the two buttons' words, by term.
inline void FillYesNo(Popup& p, const std::array<const char*, 4>& terms, std::function<void()> first,
                      std::function<void()> second) {
    for (std::size_t i = 0; i < terms.size(); ++i) p.SetLabelTerm(i, terms[i]);
    BindButton(p, 0, std::move(first));
    BindButton(p, 1, std::move(second));
}

// A two-state switch drawn as two buttons, one of them showing.
inline void ShowSwitch(Popup& p, std::size_t onButton, std::size_t offButton, bool on) {
    if (Node* n = p.Button(onButton)) n->SetActive(on);
    if (Node* n = p.Button(offButton)) n->SetActive(!on);
}

}  // namespace bv
