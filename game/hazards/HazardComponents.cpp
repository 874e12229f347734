/*
 * Hands the hazards' component types to the engine's registry in one call, with no state of its
 * own.
 */
#include "game/hazards/HazardComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/hazards/BeamTrigger.h"
#include "game/hazards/BoomTrigger.h"
#include "game/hazards/CloudView.h"
#include "game/hazards/FreezeTrigger.h"
#include "game/hazards/HazardUtils.h"
#include "game/hazards/HoleTrigger.h"
#include "game/hazards/StarTrigger.h"
#include "game/hazards/StoneTrigger.h"
#include "game/hazards/SunView.h"
#include "game/hazards/WindEffect.h"
#include "game/hazards/WindTrigger.h"

namespace game {

void RegisterHazardComponents(engine::ComponentRegistry& reg) {
    reg.Register<WindTrigger>();
    reg.Register<WindEffect>();
    reg.Register<FreezeTrigger>();
    reg.Register<BeamTrigger>();
    reg.Register<SunView>();
    reg.Register<CloudView>();
    reg.Register<CloudTrigger>();
    reg.Register<StoneTrigger>();
    reg.Register<BoomTrigger>();
    reg.Register<StarTrigger>();
    reg.Register<HoleTrigger>();
    // Put on bodies at run time by HoleTrigger::Pull.
    reg.Register<HoleDis>();
    // InstantiateTemplate finds a template's prefab path through this type, so a template node
    // without it yields no copy.
    reg.Register<PrefabSource>();
}

}  // namespace game
