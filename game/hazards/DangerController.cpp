/*
 * Swaps the running hazards for the ones a target names and ticks them. Set closes the old hazards
 * before it makes new ones, so an old Close can't undo what a new hazard has switched on. The tips
 * on screen are then matched to the new hazards by position.
 */
#include "game/hazards/DangerController.h"

#include "engine/core/Log.h"
#include "game/config/JsonDataMgr.h"
#include "game/hazards/HazardStats.h"
#include "game/play/GameMgr.h"
#include "game/ui/DangerTip.h"
#include "game/ui/MainView.h"

namespace game {

DangerController::DangerController() { HazardStats::Reset(); }

void DangerController::Set(const OrderedMap<std::string, std::string>& datum) {
    std::vector<DangerTip*> oldSlots;
    // The tip pointers live in the hazards, so they are saved before the list is cleared.
    for (auto& d : _dangers) oldSlots.push_back(d->dangerTip);
    for (auto& d : _dangers) d->Close();
    _dangers.clear();
    for (auto& [key, number] : datum) {
        auto rec = JsonDataMgr::GetDataById<DangerData>(number);
        if (!rec) {
            engine::Log::Error("No hazard record {}", number);
            continue;
        }
        auto shared = std::shared_ptr<const DangerData>(std::move(rec));
        if (auto h = MakeDanger(shared)) _dangers.push_back(std::move(h));
    }
    MainView* view = GameMgr::Instance ? GameMgr::Instance->mainView.get() : nullptr;
    if (!view) return;
    const size_t n = _dangers.size(), m = oldSlots.size();
    auto place = [&](size_t i) {
        DangerBase& h = *_dangers[i];
        if (i < m && oldSlots[i])
            view->SetShow(oldSlots[i], h);
        else
            h.dangerTip = view->SetDanger(*h.data);
    };
    // With 3 old tips and 1 new hazard, slot 0 is reused and slots 1 and 2 are hidden.
    if (n < m) {
        for (size_t i = 0; i < m; ++i) {
            if (i < n)
                place(i);
            else if (oldSlots[i])
                oldSlots[i]->Hide();
        }
    } else {
        for (size_t i = 0; i < n; ++i) place(i);
    }
}

void DangerController::Loop(float t) {
    for (size_t i = 0; i < _dangers.size(); ++i) _dangers[i]->Loop(t);
}

}  // namespace game
