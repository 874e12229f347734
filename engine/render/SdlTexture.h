#pragma once
// Internal to engine/render: the SDL side of a Texture.
#include <memory>

#include "engine/render/Renderer.h"

struct SDL_Texture;

namespace engine {

class SdlTexture final : public Texture {
public:
    SdlTexture(SDL_Texture* h, std::shared_ptr<bool> rendererAlive) : handle(h), _alive(std::move(rendererAlive)) {}
    ~SdlTexture() override;
    SDL_Texture* handle = nullptr;
    bool glyphPage = false;  // a text atlas page: its draws count as text in the draw times

private:
    // SDL frees a renderer's textures with it; a texture that outlives it must not be freed twice.
    std::shared_ptr<bool> _alive;
};

}  // namespace engine
