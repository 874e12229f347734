#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

// An on/off switch. A click flips it; in a group that does not allow switching off, clicking
// the toggle that is on keeps it on. Switching one toggle of a group on switches the others
// off (each reports false first, then the new one reports true). onValueChanged runs only
// when the value really changes. The graphic shows while the toggle is on.
// Prefab properties: the Selectable ones, isOn, graphic ("@path": its Graphic is enabled
// while on, or the node is shown while on when it has none), group ("@path" to a ToggleGroup),
// "onValueChanged": [{"target": "@Node", "method": "OnX"}] (sends "true" / "false" unless an
// "arg" is given).
class Toggle : public Selectable {
    ENGINE_COMPONENT(Toggle)
public:
    ToggleEvent onValueChanged;
    Ref<Node> graphic;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    ToggleGroup* group() const { return _group.get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(const PointerEvent& e) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Deserialize(PropReader& p) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ApplyGraphic();
    bool _isOn = false;
    Ref<ToggleGroup> _group;
    std::vector<ActionBinding> _bindings;
};

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
// Prefab properties: allowSwitchOff (default false).
class ToggleGroup : public Component {
    ENGINE_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Switches every other toggle off.
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // One toggle on unless switching off is allowed; never more than one.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }
    void Deserialize(PropReader& p) override;

private:
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine
