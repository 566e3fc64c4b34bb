#include "economy_ui/PopupText.h"

#include <algorithm>

#include "platform/Node.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace bv {

void PopupText::Awake() {
    if (!m_text) m_text = &GetNode();
}

void PopupText::SetText(const std::string& text) {
    if (!m_text) m_text = &GetNode();
    if (!m_text->text) m_text->text = TextPart{};
    m_text->text->term.clear();
    m_text->text->text = text;
    m_text->Touch();
}

void PopupText::SetColor(float r, float g, float b, float a) {
    if (!m_text) m_text = &GetNode();
    if (!m_text->text) m_text->text = TextPart{};
    m_text->text->color = Color{r, g, b, a};
    m_text->Touch();
}

bool PopupText::FadesTextIn(PopupMode mode) const {
    return mode != PopupMode::ZoomOutIn;
}

namespace {

// How far a fade that starts at `start` and lasts `length` has gone at time t (0 before, 1 after).
float FadeProgress(float t, float start, float length) {
    if (t <= start) return 0;
    if (length <= 0 || t >= start + length) return 1;
    return (t - start) / length;
}

}  // namespace

// Each mode is one timeline over the text's whole life: it moves, scales and fades the text (and the
// picture behind it) and destroys the text at its end.
void PopupText::Start() {
    Node& self = GetNode();
    Node* text = FadesTextIn(m_mode) ? m_text : nullptr;
    Node* picture = Picture();
    const Vec2 start = self.WorldPosition();
    const float textAlpha = text && text->text ? text->text->color.a : 1;
    const float pictureAlpha = picture ? picture->alpha : 1;
    const float delay = m_delay, fade = m_fadeDuration;
    const PopupMode mode = m_mode;

    float life = delay + fade;
    if (mode == PopupMode::ZoomOutIn) life = 0.3f;

    auto apply = [&self, text, picture, start, textAlpha, pictureAlpha, delay, fade, mode](float t) {
        float faded = mode == PopupMode::ZoomOutIn ? 0 : FadeProgress(t, delay, fade);
        switch (mode) {
            case PopupMode::Normal:
                break;
            case PopupMode::WithSlideUp: {
                // Up to the notice line, then out of sight while it fades.
                float y = t < delay ? start.y + (1.0f - start.y) *
                                                    ApplyEase(Ease::OutCirc, delay > 0 ? t / delay : 1)
                                    : 1.0f + ApplyEase(Ease::InCirc, faded);
                self.SetWorldPosition({start.x, y});
                break;
            }
            case PopupMode::ZoomOutIn: {
                float k = t < 0.15f ? t / 0.15f : std::max(0.0f, (0.3f - t) / 0.15f);
                self.SetLocalScale({1 + 0.5f * k, 1 + 0.5f * k});
                break;
            }
            case PopupMode::MoveUp:
                // The rise is slower than the fade: the text is gone before it reaches the top.
                self.SetWorldPosition({start.x, start.y + (delay > 0 ? t / (5 * delay) : 1)});
                break;
        }
        if (text && text->text) text->text->color.a = textAlpha * (1 - faded);
        if (picture) picture->alpha = pictureAlpha * (1 - faded);
        self.Touch();
    };
    GetWorld()
        .Tweening()
        .Custom(
            life, [apply, life](float e) { apply(e * life); }, &self)
        .OnComplete([this] { GetNode().Destroy(); });
    // The timeline runs with the tweens: the text needs no per-frame calls of its own.
    enabled = false;
}

}  // namespace bv
