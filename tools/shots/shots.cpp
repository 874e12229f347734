// Screenshots of every screen and state in one language, headless, through the game's own API:
//   shots --lang zh-CN --out shots/zh-CN [--only name-part] [--assets DIR]
// and of a real climb (climb-tNN.png): the assisted autoplay from a fresh save, shot at every
// sixth target and the last. "--only climb" runs that set alone.
// The save and the log go to a temporary folder; no player's files are touched.
#include <SDL.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/res/Resources.h"
#include "engine/ui/Button.h"
#include "game/GameApp.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/hazards/CloudView.h"
#include "game/hazards/DangerCloud.h"
#include "game/hazards/DangerController.h"
#include "game/hazards/DangerHole.h"
#include "game/hazards/DangerMeteor.h"
#include "game/hazards/DangerRay.h"
#include "game/hazards/HoleTrigger.h"
#include "game/hazards/StoneTrigger.h"
#include "game/play/ClimbStats.h"
#include "game/play/GameMgr.h"
#include "game/rewards/RewardView.h"
#include "game/rewards/StartRewardView.h"
#include "game/save/GameData.h"
#include "game/ui/DeadView.h"
#include "game/ui/GoldView.h"
#include "game/ui/HelpView.h"
#include "game/ui/LoginView.h"
#include "game/ui/MainView.h"
#include "game/ui/MessageBox.h"
#include "game/ui/MyButton.h"
#include "game/ui/ResultView.h"
#include "game/ui/Settings2View.h"
#include "game/ui/SettingsView.h"
#include "game/ui/ShareView.h"
#include "game/ui/SortView.h"
#include "game/ui/SosView.h"
#include "game/ui/TargetView.h"
#include "game/ui/UiMgr.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

// Every frame is drawn by the software renderer, which is the slow part: frames of 1/20 s
// simulate the game as a slow device runs it and keep the whole set quick.
constexpr float kDt = 1.0f / 20.0f;
constexpr float kSettle = 1.0f;  // seconds for a popup's opening animation and its texts

// How a driver instance starts: the staged sets begin on the splash with the seed they were
// composed with; the climb is the game's own assisted autoplay from a fresh save.
struct Setup {
    uint64_t seed = 11;
    std::string startScene = "Splash";
    bool autoplay = false;  // the bot plays, with the block budget kept up
    int drawEvery = 1;      // frames drawn by the software renderer (see Shots::DrawNext)
};

class Shots {
public:
    Shots(const std::string& lang, fs::path out, std::string only, const std::string& assets, const Setup& setup = {})
        : _out(std::move(out)), _only(std::move(only)) {
        _data = fs::temp_directory_path() / ("stratostack-shots-" + lang + "-" + std::to_string(::getpid()));
        fs::create_directories(_data);
        engine::Platform::SetDataDirOverride(_data.string());
        engine::Log::Init((_data / "stratostack.log").string());
        engine::Log::SetQuiet(true);
        engine::Platform::SetLanguageOverride(lang);
        // A fixed day: the title's advert allowance and anything dated look the same every run.
        engine::Platform::SetClock(std::make_shared<engine::ManualClock>(engine::LocalDateTime{2024, 5, 1, 10, 0, 0}));
        engine::EngineOptions eo;
        eo.assetsDir = assets.empty() ? engine::Resources::DefaultRoot().string() : assets;
        eo.seed = setup.seed;
        _e = std::make_unique<engine::Engine>(eo);
        DataMgr::GameData.reset();
        AppConfig cfg;
        cfg.startScene = setup.startScene;
        cfg.autoplay = setup.autoplay;
        cfg.autoplayAssist = setup.autoplay;
        game::Init(*_e, cfg);
        engine::RendererOptions ro;
        ro.headless = true;
        ro.width = 540;
        ro.height = 960;
        ro.drawEvery = setup.drawEvery;
        _drawEvery = setup.drawEvery;
        _r = engine::CreateRenderer(*_e, ro);
        engine::AudioOptions ao;
        ao.headless = true;
        engine::CreateAudio(*_e, ao);
        engine::CreateInput(*_e);
    }
    ~Shots() {
        game::Shutdown();
        _e.reset();
        engine::Platform::SetClock(nullptr);
        engine::Log::Shutdown();
        std::error_code ec;
        fs::remove_all(_data, ec);
    }
    bool ok() const { return _r != nullptr; }
    int failures() const { return _failures; }
    int written() const { return _written; }
    engine::Engine& e() { return *_e; }

