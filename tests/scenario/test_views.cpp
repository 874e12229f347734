// The view framework inside the play scene: tip queue, buttons, popup close control, adapter.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/res/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiLayout.h"
#include "game/rewards/RewardView.h"
#include "game/ui/DeadView.h"
#include "game/ui/HelpView.h"
#include "game/ui/MainView.h"
#include "game/ui/MessageBox.h"
#include "game/ui/MyButton.h"
#include "game/ui/ResultView.h"
#include "game/ui/Settings2View.h"
#include "game/ui/SettingsView.h"
#include "game/ui/SosView.h"
#include "game/ui/TargetView.h"
#include "game/ui/TipView.h"
#include "game/ui/UiBasePop.h"
#include "game/ui/UiMgr.h"
#include "tests/scenario/PlayfieldSupport.h"

using namespace game;
using playfield::Field;

namespace {

// Texts of the tips on screen, oldest first.
std::vector<std::string> TipsShown() {
    std::vector<std::string> out;
    engine::Node* ui = UiMgr::Instance->node();
    // Looks only at direct children of the UI node and takes them in child order, which gives the
    // oldest-first result. Tips already being destroyed are left out.
    for (size_t i = 0; i < ui->childCount(); ++i)
        if (auto* tip = ui->GetChild(i)->GetComponent<TipView>(); tip && !ui->GetChild(i)->isDestroying())
            out.push_back(tip->text->text);
    return out;
}

TEST(TipQueue, BurstIsReleasedOneTipPerHalfSecondEachShownForASecond) {
    Field f;
    auto& queue = UiMgr::Instance->Tips;
    ASSERT_TRUE(queue.empty());
    queue = {"a", "b", "c"};
    using V = std::vector<std::string>;
    // A tip is released once more than 0.5 s has gathered: on frame 33 of 1/64 s, not 32.
    struct Row {
        int frame;
        V shown;
    };
    // The frames count from the start of the test. 32/64 is exactly 0.5 and releases nothing;
    // 33/64 does. Gathering then starts again, so b follows on 66 and c on 99. Tip a is still up
    // on 93, 60 frames after its release, and gone by 99.
    const Row rows[] = {{32, {}},         {33, {"a"}},      {65, {"a"}},  {66, {"a", "b"}},
                        {93, {"a", "b"}}, {99, {"b", "c"}}, {140, {"c"}}, {170, {}}};
    int frame = 0;
    for (const Row& r : rows) {
        // The rows hold absolute frame numbers, so only the difference from the previous row is
        // stepped.
        f.Step(r.frame - frame);
        frame = r.frame;
        EXPECT_EQ(TipsShown(), r.shown) << "frame " << frame;
        if (frame == 33) {
            // A tip leaves the queue in the frame it is released, not when it fades.
            EXPECT_EQ(queue, (V{"b", "c"}));
        }
    }
    EXPECT_TRUE(queue.empty());
}

// Rects of the controls of the open popups.
std::vector<engine::ScreenRect> PopupControls() {
    std::vector<engine::ScreenRect> out;
    // Covers all open popups and not just the top one, so a tip over a question must also keep
    // clear of the menu beneath it.
    for (UiBasePop* pop : UiBasePop::OpenPops()) {
        std::vector<engine::Selectable*> controls;
        pop->node()->GetComponentsInChildren<engine::Selectable>(controls, false);
        for (auto* c : controls)
            if (engine::ScreenRect r; c->isActiveAndEnabled() && engine::GetUiScreenRect(c->node(), r))
                out.push_back(r);
    }
    return out;
}

// A tip shown over a popup covers none of its controls (a reward tip over the menu's Resume),
// and still shows while the popup stays open.
TEST(TipQueue, TipsOverAPopupLeaveItsControlsFree) {
    struct Case {
        const char* what;
        // A function and not a ready view, because the popup can only be built once the Field of
        // its own case exists.
        std::function<void()> open;
    } cases[] = {
        {"menu", [] { UiMgr::BuildView<Settings2View>(); }},
        {"settings", [] { UiMgr::BuildView<SettingsView>(); }},
        {"give-up question over the menu",
         [] {
             UiMgr::BuildView<Settings2View>();
             UiMgr::BuildView<MessageBox>()->Init("是否放弃本轮游戏？", nullptr, nullptr);
         }},
        {"SOS", [] { UiMgr::BuildView<SosView>(); }},
        {"target", [] { UiMgr::BuildView<TargetView>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        c.open();
        f.Step(30);  // the popup's opening animation is over
        UiMgr::Instance->Tips = {"Blocks +11", "Gold +500"};
        int shownFrames = 0;
        for (int frame = 0; frame < 200; ++frame) {
            f.Step();
            // Measured again on each frame, so a control that moves, appears or is disabled is
            // compared as it stands then.
            const std::vector<engine::ScreenRect> controls = PopupControls();
            // With no controls the overlap loop would have nothing to check and the case would
            // pass emptily.
            ASSERT_FALSE(controls.empty());
            engine::Node* ui = UiMgr::Instance->node();
            for (size_t i = 0; i < ui->childCount(); ++i) {
                auto* tip = ui->GetChild(i)->GetComponent<TipView>();
                if (!tip || !tip->text->node()->activeInHierarchy()) continue;
                ++shownFrames;
                engine::ScreenRect r;
                ASSERT_TRUE(engine::GetUiScreenRect(tip->node(), r));
                for (const auto& b : controls) {
                    const engine::ScreenRect cut = engine::Intersect(r, b);
                    // Both sides must be positive for a real overlap: a tip that only touches a
                    // control's edge gives a cut of zero width or height and is allowed.
                    EXPECT_FALSE(cut.w > 0 && cut.h > 0) << tip->text->text << " covers a control, frame " << frame;
                }
            }
        }
        // Counted per tip and frame. A tip lives about 64 frames, so one alone could not pass 100,
        // while two give about 128.
        EXPECT_GT(shownFrames, 100) << "both tips were shown";
    }
}

TEST(Buttons, SetEnableRebindsOnlyOnAChangeOfLook) {
    Field f;
    engine::Node* n = f.f.engine().CreateNode("Button", UiMgr::Instance->node());
    auto* image = n->AddComponent<engine::Image>();
    auto* button = n->AddComponent<MyButton>();
    std::string clicks;
    button->onClick.AddPersistentListener([&] { clicks += "L"; });  // bound by the layout
    const engine::Color white{1, 1, 1, 1}, grey{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
    struct Row {
        bool enable;
        char action;
        const char* clicked;
        engine::Color look;
    };
    // The rows run on one button and build on each other. The second drops the layout's listener
    // along with the change of look, so L is missing from its result and from those after it.
    const Row rows[] = {
        {true, 'a', "L", white},  // already enabled: nothing bound, the layout's listener stays
        {false, 'a', "a", grey},  // a disabled button still clicks
        {false, 'b', "a", grey},  // already disabled: a stays bound
        {true, 'c', "c", white},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        // The letter is copied into the listener, which can fire in a later row: the third row's
        // click still appends the a bound in the second.
        button->SetEnable(r.enable, [&clicks, c = r.action] { clicks += c; });
        // Cleared after binding, so only what the click itself adds is compared.
        clicks.clear();
        button->Click();
        EXPECT_EQ(clicks, r.clicked);
        EXPECT_EQ(image->color.r, r.look.r);
        EXPECT_EQ(image->color.a, r.look.a);
    }
}

// Adds nothing of its own, so the pausing and closing seen in the test come from UiBasePop.
class PopUnderTest : public UiBasePop {
    ENGINE_COMPONENT(PopUnderTest)
};

// Two "Close" nodes: one deep in the first child, one a later direct child.
constexpr const char* kTwoCloses = R"({"name": "Pop", "children": [
    {"name": "Panel", "children": [{"name": "Inner", "children": [
        {"name": "Close", "components": [{"type": "Button"}]}]}]},
    {"name": "Close", "components": [{"type": "Button"}]}]})";

TEST(Popups, CloseControlIsTheFirstCloseInDepthFirstOrder) {
    Field f;
    engine::Prefab layout("fixture/two_closes", kTwoCloses);
    engine::Node* pop = f.f.engine().Instantiate(layout, UiMgr::Instance->node());
    ASSERT_NE(pop, nullptr);
    engine::Node* deep = pop->Find("Panel/Inner/Close");
    // FindChild gives the direct child while the path above leads to the deep one, so the test
    // holds both candidates for the close control.
    engine::Node* later = pop->FindChild("Close");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(UiBasePop::GetClose(pop), deep);
    EXPECT_EQ(UiBasePop::GetClose(deep), nullptr) << "the node itself is not tested";

    auto* view = pop->AddComponent<PopUnderTest>();
    // Already true before any frame has run: adding the component is enough to pause the field.
    EXPECT_TRUE(f.m->isPause) << "a popup pauses the field";
    int closed = 0;
    view->callback = [&] { ++closed; };
    later->GetComponent<engine::Button>()->Click();
    // The later "Close" is an ordinary button: clicking it neither runs the callback nor closes
    // the popup.
    EXPECT_EQ(closed, 0);
    // The reference can be asked after the node is gone; the raw pop pointer must not be used
    // then.
    engine::Ref<engine::Node> alive(pop);
    deep->GetComponent<engine::Button>()->Click();
    // The callback runs within the click, whereas the node's removal and the end of the pause are
    // checked after the next frame.
    EXPECT_EQ(closed, 1);
    f.Step();
    EXPECT_FALSE(alive.get());
    EXPECT_FALSE(f.m->isPause);
}

// The menu holds the field still for as long as it is open, whatever opens and closes over it:
// the give-up question refused, another popup closed, a backdrop swapped under a curtain.
TEST(Popups, MenuKeepsTheFieldPausedUntilItCloses) {
    Field f;
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    f.m->mainView->OnSetting();
    f.Step();
    auto* menu = Field::View<Settings2View>();
    ASSERT_NE(menu, nullptr);
    // Checks that the same menu object is still open, not a new one, and that 300 frames move the
    // block by nothing at all.
    auto stillUnderMenu = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Field::View<Settings2View>(), menu);
        const engine::Vec3 p = c->node()->position();
        f.Step(300);
        EXPECT_TRUE(f.m->isPause);
        EXPECT_EQ(c->node()->position().y, p.y) << "the falling block stands still";
    };
    stillUnderMenu("menu open");

    menu->button3->Click();
    f.Step(5);
    auto* box = Field::View<MessageBox>();
    ASSERT_NE(box, nullptr);
    box->cancel->Click();
    f.Step();
    EXPECT_EQ(Field::View<MessageBox>(), nullptr);
    stillUnderMenu("give up refused");

    auto* target = UiMgr::BuildView<TargetView>();
    ASSERT_NE(target, nullptr);
    f.Step(5);
    // Closing a lone popup ends the pause, as the test above shows. Here the menu is still open
    // beneath, so the pause has to stay.
    UiBasePop::GetClose(target->node())->GetComponent<engine::Button>()->Click();
    f.Step();
    EXPECT_EQ(Field::View<TargetView>(), nullptr);
    stillUnderMenu("a popup closed over the menu");

    std::string other;
    // Any scene other than the current one will do; asking for the current one would not show a
    // swap.
    for (auto& t : DataMgr::Targets)
        if (t->scene != f.m->mainView->curSceneName) other = t->scene;
    ASSERT_FALSE(other.empty());
    f.m->mainView->ChangeScene(other);
    ASSERT_TRUE(
        f.StepUntil([&] { return f.m->mainView->scene && f.m->mainView->scene->name == other + "(Clone)"; }, 600));
    stillUnderMenu("backdrop swapped");

    menu->button1->Click();
    f.Step();
    EXPECT_FALSE(f.m->isPause);
    // Read after the menu has closed, so the drop measured below belongs to the resumed field
    // alone.
    const float y = c->node()->position().y;
    f.Step(30);
    EXPECT_LT(c->node()->position().y, y) << "resumed: the block falls again";
}

TEST(Adapter, CameraSizeFollowsTheAspectRatio) {
    struct Row {
        float w, h;
        int size;
    };
    // The size does not simply rise or fall with width over height: from narrow to wide, about
    // 0.46 gives 10, 0.5 gives 11, 0.5625 gives 12 and 0.75 gives 9.
    const Row rows[] = {{9, 16, 12}, {3, 4, 9}, {1, 2, 11}, {9, 19.5f, 10}};
    for (const Row& r : rows) EXPECT_EQ(SettingsView::AdapterSize(r.w / r.h), r.size) << r.w << ":" << r.h;
}

}  // namespace
