/*
 * Fills one tip slot with a sprite and a translated text, and plays its enter and exit animations.
 */
#include "game/ui/DangerTip.h"

#include "engine/core/PropReader.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"

namespace game {

void DangerTip::Deserialize(engine::PropReader& r) {
    r.Read("image", image);
    r.Read("text", text);
}

DangerTip* DangerTip::Show(const std::string& str, const std::string& sprite) {
    key = str;
    isShow = true;
    if (image) image->SetSprite(sprite);
    if (text) text->text = Loc::Get(key);
    engine::Animator::PlayOn(node(), "enter");
    return this;
}

void DangerTip::ReShow() {
    // Hide leaves the key in place, so hidden slots are translated again too; only a slot without
    // a key is skipped.
    if (key.empty()) return;
    if (text) text->text = Loc::Get(key);
}

void DangerTip::Hide() {
    isShow = false;
    engine::Animator::PlayOn(node(), "exit");
}

}  // namespace game