    void Step(int n = 1, float dt = kDt) {
        for (int i = 0; i < n; ++i) _e->Step(dt);
        _frames += n;
        _lastDt = dt;
    }
    // Runs the game for about `seconds`.
    void Wait(float seconds, float dt = kDt) { Step(std::max(1, static_cast<int>(seconds / dt + 0.5f)), dt); }
    int frames() const { return _frames; }
    // With frames left undrawn: the next step is drawn, so a shot after it shows that frame.
    void DrawNext() {
        if (auto* sdl = dynamic_cast<engine::SdlRenderer*>(_r)) {
            sdl->SetDrawEvery(1);
            Step(1, _lastDt);
            sdl->SetDrawEvery(_drawEvery);
        } else {
            Step(1, _lastDt);
        }
    }
    template <class P>
    bool StepUntil(P pred, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt) + 1; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // Whether a shot of this name is wanted (--only).
    bool Want(const std::string& name) const { return Wanted(_only, name); }
    static bool Wanted(const std::string& only, const std::string& name) {
        return only.empty() || name.find(only) != std::string::npos;
    }
    bool WantAny(std::initializer_list<const char*> names) const {
        for (const char* n : names)
            if (Want(n)) return true;
        return false;
    }
    void Shot(const std::string& name) {
        if (!Want(name)) return;
        const fs::path file = _out / (name + ".png");
        if (_r->SaveScreenshot(file.string())) {
            ++_written;
            std::printf("  %s (frame %d)\n", file.string().c_str(), _frames);
        } else {
            Fail("could not write " + file.string());
        }
    }
    void Fail(const std::string& what) {
        ++_failures;
        std::fprintf(stderr, "shots: %s\n", what.c_str());
    }

    bool Load(const std::string& scene) {
        if (!_e->scenes().LoadSceneNow(scene)) {
            Fail("scene " + scene + " did not load");
            return false;
        }
        return true;
    }

    // A fresh run in "Main" at target `index` (the backdrop and hazards follow it), help seen.
    GameMgr* StartRun(int index, int gold = 1200) {
        auto& gd = *DataMgr::GameData;
        gd.Init();
        gd.isShowHelp = true;
        gd.gold = gold;
        gd.player.targetIndex = index - 1;  // the run's first NextTarget moves on to `index`
        GameMgr::_isOnNext = false;
        if (!Load("Main")) return nullptr;
        Step(1);
        GameMgr* m = GameMgr::Instance;
        if (!m)
            Fail("no play field manager");
        else
            gd.player.surplus = 30;  // blocks enough for the stacking below, and a count like a long run's
        return m;
    }

    // The falling block, if any.
    CubeController* Falling() const {
        GameMgr* m = GameMgr::Instance;
        if (!m || !m->cubes) return nullptr;
        for (size_t i = 0; i < m->cubes->childCount(); ++i) {
            engine::Node* n = m->cubes->GetChild(i);
            auto* c = n->GetComponent<CubeController>();
            if (c && !c->isDead && !n->isDestroying()) return c;
        }
        return nullptr;
    }

