/*
 * Edits one line of UTF-8 text from the frame's key presses and mirrors it into a label and a
 * placeholder. Text enters through Set (replace) or Insert (at the caret); both run it through
 * Clean and cut it to characterLimit. _caret is a byte offset that must stay on a character
 * boundary, so every move goes through the boundary helpers or to an end of the text. Activating
 * takes the router's focus and starts text input, and deactivating undoes both before onEndEdit
 * runs. Update handles keys only while focused.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerRouter.h"

namespace engine {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CountChars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Steps back over continuation bytes to the lead byte: in "aé" (3 bytes) offset 3 becomes 1. Stays
// at 0 at the start.
size_t PrevBoundary(const std::string& s, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(s[at]))) --at;
    return at;
}

size_t NextBoundary(const std::string& s, size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && IsContinuation(static_cast<unsigned char>(s[at]))) ++at;
    return at;
}

// Whole, valid characters only; line breaks and other control characters dropped.
std::string Clean(const std::string& in) {
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // The lead byte's high bits give the length: 0 is one byte, 110 two, 1110 three, 11110
        // four. Anything else gives 0 and is rejected.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= in.size();
        for (int k = 1; ok && k < len; ++k) ok = IsContinuation(static_cast<unsigned char>(in[i + k]));
        if (!ok) {
            // Skips a single byte, so scanning picks up again at the next good lead byte; a
            // character cut off at the end is dropped.
            ++i;
            continue;
        }
        if (!(len == 1 && (c < 0x20 || c == 0x7F))) out.append(in, i, len);
        i += len;
    }
    return out;
}

}  // namespace

void InputField::Set(const std::string& t, bool notify) {
    std::string clean = Clean(t);
    if (characterLimit > 0 && CountChars(clean) > static_cast<size_t>(characterLimit)) {
        size_t at = 0;
        // Cuts after whole characters, since resizing to characterLimit bytes could split one.
        for (int n = 0; n < characterLimit; ++n) at = NextBoundary(clean, at);
        clean.resize(at);
    }
    _caret = clean.size();
    // The caret has already moved to the end, even when the text is unchanged; only the display
    // update and the event are skipped.
    if (clean == _text) return;
    _text = std::move(clean);
    SyncDisplay();
    if (notify) onValueChanged.Invoke(_text);
}

bool InputField::Insert(const std::string& utf8) {
    std::string add = Clean(utf8);
    if (characterLimit > 0) {
        size_t have = CountChars(_text);
        // The comparison comes first because the subtraction is unsigned and would wrap if the
        // text already exceeds the limit. With limit 10 and 8 characters present, a paste of 5
        // keeps its first 2.
        size_t room = have >= static_cast<size_t>(characterLimit) ? 0 : characterLimit - have;
        size_t at = 0;
        for (size_t n = 0; n < room && at < add.size(); ++n) at = NextBoundary(add, at);
        add.resize(at);
    }
    if (add.empty()) return false;
    _text.insert(_caret, add);
    _caret += add.size();
    return true;
}

void InputField::ActivateInputField() {
    if (_focused || !IsInteractable()) return;
    _focused = true;
    _caret = _text.size();
    _focusTime = Time::time();
    if (Engine* e = Engine::Current()) {
        PointerRouter::Of(*e)->SetFocus(this);
        if (Input* in = e->Get<Input>()) in->StartTextInput();
    }
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before any outside call, so a nested call returns at once and onEndEdit runs once
    // per edit session.
    _focused = false;
    if (Engine* e = Engine::Current()) {
        // Gives up focus only if this field still holds it, leaving another holder alone.
        if (auto* router = e->Get<PointerRouter>(); router && router->focus() == this) router->SetFocus(nullptr);
        if (Input* in = e->Get<Input>()) in->StopTextInput();
    }
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) ActivateInputField();
}

void InputField::Update() {
    if (!_focused) return;
    Input* in = Input::Current();
    if (!in) return;
    bool changed = false;
    for (const KeyPress& k : in->keyPresses()) {
        if (!_focused) break;
        // Key 0 marks an entry that carries typed text instead of a key.
        if (k.key == 0) {
            changed |= Insert(k.text);
            continue;
        }
        switch (k.key) {
            case Key::Backspace:
                if (_caret > 0) {
                    size_t from = PrevBoundary(_text, _caret);
                    _text.erase(from, _caret - from);
                    _caret = from;
                    changed = true;
                }
                break;
            case Key::Delete:
                if (_caret < _text.size()) {
                    _text.erase(_caret, NextBoundary(_text, _caret) - _caret);
                    changed = true;
                }
                break;
            case Key::Left:
                _caret = PrevBoundary(_text, _caret);
                break;
            case Key::Right:
                _caret = NextBoundary(_text, _caret);
                break;
            case Key::Home:
                _caret = 0;
                break;
            case Key::End:
                _caret = _text.size();
                break;
            case Key::Return:
            case Key::KeypadEnter:
            case Key::Escape:
                // Reports pending edits before editing ends, so onValueChanged comes ahead of
                // onEndEdit. Resetting the flag prevents a second report after the loop.
                if (changed) {
                    SyncDisplay();
                    onValueChanged.Invoke(_text);
                    changed = false;
                }
                DeactivateInputField();
                break;
            case Key::V:
                if (k.ctrl) changed |= Insert(Input::GetClipboardText());
                break;
            default:
                break;
        }
        _focusTime = Time::time();  // the caret stays lit while typing
    }
    // Several edits in one frame are reported as one change.
    if (changed) {
        SyncDisplay();
        onValueChanged.Invoke(_text);
    }
}

void InputField::SyncDisplay() {
    if (Label* l = textComponent.get()) l->text = _text;
    if (Node* p = placeholder.get()) p->SetActive(_text.empty());
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Repeated every frame, so a label or placeholder linked after the text was set, or altered
    // elsewhere, catches up.
    SyncDisplay();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Ends editing, with onEndEdit, if the field was focused; otherwise does nothing.
    DeactivateInputField();
}

void InputField::DrawUiAfterChildren(Renderer& r, const UiFrame&) {
    if (!_focused) return;
    Label* l = textComponent.get();
    if (!l || !l->isActiveAndEnabled()) return;
    // Blinks: on for 0.5 s, off for 0.5 s.
    double t = Time::time() - _focusTime;
    // With _focusTime 10, the caret shows at 12.3 (remainder 0.3) and is hidden at 12.7.
    if (std::fmod(t, 1.0) >= 0.5) return;
    UiFrame lf;
    // The caret is placed within the label's rect, not the field's, so the label's own frame is
    // needed.
    if (!GetUiFrame(l->node(), lf)) return;
    float h = 0;
    Vec2 p = l->CaretPoint(r, lf, _caret, h);
    r.DrawRect({p.x, p.y, std::max(1.0f, caretWidth * lf.pixelScale().x), h}, caretColor);
}

void InputField::Deserialize(PropReader& p) {
    Selectable::Deserialize(p);
    p.Read("characterLimit", characterLimit);
    std::string t;
    // Read after characterLimit so that the limit applies to the initial text, which raises no
    // event.
    if (p.Read("text", t)) SetTextWithoutNotify(t);
    p.Read("textComponent", textComponent);
    p.Read("placeholder", placeholder);
    p.Read("caretColor", caretColor);
    p.Read("caretWidth", caretWidth);
}

}  // namespace engine
