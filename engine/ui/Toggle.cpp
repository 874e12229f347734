/*
 * Switches toggles on and off and keeps those of a group exclusive. A toggle is registered with
 * its group while enabled; Set checks the group before going off and has it switch the others off
 * when going on. The group writes the other toggles' state directly, not through Set, which could
 * refuse the change.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"

namespace engine {

// An inactive toggle is not registered here; OnEnable does that later. One that joins while on
// switches off the others already on.
void Toggle::SetGroup(ToggleGroup* g) {
    if (_group.get() == g) return;
    if (auto* old = _group.get()) old->UnregisterToggle(this);
    _group = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (_isOn) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (_isOn == on) return;
    ToggleGroup* g = _group.get();
    bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // The last toggle on in a strict group stays on.
    if (!on && grouped && !g->allowSwitchOff) {
        bool othersOn = false;
        for (Toggle* t : g->ActiveToggles())
            if (t != this) othersOn = true;
        if (!othersOn) return;
    }
    // State and graphic change before anyone is told, so listeners of the toggles being switched
    // off already see this one on.
    _isOn = on;
    ApplyGraphic();
    if (on && grouped) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::ApplyGraphic() {
    Node* n = graphic.get();
    if (!n) return;
    // The toggle's own node is left alone, since deactivating it would take the toggle along.
    if (auto* gr = n->GetComponent<Graphic>(); gr && n != node())
        gr->SetEnabled(_isOn);
    else if (n != node())
        n->SetActive(_isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::Awake() {
    Selectable::Awake();
    ApplyGraphic();
}

void Toggle::OnEnable() {
    if (auto* g = _group.get()) g->RegisterToggle(this);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (auto* g = _group.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (auto* g = _group.get()) g->UnregisterToggle(this);
}

void Toggle::Deserialize(PropReader& p) {
    Selectable::Deserialize(p);
    p.Read("isOn", _isOn);
    p.Read("graphic", graphic);
    p.Read("group", _group);
    if (ReadActionBindings(p, "onValueChanged", _bindings))
        for (size_t i = 0; i < _bindings.size(); ++i)
            onValueChanged.AddPersistentListener(
                [this, i](bool v) { SendBinding(_bindings[i], v ? "true" : "false", "Toggle onValueChanged"); });
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : _toggles)
        if (r.get() == t) return;
    _toggles.emplace_back(t);
}

// OnDisable and OnDestroy both call this, so removing a toggle twice must be harmless. Empty refs
// are dropped in the same pass.
void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(_toggles, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Loops over a copy because a listener may disable or regroup toggles, which edits _toggles.
    auto list = _toggles;
    for (auto& r : list)
        if (Toggle* t = r.get(); t && t != on && t->isOn()) {
            // Bypass the "last one stays on" rule: `on` is on now.
            t->_isOn = false;
            t->ApplyGraphic();
            if (notify) t->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : _toggles)
        if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
    return out;
}

// Bypasses Set and its last-one rule, so a group can end with none on even when allowSwitchOff is
// false.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    auto list = _toggles;
    for (auto& r : list)
        if (Toggle* t = r.get(); t && t->isOn()) {
            t->_isOn = false;
            t->ApplyGraphic();
            if (notify) t->onValueChanged.Invoke(false);
        }
}

void ToggleGroup::EnsureValidState() {
    // Loading sets isOn without consulting the group, so none or several may be on. With none, the
    // first live toggle in the list goes on; with B and C on, in that order, B stays and C goes
    // off.
    auto on = ActiveToggles();
    if (on.empty() && !allowSwitchOff) {
        for (auto& r : _toggles)
            if (Toggle* t = r.get()) {
                t->SetIsOn(true);
                break;
            }
    } else if (on.size() > 1) {
        NotifyToggleOn(on.front());
    }
}

void ToggleGroup::Deserialize(PropReader& p) { p.Read("allowSwitchOff", allowSwitchOff); }

}  // namespace engine