    // Drops `count` blocks onto the tower top, each moved over it and sped up as a swipe would.
    void Stack(int count, float shift = 0.0f) {
        GameMgr* m = GameMgr::Instance;
        if (!m) return;
        for (int i = 0; i < count; ++i) {
            CubeController* c = nullptr;
            StepUntil([&] { return (c = Falling()) != nullptr; }, 4.0f);
            if (!c) return;
            float topY = -1e9f, topX = 0;
            for (size_t k = 0; k < m->cubes->childCount(); ++k) {
                auto* b = m->cubes->GetChild(k)->GetComponent<CubeController>();
                if (!b || !b->isDead || !b->col2D) continue;
                engine::Rect2 r = b->col2D->bounds();
                if (r.max.y > topY) {
                    topY = r.max.y;
                    topX = b->node()->position().x;
                }
            }
            if (topY < -1e8f) topY = m->CameraNode() ? m->CameraNode()->position().y - 6 : 0;
            engine::Vec3 p = c->node()->position();
            float below = c->col2D ? p.y - c->col2D->bounds().min.y : 1.5f;
            // Alternate a little left and right, as a player's tower leans.
            const float dx = (i % 2 == 0 ? -shift : shift) * static_cast<float>(i % 3);
            c->node()->SetPosition({topX + dx, topY + below + 0.3f, 0});
            c->speed = 3;
            engine::Ref<CubeController> ref(c);
            StepUntil([&] { return !ref.get() || ref->isDead; }, 5.0f);
        }
    }

    // The view of type T under the UI manager (not on its way out), or null.
    template <class T>
    static T* View() {
        engine::Node* ui = UiMgr::Instance ? UiMgr::Instance->node() : nullptr;
        for (size_t i = 0; ui && i < ui->childCount(); ++i)
            if (auto* v = ui->GetChild(i)->GetComponent<T>(); v && !ui->GetChild(i)->isDestroying()) return v;
        return nullptr;
    }
    // Builds a view, lets it open and shoots it; returns the view (or null, counted as a fault).
    template <class T>
    T* Open(const std::string& name, const std::function<void(T*)>& init = nullptr, float settle = kSettle) {
        T* v = UiMgr::BuildView<T>();
        if (!v) {
            Fail("view " + std::string(T::StaticTypeName) + " did not build");
            return nullptr;
        }
        if (init) init(v);
        Wait(settle);
        Shot(name);
        return v;
    }
    template <class T>
    void CloseView(T* v) {
        if (v) engine::Destroy(v->node());
        Step(2);
    }
    // Takes the tips off the screen and out of the queue.
    void ClearTips() {
        if (!UiMgr::Instance) return;
        UiMgr::Instance->Tips.clear();
        engine::Node* ui = UiMgr::Instance->node();
        for (size_t i = 0; i < ui->childCount(); ++i)
            if (ui->GetChild(i)->name.rfind("TipView", 0) == 0) engine::Destroy(ui->GetChild(i));
        Step(1);
    }

private:
    fs::path _out, _data;
    std::string _only;
    std::unique_ptr<engine::Engine> _e;
    engine::Renderer* _r = nullptr;
    int _failures = 0, _written = 0, _frames = 0, _drawEvery = 1;
    float _lastDt = kDt;
};

// A live node of that name anywhere in the scene or among the nodes that outlive scene loads.
engine::Node* FindNamed(const std::string& name) {
    auto& scenes = engine::Engine::Current()->scenes();
    engine::Node* found = nullptr;
    for (engine::Node* root : {scenes.active() ? scenes.active()->root() : nullptr, scenes.survivorsRoot()})
        if (root && !found)
            root->Walk([&](engine::Node* n) {
                if (!found && n->name == name && !n->isDestroying()) found = n;
            });
    return found;
}

// Replaces the running hazards by these records.
void SetHazards(const std::vector<std::string>& records) {
    OrderedMap<std::string, std::string> d;
    for (size_t i = 0; i < records.size(); ++i) d[std::to_string(i + 1)] = records[i];
    if (GameMgr::Instance) GameMgr::Instance->dangerController->Set(d);
}

