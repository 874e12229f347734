#pragma once
// Internal to engine/render: the SDL2 implementation of Renderer (window, or a software
// renderer drawing onto an offscreen surface when headless — the same drawing code either way).
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/platform/StartUp.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextEngine.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class TextEngine;

// Where drawing time goes, summed over frames while switched on (benchmarks). Headless the
// software renderer draws inside each call, so a call's time is its drawing time.
struct DrawTimes {
    uint64_t frames = 0;
    uint64_t totalNs = 0;     // whole frames
    uint64_t textNs = 0;      // text layout and glyph quads
    uint64_t spriteNs = 0;    // pictures: world sprites and UI images
    uint64_t particleNs = 0;  // particle effects
    uint64_t shapeNs = 0;     // lines, rects and other geometry
};

class SdlRenderer final : public Renderer {
public:
    SdlRenderer(Engine& e, const RendererOptions& opts);
    ~SdlRenderer() override;
    // Opens the window or the offscreen surface; false (and an error line) on failure.
    bool Open();

    void Render() override;

    Vec2 outputSize() const override;
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override;
    void DrawTexture(const Texture& tex, const ScreenRect& dst, float angleDeg, Color tint, bool flipX, bool flipY,
                     const ScreenRect* src) override;
    void DrawTextureSliced(const Texture& tex, const ScreenRect& dst, const float borders[4], float scale,
                           Color tint) override;
    void DrawRect(const ScreenRect& r, Color c) override;
    void DrawLine(Vec2 a, Vec2 b, float width, Color c) override;
    void DrawGeometry(const Texture* tex, const std::vector<Vertex>& verts) override;
    void SetClip(const ScreenRect* r) override;
    TextMesh LayoutText(const std::string& utf8, const TextStyle& style, float maxWidth, float maxHeight) override;
    bool FontCovers(const std::string& utf8) override;
    Camera* mainCamera() const override;
    void RegisterCamera(Camera* c) override;
    void UnregisterCamera(Camera* c) override;
    void AddWorld(WorldDrawable* d) override;
    void RemoveWorld(WorldDrawable* d) override;
    void AddOverlay(OverlayDrawable* d) override;
    void RemoveOverlay(OverlayDrawable* d) override;
    bool SaveScreenshot(const std::string& path) override;
    void Present() override;
    Color32 ReadPixel(int x, int y) override;
    Vec2 windowToOutputScale() const override;
    std::shared_ptr<Texture> SoftDotTexture() override;

    // Headless: draw only every Nth frame (1: every frame); skipped frames keep the last picture.
    void SetDrawEvery(int n) { _opts.drawEvery = n > 1 ? n : 1; }
    void SetDrawTiming(bool on) { _timing = on; }
    DrawTimes& drawTimes() { return _times; }

private:
    bool StartVideo();
    // A window and its renderer, GL or whatever SDL has; false leaves neither.
    bool OpenWindow(bool gl);
    void CloseWindow();

    template <class D>
    struct Registry {
        struct Entry {
            D* d;
            uint64_t seq;
        };
        std::vector<Entry> entries;
        std::unordered_map<D*, uint64_t> live;
        uint64_t next = 1;
        void Add(D* d);
        void Remove(D* d);
        bool Alive(const Entry& e) const;
        void Compact();
    };
    void DrawFrame();
    // The output, within the clip rect when there is one.
    ScreenRect ViewRect() const;
    // Screen bounds of a destination turned about its centre.
    struct DrawBox {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool finite = false;
    };
    static DrawBox BoxOf(const SDL_FRect& dst, float angleDeg);
    // Draws the pieces of src->dst (turned about dst's centre) that lie in view.
    void CopyVisible(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, float angleDeg, bool flipX, bool flipY,
                     const ScreenRect& view);
    void StartWarmDecodes();
    void RememberWarmStart();
    void DropWarmStart();  // waits for the warm-start jobs, frees what they made that was not used

    Engine& _engine;
    RendererOptions _opts;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    SDL_Surface* _surface = nullptr;
    bool _videoInit = false, _imgInit = false;
    bool _clipEmpty = false;
    std::optional<ScreenRect> _clip;  // the clip rect set, if any
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::unordered_map<std::string, std::shared_ptr<Texture>> _textures;
    std::shared_ptr<Texture> _softDot;
    std::unique_ptr<TextEngine> _text;
    Registry<WorldDrawable> _world;
    Registry<OverlayDrawable> _overlays;
    std::vector<SDL_Vertex> _vertexScratch;
    // Pictures being decoded ahead of their first use (path -> file and decoded surface).
    struct WarmDecode {
        std::string file;
        std::future<SDL_Surface*> surface;
    };
    std::unordered_map<std::string, WarmDecode> _warm;
    // The font and the first frame's glyphs, made ready while the window opens.
    std::future<PreparedTextPtr> _warmText;
    AheadJobs _warmJobs;
    std::vector<std::string> _firstFramePictures;
    bool _firstFrameDrawn = false;
    // The scene of the last drawn frame (a new scene may reuse the old one's address).
    const void* _drawnScene = nullptr;
    std::string _drawnSceneName;
    uint64_t _renders = 0;
    bool _timing = false;
    bool _inParticles = false;  // the world drawable being drawn is a particle effect
    DrawTimes _times;
};

}  // namespace engine
