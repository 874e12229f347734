#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Label;

// A one-line text box (UTF-8). A click focuses it: typing (SDL text input) inserts at the
// caret, Backspace / Delete remove one whole character, Left / Right / Home / End move the
// caret, Ctrl+V (Cmd+V) pastes the clipboard, Return or Escape ends the editing, and so does
// a press anywhere else. Line breaks and control characters are dropped; characterLimit counts
// characters (0: none). onValueChanged runs on every change, onEndEdit when editing ends.
// The text shows in textComponent; placeholder shows while the text is empty.
// Prefab properties: the Selectable ones, text, characterLimit, textComponent ("@path" to a
// Label), placeholder ("@path"), caretColor, caretWidth (canvas units).
class InputField : public Selectable, public UiDrawable {
    ENGINE_COMPONENT(InputField)
public:
    TextEvent onValueChanged;
    TextEvent onEndEdit;
    Ref<Label> textComponent;
    Ref<Node> placeholder;
    int characterLimit = 0;
    Color caretColor{0.1f, 0.1f, 0.1f, 1};
    float caretWidth = 3;

    const std::string& text() const { return _text; }
    void SetText(const std::string& t) { Set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
    // Byte offset of the caret (always at a character boundary).
    size_t caretPosition() const { return _caret; }

    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(const PointerEvent& e) override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void DrawUi(Renderer&, const UiFrame&) override {}
    void DrawUiAfterChildren(Renderer& r, const UiFrame& f) override;
    void Deserialize(PropReader& p) override;

private:
    void Set(const std::string& t, bool notify);
    // Inserts at the caret, clean and within the limit; true when something went in.
    bool Insert(const std::string& utf8);
    void SyncDisplay();
    std::string _text;
    size_t _caret = 0;
    bool _focused = false;
    double _focusTime = 0;
};

}  // namespace engine