void TitleScreens(Shots& s) {
    if (s.Load("Splash")) {
        s.Wait(0.7f);
        s.Shot("01_splash");
    }
    // The splash moves on to the title by itself.
    if (!s.StepUntil([&] { return s.e().scenes().activeName() == "Login"; }, 7.0f)) s.Fail("the splash never left");
    s.Wait(kSettle);
    s.Shot("02_title");
    DataMgr::GameData->gold = 1500;
    if (auto* g = GoldView::Find()) g->SetGold(1500);

    auto* login = [] {
        LoginView* out = nullptr;
        engine::Engine::Current()->scenes().active()->root()->Walk([&](engine::Node* n) {
            if (!out) out = n->GetComponent<LoginView>();
        });
        return out;
    }();
    if (login && login->AdButton()) {
        login->AdButton()->Click();
        s.Wait(kSettle);
        s.Shot("03_title_advert_question");
        // Yes: the desktop stands in for the advert with a view of its own.
        if (auto* box = Shots::View<MessageBox>(); box && box->enter) box->enter->Click();
        s.Wait(kSettle);
        s.Shot("04_advert");
        if (engine::Node* ad = FindNamed("AdView"))
            if (engine::Node* close = ad->FindChild("Close"))
                if (auto* b = close->GetComponent<engine::Button>()) b->Click();
        s.Wait(0.5f);
        if (FindNamed("AdView")) s.Fail("the advert view did not close");
        s.ClearTips();
    } else {
        s.Fail("no advert button on the title");
    }
    s.CloseView(s.Open<StartRewardView>("05_upgrades"));
    s.CloseView(s.Open<SettingsView>("06_settings"));
    s.CloseView(s.Open<SortView>("07_ranking"));
    s.CloseView(s.Open<ShareView>("08_share"));
}

// Targets far enough for the blocks stacked below in both languages' units, one per backdrop.
constexpr int kScene1 = 4, kScene2 = 5, kScene3 = 9, kScene4 = 11, kScene5 = 25, kScene6 = 42;

// The nodes under the play field's hazard container that carry T.
template <class T>
std::vector<T*> HazardObjects() {
    std::vector<T*> out;
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->nodes) return out;
    for (size_t i = 0; i < m->nodes->childCount(); ++i)
        if (auto* c = m->nodes->GetChild(i)->GetComponent<T>(); c && !c->node()->isDestroying()) out.push_back(c);
    return out;
}

