/*
 * Counts an advert down and reports how it ended. Update adds frame time until the duration is
 * reached and the close button ends it early; both go through Finish, which sends the message and
 * destroys the node. OnDestroy covers a view removed any other way.
 */
#include "game/host/AdView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace game {

void AdView::Deserialize(engine::PropReader& r) {
    r.Read("duration", duration);
    r.Read("countdown", countdown);
    r.Read("close", close);
}

void AdView::Awake() {
    engine::Ref<AdView> self(this);
    if (close)
        close->onClick.AddListener([self] {
            if (AdView* v = self.get()) v->Finish("-1");
        });
    ShowCountdown();
}

void AdView::ShowCountdown() {
    if (!countdown) return;
    // Rounds up: with duration 5 and 4.2 seconds gone the label shows 1, and 0 appears once the
    // time is up.
    int left = static_cast<int>(std::ceil(std::max(0.0f, duration - time)));
    countdown->text = std::to_string(left);
}

void AdView::Update() {
    if (_answered) return;
    time += engine::Time::deltaTime();
    ShowCountdown();
    if (time >= duration) Finish(std::to_string(slot) + "_ok");
}

void AdView::Finish(const std::string& answer) {
    if (_answered) return;
    // Set before Destroy, so that OnDestroy finds the request answered and sends no second
    // message.
    _answered = true;
    engine::Log::Debug("host: advert answers {}", answer);
    engine::SendMessage("AndroidCall", "Callback", answer);
    engine::Destroy(node());
}

void AdView::OnDestroy() {
    // Gone without an answer (a scene change): the request must not stay open for ever.
    if (!_answered) {
        _answered = true;
        engine::SendMessage("AndroidCall", "Callback", "-1");
    }
}

}  // namespace game
