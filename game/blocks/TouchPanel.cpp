/*
 * Turns pointer and keyboard input into orders for the current block, by writing its fields or
 * calling its turn and move methods. A press stores the start point, the first drag after it picks
 * a gesture, and that gesture holds until the release clears it. Gestures change through
 * SetAction, which also resets the block's motion. The keyboard and the fast-drop button act on
 * the block directly and leave the gesture alone.
 */
#include "game/blocks/TouchPanel.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerRouter.h"
#include "game/blocks/CubeController.h"
#include "game/config/DataMgr.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"

namespace game {

TouchPanel* TouchPanel::Instance = nullptr;

TouchPanel::~TouchPanel() {
    // A newer panel may have registered itself in Awake by now; the check keeps its registration.
    if (Instance == this) Instance = nullptr;
}

void TouchPanel::Awake() { Instance = this; }

// Each change of gesture leaves the block at dirX 0 and speed 1. FastDrop must therefore set speed
// 3 after this call, and a release ends the fast drop just by passing None.
void TouchPanel::SetAction(Gesture action) {
    actionType = action;
    if (CubeController* c = cube.get()) {
        c->dirX = 0;
        c->speed = 1;
    }
}

// The strict bounds make two 60-degree cones around the vertical; anything else, a zero
// displacement included, is Move. A drag from (100, 300) to (110, 240) on screen gives v = (10,
// 60), about 80.5 degrees, so Turn.
Gesture TouchPanel::DecideGesture(engine::Vec2 v) {
    // Screen y grows downwards; an upward swipe has a positive angle in world terms.
    float a = std::atan2(v.y, v.x) * 57.29578f;
    if (a > 60 && a < 120) return Gesture::Turn;
    if (a > -120 && a < -60) return Gesture::FastDrop;
    return Gesture::Move;
}

namespace {
engine::Camera* MainCamera() {
    if (GameMgr::Instance && GameMgr::Instance->_main) return GameMgr::Instance->_main;
    return engine::Camera::main();
}
// Screen positions arrive with y down; gestures think with y up.
engine::Vec2 UpPositive(engine::Vec2 screen) { return {screen.x, -screen.y}; }
}  // namespace

void TouchPanel::OnPointerDown(const engine::PointerEvent& e) {
    _oldPos = UpPositive(e.position);
    if (CubeController* c = cube.get())
        if (engine::Camera* cam = MainCamera())
            c->oldMovePosX = cam->ScreenToWorldPoint({e.position.x, e.position.y, 20}).x;
    _isKeep = true;
}

void TouchPanel::OnDrag(const engine::PointerEvent& e) {
    if (!_isKeep) return;
    CubeController* c = cube.get();
    engine::Vec2 now = UpPositive(e.position);
    engine::Vec2 v = now - _oldPos;
    if (actionType == Gesture::Move) {
        if (c) c->TouchMove({e.position.x, e.position.y, 0});
        return;
    }
    // Turn and FastDrop took effect when they were chosen, so later drags of the same press do
    // nothing and one swipe turns the block once.
    if (actionType != Gesture::None) return;
    switch (DecideGesture(v)) {
        case Gesture::Turn:
            SetAction(Gesture::Turn);
            if (c) c->SetRot();
            break;
        case Gesture::FastDrop:
            SetAction(Gesture::FastDrop);
            if (c) c->speed = 3;
            break;
        default:
            SetAction(Gesture::Move);
            if (c) c->TouchMove({e.position.x, e.position.y, 0});
            break;
    }
}

void TouchPanel::OnPointerUp(const engine::PointerEvent&) {
    _oldPos = {0, 0};
    SetAction(Gesture::None);
    _isKeep = false;
}

void TouchPanel::Update() { Test(); }

void TouchPanel::Test() {
    using engine::Input;
    // Typing a gift code is not steering: a focused text field takes the keys.
    if (engine::Engine* e = engine::Engine::Current())
        if (auto* router = e->Get<engine::PointerRouter>(); router && router->focusThisFrame()) return;
    if (devKeys && Input::GetKeyDown(engine::Key::Alpha1)) {
        auto& p = DataMgr::GameData->player;
        p.size *= 2;
        p.scale *= 2;
    }
    CubeController* c = cube.get();
    if (Input::GetKeyDown(engine::Key::W) || Input::GetKeyDown(engine::Key::Up)) {
        if (c) c->SetRot();
        return;
    }
    if (Input::GetKeyDown(engine::Key::S) || Input::GetKeyDown(engine::Key::Down)) {
        if (c) c->speed = 3;
    } else if (Input::GetKeyUp(engine::Key::S) || Input::GetKeyUp(engine::Key::Down)) {
        if (c) c->speed = 1;
    }
}

// Writes the same speed field as the swipe and the keys, so the last writer decides the speed.
void ButtonDown::OnPointerDown(const engine::PointerEvent&) {
    if (TouchPanel::Instance)
        if (CubeController* c = TouchPanel::Instance->cube.get()) c->speed = 3;
}

void ButtonDown::OnPointerUp(const engine::PointerEvent&) {
    if (TouchPanel::Instance)
        if (CubeController* c = TouchPanel::Instance->cube.get()) c->speed = 1;
}

}  // namespace game