void PlayScreens(Shots& s) {
    const struct {
        int target;
        const char* name;
    } backdrops[] = {{kScene1, "10_play_scene_1"}, {kScene2, "11_play_scene_2"}, {kScene3, "12_play_scene_3"},
                     {kScene4, "13_play_scene_4"}, {kScene5, "14_play_scene_5"}, {kScene6, "15_play_scene_6"}};
    for (const auto& b : backdrops) {
        if (!s.Want(b.name)) continue;
        GameMgr* m = s.StartRun(b.target);
        if (!m) continue;
        // The tower goes up in calm air; then the target's own hazards come back (with their tips).
        SetHazards({});
        s.Stack(5);
        m->dangerController->Set(m->curTarget->danger);
        s.Wait(1.5f);  // the next block comes and the camera settles
        s.ClearTips();
        s.Shot(b.name);
    }

    // Each hazard alone on a tower built without it, made to act now; its tip slides in on the left.
    struct Hazard {
        const char* name;
        int target;
        const char* record;
        std::function<void(Shots&)> act;
    };
    const Hazard hazards[] = {
        {"20_hazard_wind", kScene2, "wind_3_2", [](Shots& s) { s.Wait(2.0f); }},
        {"21_hazard_cloud", kScene3, "cloud_3",
         [](Shots& s) {
             DangerCloud::CreateCloud();
             DangerCloud::CreateCloud();
             // Clouds take many seconds to drift in from the sides: start them over the tower.
             GameMgr* m = GameMgr::Instance;
             const float cx = m->CameraNode() ? m->CameraNode()->position().x : 0;
             float side = -1;
             for (CloudView* c : HazardObjects<CloudView>()) {
                 engine::Vec3 p = c->node()->position();
                 c->node()->SetPosition({cx + side * 3.0f, p.y, p.z});
                 side = -side;
             }
             s.Wait(1.0f);
         }},
        {"22_hazard_freeze", kScene3, "freeze_3", [](Shots& s) { s.Wait(2.5f); }},
        {"23_hazard_sun_beams", kScene4, "rays_3", [](Shots& s) { s.Wait(1.5f); }},
        {"24_hazard_meteor", kScene4, "meteor_3",
         [](Shots& s) {
             DangerMeteor::CreateStone(true);
             DangerMeteor::CreateStone(false);
             // Until the first is well inside the screen, before it reaches the tower.
             GameMgr* m = GameMgr::Instance;
             s.StepUntil(
                 [&] {
                     auto stones = HazardObjects<StoneTrigger>();
                     const float cx = m->CameraNode() ? m->CameraNode()->position().x : 0;
                     for (StoneTrigger* st : stones)
                         if (std::fabs(st->node()->position().x - cx) < 3.5f) return true;
                     return stones.empty();
                 },
                 4.0f);
         }},
        {"25_hazard_star_ray", kScene5, "rays2_3",
         [](Shots& s) {
             DangerRay::CreateStar();
             s.Wait(1.5f);
         }},
        {"26_hazard_black_hole", kScene6, "black_hole_3",
         [](Shots& s) {
             DangerHole::CreateHole();
             // Its spawn areas lie low beside the tower, often under the item buttons: bring it up
             // beside the top.
             GameMgr* m = GameMgr::Instance;
             const engine::Vec3 cam = m->CameraNode() ? m->CameraNode()->position() : engine::Vec3{};
             for (size_t i = 0; i < m->cubes->childCount(); ++i)
                 if (auto* h = m->cubes->GetChild(i)->GetComponent<HoleTrigger>())
                     h->node()->SetPosition({cam.x - 4.0f, cam.y - 1.0f, 0});
             s.Wait(0.6f);
         }},
        {"27_hazard_irregular_blocks", kScene4, "lose_4",
         [](Shots& s) {
             GameMgr* m = GameMgr::Instance;
             for (int i = 0; i < 3; ++i) {
                 m->nextCubeData = m->GetNextCubeData(-1);
                 s.Stack(1);
             }
             m->nextCubeData = m->GetNextCubeData(-1);
             s.Wait(1.5f);
         }},
    };
    for (const Hazard& h : hazards) {
        if (!s.Want(h.name)) continue;
        if (!s.StartRun(h.target)) continue;
        SetHazards({});
        s.Stack(4);
        SetHazards({h.record});
        s.ClearTips();
        h.act(s);
        s.Shot(h.name);
    }
}

