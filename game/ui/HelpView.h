#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/UiBasePop.h"

namespace game {

// The help pages. A click anywhere closes it, except on the arrows, which turn the pages.
// Prefab properties: pages (node refs, one shown at a time), prev, next (the arrows' nodes,
// hidden at the first and the last page), dots (page markers, each shown lit on its page).
class HelpView : public UiBasePop {
    ENGINE_COMPONENT(HelpView)
public:
    std::vector<engine::Ref<engine::Node>> pages;
    std::vector<engine::Ref<engine::Node>> dots;
    engine::Ref<engine::Node> prev;
    engine::Ref<engine::Node> next;

    void OnInit() override;
    void OnNext();
    void OnPrev();
    int page() const { return _page; }

    bool TakesPointer() const override { return true; }
    void OnPointerClick(const engine::PointerEvent& e) override;
    bool OnMessage(const std::string& method, const std::string& arg) override;
    void Deserialize(engine::PropReader& r) override;

private:
    void ShowPage(int i);
    int _page = 0;
};

}  // namespace game
