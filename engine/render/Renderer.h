#pragma once
// Drawing contract shared by the world renderers (sprites, lines, particles) and the UI toolkit.
// Screen coordinates are output pixels with y down; world coordinates have y up.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

// A loaded picture (GPU or software texture behind the scenes).
class Texture {
public:
    virtual ~Texture() = default;
    int width = 0, height = 0;
    std::string path;
};

struct Vertex {
    Vec2 position;  // screen pixels
    Color32 color;
    Vec2 uv;  // 0..1 texture coordinates
};

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner, y down
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    int size = 32;  // pixel size before canvas scaling
    bool bold = false;
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool rich = false;   // parse <color=#rrggbb>, <b>, <size=n> markup
    float scale = 1.0f;  // canvas scale: multiplies size and every <size=n>
};

// Laid-out text: six vertices per visible character (top-left, top-right, bottom-right,
// bottom-right, bottom-left, top-left) over the glyph atlas texture of each run.
struct TextMesh {
    struct Run {
        const Texture* texture = nullptr;
        std::vector<Vertex> vertices;  // multiple of 6
    };
    std::vector<Run> runs;
    Vec2 size;  // laid-out extent in pixels
};

struct RendererOptions {
    int width = 540;
    int height = 960;
    bool headless = false;
    std::string title = "Stratostack";
    std::string fontPath;  // empty: setting, $STRATOSTACK_FONT, then the system CJK font
    int drawEvery = 1;     // headless: draw only every Nth frame (long unattended runs)
    // Pictures and glyphs the first frame drew, remembered for the next start, which decodes and
    // rasterises them in the background while the window and the scene come up (empty: none).
    std::string warmStartFile;
};

// Things drawn in world space, sorted by (sortingOrder, then draw order of registration).
class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    virtual int sortingOrder() const = 0;
    virtual void DrawWorld(class Renderer& r, const Camera& cam) = 0;
};

// Overlay layers drawn after the world (UI canvases), by their order.
class OverlayDrawable {
public:
    virtual ~OverlayDrawable() = default;
    virtual int overlayOrder() const = 0;
    virtual void DrawOverlay(class Renderer& r) = 0;
};

class Renderer : public Subsystem {
public:
    ~Renderer() override = default;

    // Output size in pixels (high-DPI aware).
    virtual Vec2 outputSize() const = 0;
    // "Images/红/3" -> assets/Images/红/3.png; cached; null when missing (logged once).
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& path) = 0;

    virtual void DrawTexture(const Texture& tex, const ScreenRect& dst, float angleDeg, Color tint, bool flipX = false,
                             bool flipY = false, const ScreenRect* src = nullptr) = 0;
    // Nine-slice: borders in texture pixels (left, top, right, bottom), drawn at `scale` px per texel.
    virtual void DrawTextureSliced(const Texture& tex, const ScreenRect& dst, const float borders[4], float scale,
                                   Color tint) = 0;
    virtual void DrawRect(const ScreenRect& r, Color c) = 0;
    virtual void DrawLine(Vec2 a, Vec2 b, float width, Color c) = 0;
    virtual void DrawGeometry(const Texture* tex, const std::vector<Vertex>& verts) = 0;
    // Clip to a screen rect (null: no clip).
    virtual void SetClip(const ScreenRect* r) = 0;

    // Text layout within a box of maxWidth (<= 0: no wrapping); positions relative to (0, 0).
    virtual TextMesh LayoutText(const std::string& utf8, const TextStyle& style, float maxWidth, float maxHeight) = 0;
    // Whether the font has a glyph for every character of the text.
    virtual bool FontCovers(const std::string& utf8) = 0;

    // The camera that draws the world (the scene's main camera), or null.
    virtual Camera* mainCamera() const = 0;
    virtual void RegisterCamera(Camera* c) = 0;
    virtual void UnregisterCamera(Camera* c) = 0;
    virtual void AddWorld(WorldDrawable* d) = 0;
    virtual void RemoveWorld(WorldDrawable* d) = 0;
    virtual void AddOverlay(OverlayDrawable* d) = 0;
    virtual void RemoveOverlay(OverlayDrawable* d) = 0;

    // Writes the last drawn frame as PNG.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // Shows the frame (windowed) — called by the app after Engine::Step.
    virtual void Present() = 0;

    // One pixel of the last drawn frame (tests look at what was drawn).
    virtual Color32 ReadPixel(int x, int y) = 0;
    // Output pixels per window coordinate (mouse and touch positions are in window coordinates).
    virtual Vec2 windowToOutputScale() const = 0;
    // A soft round dot, white with alpha falling to the rim (particles without a picture).
    virtual std::shared_ptr<Texture> SoftDotTexture() = 0;

    // The renderer of the current engine, or null when running without one.
    static Renderer* Current();
};

// Creates the SDL renderer (window, or software renderer on an offscreen surface when headless)
// and adds it to the engine as a subsystem.
Renderer* CreateRenderer(Engine& e, const RendererOptions& opts);

}  // namespace engine
