/*
 * Hands the game's component types to the engine's registry in one pass, grouped by play field,
 * hazards, screens and the rest. game::Init calls it before any document is loaded or bot added. A
 * new component type needs its header above and a line here, or a place in
 * RegisterHazardComponents.
 */
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/blocks/CubeCell.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/hazards/BeamTrigger.h"
#include "game/hazards/FreezeTrigger.h"
#include "game/hazards/HazardComponents.h"
#include "game/hazards/HoleTrigger.h"
#include "game/hazards/WindTrigger.h"
#include "game/host/AdView.h"
#include "game/play/GameMgr.h"
#include "game/play/LineTrigger.h"
#include "game/play/PrefabPath.h"
#include "game/play/StableCube.h"
#include "game/rewards/RewardItem.h"
#include "game/rewards/RewardView.h"
#include "game/rewards/StartRewardView.h"
#include "game/rewards/UpgradeItem.h"
#include "game/ui/AnimeRandom.h"
#include "game/ui/DangerTip.h"
#include "game/ui/DeadView.h"
#include "game/ui/GoldView.h"
#include "game/ui/HelpView.h"
#include "game/ui/LoginView.h"
#include "game/ui/MainView.h"
#include "game/ui/MessageBox.h"
#include "game/ui/MyButton.h"
#include "game/ui/ResultView.h"
#include "game/ui/Rotate.h"
#include "game/ui/Settings2View.h"
#include "game/ui/SettingsView.h"
#include "game/ui/ShareView.h"
#include "game/ui/SortItem.h"
#include "game/ui/SortView.h"
#include "game/ui/SosView.h"
#include "game/ui/SplashView.h"
#include "game/ui/TargetView.h"
#include "game/ui/TextGradient.h"
#include "game/ui/TipView.h"
#include "game/ui/Translate.h"
#include "game/ui/UiMgr.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& reg) {
    // Play field.
    reg.Register<GameMgr>();
    reg.Register<PrefabPath>();
    reg.Register<CubeUpTrigger>();
    reg.Register<LineTrigger>();
    reg.Register<StableCube>();
    reg.Register<StableCollider>();
    // Its Deserialize reads horizontalMove, cubeType, colorStr and isDead from the node's
    // properties.
    reg.Register<CubeController>();
    // CubeController::Awake adds one when the block's node has none, so a block may come without
    // it.
    reg.Register<CubeCell>();
    // Declared in CubeCell.h. CubeController changes pictures only on tiles that carry this
    // component and have data set.
    reg.Register<CuteView>();
    // Init sets the static devKeys right after this function returns; it belongs to the class, so
    // no instance has to exist yet.
    reg.Register<TouchPanel>();
    reg.Register<ButtonDown>();
    // Hazards.
    reg.Register<WindTrigger>();
    reg.Register<FreezeTrigger>();
    reg.Register<BeamTrigger>();
    // CubeController looks this type up on what a block hits and ignores the contact, so touching
    // a hole does not land the block.
    reg.Register<HoleTrigger>();
    // Further hazard types are registered by the hazard code itself; the four triggers above are
    // listed directly.
    RegisterHazardComponents(reg);
    // Screens.
    reg.Register<UiMgr>();
    reg.Register<TipView>();
    reg.Register<MessageBox>();
    reg.Register<MyButton>();
    reg.Register<MyButtonPop>();
    reg.Register<GoldView>();
    reg.Register<LoadingView>();
    reg.Register<MainView>();
    reg.Register<DangerTip>();
    reg.Register<SettingsView>();
    reg.Register<Settings2View>();
    reg.Register<HelpView>();
    reg.Register<TargetView>();
    reg.Register<SosView>();
    reg.Register<DeadView>();
    reg.Register<RewardView>();
    reg.Register<RewardItem>();
    reg.Register<StartRewardView>();
    reg.Register<UpgradeItem>();
    reg.Register<ResultView>();
    reg.Register<ShareView>();
    reg.Register<SortView>();
    reg.Register<SortItem>();
    // Title, settings, localisation and visual components, host advert.
    reg.Register<SplashView>();
    reg.Register<LoginView>();
    reg.Register<TranslateText>();
    reg.Register<TranslateRichText>();
    reg.Register<TranslateComponent>();
    reg.Register<TextGradient>();
    reg.Register<AnimeRandom>();
    reg.Register<Rotate>();
    reg.Register<AdView>();
}

}  // namespace game
