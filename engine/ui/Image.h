#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A picture (or a plain rectangle of `color` when it has none) filling the node's rect.
// Prefab properties: sprite ("Images/ui/panel"), color, raycastTarget, preserveAspect,
// imageType ("Simple" | "Sliced" | "Filled"; not "type", which names the component; "fill" is
// accepted too), border ([left, top, right, bottom] texture pixels,
// for Sliced), borderScale (texels to canvas units, default 1), fillAmount (0..1, Filled
// fills from the left), fillOrigin ("Left" | "Right").
class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Filled };
    Type type = Type::Simple;
    bool preserveAspect = false;
    float border[4] = {0, 0, 0, 0};
    float borderScale = 1;
    float fillAmount = 1;
    bool fillFromRight = false;

    const std::string& sprite() const { return _sprite; }
    // Picture by resource path ("" for none); loaded when first drawn.
    void SetSprite(const std::string& path);
    void SetTexture(std::shared_ptr<Texture> tex);
    // The picture, loading it now when a renderer is there; null when none.
    const Texture* texture();

    void DrawUi(Renderer& r, const UiFrame& f) override;
    void Deserialize(PropReader& p) override;

private:
    std::string _sprite;
    std::shared_ptr<Texture> _texture;
    bool _loadTried = false;
};

}  // namespace engine
