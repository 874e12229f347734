/*
 * Shows one help page at a time; opening and both arrows go through ShowPage, which keeps pages,
 * dots and arrows in step.
 */
#include "game/ui/HelpView.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"

namespace game {

void HelpView::Deserialize(engine::PropReader& r) {
    r.Read("pages", pages);
    r.Read("dots", dots);
    r.Read("prev", prev);
    r.Read("next", next);
}

void HelpView::OnInit() { ShowPage(0); }

void HelpView::ShowPage(int i) {
    int n = static_cast<int>(pages.size());
    // An empty list needs its own case, as clamp is undefined when the upper bound, here -1, is
    // below the lower. With 3 pages, asking for page 3 stays on page 2.
    _page = n == 0 ? 0 : std::clamp(i, 0, n - 1);
    for (int k = 0; k < n; ++k)
        if (engine::Node* p = pages[k].get()) p->SetActive(k == _page);
    // A dot's first child is its lit face.
    for (int k = 0; k < static_cast<int>(dots.size()); ++k)
        if (engine::Node* d = dots[k].get(); d && d->childCount() > 0) d->GetChild(0)->SetActive(k == _page);
    if (prev) prev->SetActive(_page > 0);
    // Without pages this tests 0 < -1, so both arrows are hidden.
    if (next) next->SetActive(_page < n - 1);
}

void HelpView::OnNext() { ShowPage(_page + 1); }
void HelpView::OnPrev() { ShowPage(_page - 1); }

void HelpView::OnPointerClick(const engine::PointerEvent&) { Close(); }

bool HelpView::OnMessage(const std::string& method, const std::string&) {
    if (method == "OnNext")
        OnNext();
    else if (method == "OnPrev")
        OnPrev();
    else
        return false;
    return true;
}

}  // namespace game
