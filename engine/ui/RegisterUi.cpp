/*
 * Adds the UI component types to a ComponentRegistry, base types such as Selectable and MeshEffect
 * not among them.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VertexGradient.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& reg) {
    reg.Register<Canvas>();
    reg.Register<CanvasScaler>();
    reg.Register<RectTransform>();
    reg.Register<Image>();
    reg.Register<Label>();
    // Registered beside Label as a type of its own; it differs in starting with markup on.
    reg.Register<RichLabel>();
    reg.Register<Mask>();
    reg.Register<Button>();
    reg.Register<Toggle>();
    reg.Register<ToggleGroup>();
    reg.Register<Slider>();
    reg.Register<InputField>();
    // Its base MeshEffect has a pure virtual method and cannot be instantiated.
    reg.Register<VertexGradient>();
}

}  // namespace engine