void RunScreens(Shots& s) {
    if (!s.WantAny({"30_tip", "31_loading_curtain", "32_target", "33_help", "34_menu", "34_menu_with_tip",
                    "35_settings_in_play", "36_sos", "37_reward_choice", "38_game_over", "39_result", "40_share_result",
                    "41_title_with_tower"}))
        return;
    GameMgr* m = s.StartRun(kScene1, 2400);
    if (!m) return;
    s.Stack(6);
    s.Wait(1.0f);
    s.ClearTips();

    // A tip as the game shows them: queued, released after half a second, shown for one.
    // The longest message a target brings.
    UiMgr::Instance->Tips.push_back(Loc::Get("云朵飘来，会遮住视线，云中的方块结冰更快。"));
    s.Wait(0.85f);
    s.Shot("30_tip");
    s.ClearTips();

    // The curtain between two backdrops, at the moment it covers the field.
    if (auto* curtain = UiMgr::BuildView<LoadingView>()) {
        (void)curtain;
        s.Wait(0.4f);
        s.Shot("31_loading_curtain");
        s.CloseView(curtain);
    }

    s.CloseView(s.Open<TargetView>("32_target"));
    if (auto* help = s.Open<HelpView>("33_help_1")) {
        for (int page = 2; page <= 4; ++page) {
            int before = help->page();
            help->OnNext();
            s.Wait(kSettle);
            if (help->page() == before) break;
            s.Shot("33_help_" + std::to_string(page));
        }
        s.CloseView(help);
    }
    if (auto* menu = s.Open<Settings2View>("34_menu")) {
        // A reward tip over the menu rises clear of its buttons.
        UiMgr::Instance->Tips.push_back(Loc::Get("获得砖块+") + "11");
        s.Wait(0.85f);
        s.Shot("34_menu_with_tip");
        s.ClearTips();
        s.CloseView(menu);
        s.CloseView(s.Open<SettingsView>("35_settings_in_play"));
    }
    s.CloseView(s.Open<SosView>("36_sos"));

    // A target reached: the reward choice.
    m->OnNextTarget();
    s.Wait(kSettle);
    if (Shots::View<RewardView>())
        s.Shot("37_reward_choice");
    else
        s.Fail("no reward choice opened");
    if (auto* r = Shots::View<RewardView>()) {
        if (auto cb = r->callback) cb();
        r->Close();
    }
    s.Wait(1.5f);
    s.ClearTips();

    // Out of blocks: the game-over dialog as the spawn finds no block left.
    DataMgr::GameData->player.surplus = 0;
    s.Stack(1);
    if (!s.StepUntil([] { return Shots::View<DeadView>() != nullptr; }, 10.0f)) {
        s.Fail("no game-over dialog came");
        UiMgr::BuildView<DeadView>();
    }
    s.Wait(kSettle);
    s.ClearTips();
    s.Shot("38_game_over");

    // Declined: the result, then its share panel.
    if (auto* dead = Shots::View<DeadView>())
        if (engine::Node* close = UiBasePop::GetClose(dead->node())) close->GetComponent<engine::Button>()->Click();
    s.Wait(kSettle + 0.5f);
    if (!Shots::View<ResultView>()) {
        s.Fail("no result came after the game-over dialog");
        return;
    }
    s.Shot("39_result");
    s.CloseView(s.Open<ShareView>("40_share_result"));

    // Closing the result records the tower and goes back to the title, which shows it.
    if (auto* result = Shots::View<ResultView>())
        if (engine::Node* close = UiBasePop::GetClose(result->node())) close->GetComponent<engine::Button>()->Click();
    if (!s.StepUntil([&] { return s.e().scenes().activeName() == "Login"; }, 5.0f)) {
        s.Fail("the result did not go back to the title");
        return;
    }
    s.Wait(kSettle + 0.5f);
    s.Shot("41_title_with_tower");
}

// The climb: the game's assisted autoplay (as `--autoplay --autoplay-assist` plays it) from a
// fresh save, shot as the current target first becomes 0, 6, 12 ... and the last. Only those
// frames are drawn: the rest of the climb costs simulation alone.
constexpr float kClimbDt = 0.0166667f;  // the frame time the climb is checked with on the command line
constexpr int kClimbEvery = 6;
constexpr int kClimbMaxFrames = 1'000'000;  // the checked climb ends well inside this
constexpr int kClimbSettle = 30;            // frames after the change before a shot (camera, tips)
constexpr int kClimbGiveUp = 300;           // then shot as it is, popup or curtain or not

Setup ClimbSetup() {
    Setup c;
    c.seed = 1;
    c.startScene = "Main";
    c.autoplay = true;
    c.drawEvery = 1 << 30;
    return c;
}

// Before the data is loaded: whether --only can name any climb shot at all.
bool WantsClimb(const std::string& only) {
    for (int t = 0; t < 100; ++t)
        if (Shots::Wanted(only, fmt::format("climb-t{:02d}", t))) return true;
    return false;
}

