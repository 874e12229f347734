/*
 * Floats one message: holds the tip back until its start time, finds a height where it covers no
 * popup control, shows the text and destroys the node about a second later. Init has to come
 * first, since it finds the animator, measures how far its keys move the tip and sets the start
 * time. After that time Update calls Place each frame, and Place tests heights through SweepAt,
 * which turns a canvas height into the band of pixels the whole animation crosses.
 */
#include "game/ui/TipView.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/UiBasePop.h"

namespace game {

namespace {

// The controls a tip must leave free: those of the open popups (they cover the rest).
std::vector<engine::ScreenRect> PopupControls() {
    std::vector<engine::ScreenRect> out;
    for (UiBasePop* pop : UiBasePop::OpenPops()) {
        std::vector<engine::Selectable*> controls;
        pop->node()->GetComponentsInChildren<engine::Selectable>(controls, false);
        for (engine::Selectable* s : controls) {
            engine::ScreenRect r;
            // Inactive, disabled or zero-sized controls take up no room, so they must not push the
            // tip away.
            if (s->isActiveAndEnabled() && engine::GetUiScreenRect(s->node(), r) && r.w > 0 && r.h > 0)
                out.push_back(r);
        }
    }
    return out;
}

bool Overlaps(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    engine::ScreenRect i = engine::Intersect(a, b);
    return i.w > 0 && i.h > 0;
}

}  // namespace

void TipView::Deserialize(engine::PropReader& r) { r.Read("text", text); }

void TipView::Init(const std::string& msg, float start) {
    _animator = node()->GetComponent<engine::Animator>();
    if (text) {
        text->text = msg;
        text->node()->SetActive(false);
    }
    _startTime = start;
    // How far the tip's own animation moves it up and down.
    if (_animator)
        for (const auto& state : _animator->states())
            for (const auto& track : state.tracks)
                if (track.path.empty() && track.property == engine::Animator::Property::LocalPosition)
                    for (const auto& key : track.keys)
                        if (key.n > 1) {
                            // Both limits start at 0, so the unanimated height stays in the range:
                            // keys at 10 and 60 give 0 to 60.
                            _riseMin = std::min(_riseMin, key.v[1]);
                            _riseMax = std::max(_riseMax, key.v[1]);
                        }
}

float TipView::SweepAt(float anchoredY, engine::ScreenRect& out) const {
    auto* rt = node()->GetComponent<engine::RectTransform>();
    engine::UiFrame self, parent;
    if (!rt || !node()->parent() || !engine::GetUiFrame(node(), self) || !engine::GetUiFrame(node()->parent(), parent))
        return 0;
    // Canvas units to pixels along y (screen y grows downwards).
    const float k = parent.pixelScale().y;
    const float now = rt->anchoredPosition.y + node()->localPosition().y;
    // now includes the animation's present offset, which cancels the same offset in self.rect and
    // keeps the band steady during the rise. With anchoredY 100, now 120, _riseMax 50 and k 2, the
    // top lies (100 + 50 - 120) * 2 = 60 pixels above the current one.
    const float top = self.rect.y - (anchoredY + _riseMax - now) * k;
    const float bottom = self.rect.y + self.rect.h - (anchoredY + _riseMin - now) * k;
    out = {self.rect.x, top, self.rect.w, bottom - top};
    return k;
}

engine::ScreenRect TipView::SweepRect() const {
    engine::ScreenRect r{0, 0, 0, 0};
    if (auto* rt = node()->GetComponent<engine::RectTransform>()) SweepAt(rt->anchoredPosition.y, r);
    return r;
}

bool TipView::Place() {
    auto* rt = node()->GetComponent<engine::RectTransform>();
    if (!rt) return true;
    if (!_placed) {
        _placed = true;
        _homeY = rt->anchoredPosition.y;
    }
    const std::vector<engine::ScreenRect> controls = PopupControls();
    engine::ScreenRect here;
    const float k = SweepAt(rt->anchoredPosition.y, here);
    auto free = [&](const engine::ScreenRect& r) {
        return std::none_of(controls.begin(), controls.end(),
                            [&](const engine::ScreenRect& c) { return Overlaps(r, c); });
    };
    // k is 0 when SweepAt could not measure and left here unset, so it is tested first. A tip that
    // is already free stays put, even away from _homeY.
    if (k <= 0 || free(here)) return true;
    engine::ScreenRect screen;
    engine::Canvas* canvas = engine::CanvasOf(node());
    if (!canvas || !engine::GetUiScreenRect(canvas->node(), screen)) return true;
    // Nearest the layout's place first, up before down, in steps of a few canvas units.
    const float step = 8;
    // Enough steps to cross the whole screen: 720 pixels at k 1.5 give 720 / 12 + 1 = 61. The
    // offsets tried are 0, 8, -8, 16, -16 and so on.
    const int most = static_cast<int>(screen.h / (step * k)) + 1;
    for (int i = 0; i <= most; ++i)
        for (float sign : {1.0f, -1.0f}) {
            const float y = _homeY + sign * static_cast<float>(i) * step;
            engine::ScreenRect r;
            SweepAt(y, r);
            if (r.y < screen.y || r.y + r.h > screen.y + screen.h || !free(r)) continue;
            rt->anchoredPosition.y = y;
            return true;
        }
    return false;
}

void TipView::Update() {
    const float dt = engine::Time::deltaTime();
    _timer += dt;
    if (_timer <= _startTime) return;
    const bool shown = text && text->node()->activeSelf();
    // Place is called before shown is tested, so a visible tip still moves away from a popup that
    // opens over it.
    if (!Place() && !shown) {
        // No free band yet: the tip waits for one, wholly hidden (a shown one stays put).
        for (size_t i = 0; i < node()->childCount(); ++i) node()->GetChild(i)->SetActive(false);
        _waiting = true;
        // Takes this frame back off the clock, so that waiting does not use up the second on
        // screen.
        _timer -= dt;
        return;
    }
    if (_waiting) {
        _waiting = false;
        for (size_t i = 0; i < node()->childCount(); ++i)
            if (node()->GetChild(i) != (text ? text->node() : nullptr)) node()->GetChild(i)->SetActive(true);
    }
    if (text && !shown) {
        text->node()->SetActive(true);
        if (_animator) _animator->SetEnabled(true);
    }
    if (_timer > _startTime + 1.0f) engine::Destroy(node());
}

}  // namespace game
