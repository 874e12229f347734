/*
 * Fills in the anchor and size values that place a node in its parent, and asks the layout code
 * for the resulting screen rect.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/PropReader.h"
#include "engine/ui/UiLayout.h"

namespace engine {

// The pivot is left as it is.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

ScreenRect RectTransform::GetScreenRect() const {
    ScreenRect r;
    GetUiScreenRect(node(), r);
    return r;
}

void RectTransform::Deserialize(PropReader& p) {
    p.Read("anchorMin", anchorMin);
    p.Read("anchorMax", anchorMax);
    p.Read("pivot", pivot);
    p.Read("anchoredPosition", anchoredPosition);
    // Stretched anchors usually mean "fill": no size beyond the anchors unless given.
    if (!p.Read("sizeDelta", sizeDelta) && (anchorMin.x != anchorMax.x || anchorMin.y != anchorMax.y)) {
        // Anchors (0, 0.5) to (1, 0.5) set the width to 0 and keep the default height of 100.
        if (anchorMin.x != anchorMax.x) sizeDelta.x = 0;
        if (anchorMin.y != anchorMax.y) sizeDelta.y = 0;
    }
}

}  // namespace engine