void ClimbScreens(Shots& s) {
    const int last = static_cast<int>(DataMgr::Targets.size()) - 1;
    std::vector<int> wanted;
    for (int t = 0; t <= last; ++t)
        if ((t % kClimbEvery == 0 || t == last) && s.Want(fmt::format("climb-t{:02d}", t))) wanted.push_back(t);
    if (wanted.empty() || !s.Load("Main")) return;
    auto& player = DataMgr::GameData->player;
    size_t next = 0;
    int seen = -2, changedAt = -1;
    while (next < wanted.size() && s.frames() < kClimbMaxFrames) {
        const int t = player.targetIndex;
        if (t != seen) {
            seen = t;
            if (t == wanted[next]) changedAt = s.frames();
        }
        if (changedAt >= 0) {
            const int since = s.frames() - changedAt;
            // The field in play: nothing over it and a block on its way down.
            const CubeController* falling = TouchPanel::Instance ? TouchPanel::Instance->cube.get() : nullptr;
            const bool clear = !UiBasePop::AnyOpen() && !Shots::View<LoadingView>() && falling && !falling->isDead;
            if ((since >= kClimbSettle && clear) || since >= kClimbGiveUp || t != wanted[next]) {
                s.DrawNext();
                s.Shot(fmt::format("climb-t{:02d}", wanted[next]));
                std::printf("  climb: target %d since frame %d, %s\n", wanted[next], changedAt,
                            clear ? "in play" : "shot as it was (a popup, the curtain or no falling block)");
                ++next;
                changedAt = -1;
                // A target passed while waiting is shot at once.
                if (next < wanted.size() && t == wanted[next]) changedAt = s.frames();
                continue;
            }
        }
        if (!GameMgr::Instance || Shots::View<ResultView>()) {
            s.Fail(fmt::format("the climb ended at target {} of {} (frame {})", t, last, s.frames()));
            return;
        }
        s.Step(1, kClimbDt);
    }
    if (next < wanted.size())
        s.Fail(fmt::format("the climb reached target {} of {} in {} frames; no shot of target {}", player.targetIndex,
                           last, s.frames(), wanted[next]));
    else
        std::printf("  climb: last target at %.4f s of play, frame %d\n", ClimbStats::Get().lastTargetSeconds,
                    s.frames());
}

}  // namespace

int main(int argc, char** argv) {
    std::string lang = "zh-CN", out, only, assets;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--lang")
            lang = value();
        else if (a == "--out")
            out = value();
        else if (a == "--only")
            only = value();
        else if (a == "--assets")
            assets = value();
        else {
            std::fprintf(stderr, "usage: shots --lang zh-CN|en-US --out DIR [--only NAME-PART] [--assets DIR]\n");
            return 2;
        }
    }
    if (lang != "zh-CN" && lang != "en-US") {
        std::fprintf(stderr, "shots: --lang must be zh-CN or en-US\n");
        return 2;
    }
    if (out.empty()) out = "shots/" + lang;
    int written = 0, frames = 0, failures = 0;
    auto tally = [&](const Shots& s) {
        written += s.written();
        frames += s.frames();
        failures += s.failures();
    };
    // The climb first, in an engine of its own: nothing earlier in the process can change its play.
    if (WantsClimb(only)) {
        Shots s(lang, out, only, assets, ClimbSetup());
        if (!s.ok()) {
            std::fprintf(stderr, "shots: the headless renderer did not start\n");
            return 1;
        }
        ClimbScreens(s);
        tally(s);
    }
    // "--only climb..." names the climb set alone.
    if (only.rfind("climb", 0) != 0) {
        Shots s(lang, out, only, assets);
        if (!s.ok()) {
            std::fprintf(stderr, "shots: the headless renderer did not start\n");
            return 1;
        }
        TitleScreens(s);
        PlayScreens(s);
        RunScreens(s);
        tally(s);
    }
    std::printf("%s: %d screenshots in %d frames, %d problems\n", lang.c_str(), written, frames, failures);
    SDL_Quit();
    return failures == 0 ? 0 : 1;
}
