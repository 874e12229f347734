#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/StartUp.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SdlTexture.h"
#include "engine/render/TextEngine.h"
#include "engine/res/Resources.h"

namespace engine {

SdlTexture::~SdlTexture() {
    if (handle && _alive && *_alive) SDL_DestroyTexture(handle);
}

namespace {
// Adds the time of its scope to a counter (none: draw timing is off).
class ScopeTimer {
public:
    explicit ScopeTimer(uint64_t* sink) : _sink(sink), _t0(sink ? Now() : 0) {}
    ~ScopeTimer() {
        if (_sink) *_sink += Now() - _t0;
    }

private:
    static uint64_t Now() {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }
    uint64_t* _sink;
    uint64_t _t0;
};
}  // namespace

Renderer* Renderer::Current() {
    Engine* e = Engine::Current();
    return e ? e->Get<Renderer>() : nullptr;
}

// ---- registries -------------------------------------------------------------------------

template <class D>
void SdlRenderer::Registry<D>::Add(D* d) {
    if (!d || live.count(d)) return;
    uint64_t s = next++;
    live[d] = s;
    entries.push_back({d, s});
}

template <class D>
void SdlRenderer::Registry<D>::Remove(D* d) {
    live.erase(d);
}

template <class D>
bool SdlRenderer::Registry<D>::Alive(const Entry& e) const {
    auto it = live.find(e.d);
    return it != live.end() && it->second == e.seq;
}

template <class D>
void SdlRenderer::Registry<D>::Compact() {
    std::erase_if(entries, [this](const Entry& e) { return !Alive(e); });
}

// ---- set-up -----------------------------------------------------------------------------

SdlRenderer::SdlRenderer(Engine& e, const RendererOptions& opts) : _engine(e), _opts(opts) {
    _opts.width = std::clamp(_opts.width, 16, 8192);
    _opts.height = std::clamp(_opts.height, 16, 8192);
    _opts.drawEvery = std::max(1, _opts.drawEvery);
}

bool SdlRenderer::StartVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("Video did not start: {}{}", SDL_GetError(), _opts.headless ? "" : " (try --headless)");
        return false;
    }
    _videoInit = true;
    return true;
}

bool SdlRenderer::OpenWindow(bool gl) {
    // Made as a GL window from the start: a GL renderer on a plain one makes SDL recreate it.
    _window =
        SDL_CreateWindow(_opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _opts.width, _opts.height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (gl ? SDL_WINDOW_OPENGL : 0));
    if (_window) _sdl = SDL_CreateRenderer(_window, -1, gl ? SDL_RENDERER_ACCELERATED : 0);
    if (!_sdl) CloseWindow();
    return _sdl != nullptr;
}

void SdlRenderer::CloseWindow() {
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_window) SDL_DestroyWindow(_window);
    _sdl = nullptr;
    _window = nullptr;
}

bool SdlRenderer::Open() {
    if (_opts.headless) {
        // No display and no sound card needed: SDL's dummy drivers and a software renderer.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    } else {
        StartUp::BeforeVideo();
    }
    // (Both before any thread starts: the environment must not change under a running thread.)
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) Log::Error("PNG support did not start: {}", IMG_GetError());
    // Decoding starts before the window: opening it (and its GL driver) is the slow part of a start.
    StartWarmDecodes();
    // Where EGL does not work, video restarts on GLX.
    const bool tryEgl = !_opts.headless && StartUp::PreferEgl();
    if (!StartVideo()) return false;
    _imgInit = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    if (_opts.headless) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _opts.width, _opts.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!_surface) {
            Log::Error("Offscreen surface failed: {}", SDL_GetError());
            return false;
        }
        _sdl = SDL_CreateSoftwareRenderer(_surface);
    } else {
        bool opened = OpenWindow(true);
        if (!opened && tryEgl) {
            // The failed EGL start stays in SDL's video state; only a restart forgets it.
            Log::Debug("GL through EGL did not start ({}); trying GLX", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            _videoInit = false;
            StartUp::FallBackToGlx();
            if (!StartVideo()) return false;
            opened = OpenWindow(true);
        }
        // No GL at all: whatever SDL has, a software renderer at worst.
        if (!opened && !OpenWindow(false)) {
            Log::Error("Window failed: {} (try --headless)", SDL_GetError());
            return false;
        }
    }
    if (!_sdl) {
        Log::Error("Renderer failed: {}", SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
    _text = std::make_unique<TextEngine>(_sdl, _alive, _opts.fontPath,
                                         _warmText.valid() ? _warmText.get() : PreparedTextPtr());
    return true;
}

SdlRenderer::~SdlRenderer() {
    DropWarmStart();
    _warmText = {};
    _textures.clear();
    _softDot.reset();
    _text.reset();
    // Textures still held elsewhere die with the renderer below; their own release must not free them again.
    *_alive = false;
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Renderer* CreateRenderer(Engine& e, const RendererOptions& opts) {
    if (Renderer* existing = e.Get<Renderer>()) {
        Log::Error("CreateRenderer: the engine already has a renderer");
        return existing;
    }
    auto r = std::make_unique<SdlRenderer>(e, opts);
    if (!r->Open()) return nullptr;
    Renderer* raw = e.AddSubsystem<Renderer>(std::move(r));
    // Things that were enabled before the renderer existed register now, in hierarchy order.
    auto adopt = [raw](Node* root) {
        if (!root) return;
        root->Walk([raw](Node* n) {
            for (auto& c : n->components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* w = dynamic_cast<WorldDrawable*>(c.get())) raw->AddWorld(w);
                if (auto* o = dynamic_cast<OverlayDrawable*>(c.get())) raw->AddOverlay(o);
            }
        });
    };
    if (e.scenes().active()) adopt(e.scenes().active()->root());
    adopt(e.scenes().survivorsRoot());
    return raw;
}

// ---- frame ------------------------------------------------------------------------------

void SdlRenderer::Render() {
    if (_surface && _opts.drawEvery > 1 && _renders++ % static_cast<uint64_t>(_opts.drawEvery) != 0) return;
    ScopeTimer timer(_timing ? &_times.totalNs : nullptr);
    if (_timing) ++_times.frames;
    DrawFrame();
    if (!_firstFrameDrawn) {
        _firstFrameDrawn = true;
        RememberWarmStart();
    }
    // After the first frame of a new scene, pictures nothing holds any more (the last scene's
    // backdrops, mostly) leave the cache: over a long session it would keep every one ever shown.
    if (const void* scene = _engine.scenes().active();
        scene != _drawnScene || _engine.scenes().activeName() != _drawnSceneName) {
        _drawnScene = scene;
        _drawnSceneName = _engine.scenes().activeName();
        std::erase_if(_textures, [](const auto& t) { return t.second && t.second.use_count() == 1; });
    }
    // The software renderer batches; the surface must hold the finished frame for screenshots and tests.
    if (_surface) SDL_RenderFlush(_sdl);
}

void SdlRenderer::DrawFrame() {
    Camera* cam = mainCamera();
    Color32 bg = Color32::From(cam ? cam->backgroundColor : Color::Black());
    _clipEmpty = false;
    _clip.reset();
    SDL_RenderSetClipRect(_sdl, nullptr);
    SDL_SetRenderDrawColor(_sdl, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(_sdl);

    _world.Compact();
    if (cam) {
        std::vector<std::pair<int, Registry<WorldDrawable>::Entry>> list;
        list.reserve(_world.entries.size());
        for (auto& e : _world.entries) list.push_back({e.d->sortingOrder(), e});
        std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [order, e] : list) {
            if (!_world.Alive(e)) continue;
            // A particle effect's whole draw (its quads are built here) is particle time.
            _inParticles = _timing && dynamic_cast<ParticleEffect*>(e.d);
            ScopeTimer timer(_inParticles ? &_times.particleNs : nullptr);
            e.d->DrawWorld(*this, *cam);
            _inParticles = false;
        }
    }
    _overlays.Compact();
    std::vector<std::pair<int, Registry<OverlayDrawable>::Entry>> over;
    for (auto& e : _overlays.entries) over.push_back({e.d->overlayOrder(), e});
    std::stable_sort(over.begin(), over.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, e] : over) {
        if (!_overlays.Alive(e)) continue;
        SetClip(nullptr);
        e.d->DrawOverlay(*this);
    }
    SetClip(nullptr);
}

void SdlRenderer::Present() {
    if (_window && _sdl) SDL_RenderPresent(_sdl);
}

Vec2 SdlRenderer::outputSize() const {
    if (_surface) return {static_cast<float>(_surface->w), static_cast<float>(_surface->h)};
    int w = 0, h = 0;
    if (_sdl) SDL_GetRendererOutputSize(_sdl, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlRenderer::windowToOutputScale() const {
    if (!_window) return {1, 1};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    Vec2 o = outputSize();
    return {ww > 0 ? o.x / ww : 1.0f, wh > 0 ? o.y / wh : 1.0f};
}

// ---- textures ---------------------------------------------------------------------------

std::shared_ptr<Texture> SdlRenderer::LoadTexture(const std::string& path) {
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    // A miss is remembered too, so a missing picture is reported once.
    auto& slot = _textures[path];
    auto file = _engine.resources().Resolve(path, {".png"});
    if (!file) {
        if (Resources::IsSafePath(path)) Log::Error("Picture not found: {}", path);
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    if (auto w = _warm.find(path); w != _warm.end()) {
        if (w->second.file == file->string())
            s = w->second.surface.get();
        else if (SDL_Surface* other = w->second.surface.get())
            SDL_FreeSurface(other);
        _warm.erase(w);
    }
    if (!s) s = IMG_Load(file->string().c_str());
    if (!s) {
        Log::Error("Picture {} could not be read: {}", path, IMG_GetError());
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(_sdl, s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) {
        Log::Error("Picture {} could not be uploaded: {}", path, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto tex = std::make_shared<SdlTexture>(t, _alive);
    tex->width = w;
    tex->height = h;
    tex->path = path;
    slot = tex;
    if (!_firstFrameDrawn) _firstFramePictures.push_back(path);
    return tex;
}

// ---- warm start -------------------------------------------------------------------------

namespace {
constexpr size_t kMaxWarmPictures = 64;

SDL_Surface* DecodePicture(const std::string& file) { return IMG_Load(file.c_str()); }

// "#glyphs <px> <bold 0|1> <hex code point>...": one face's glyphs (code point 0: the face alone).
constexpr const char* kGlyphLine = "#glyphs ";

void ReadGlyphLine(const std::string& line, std::vector<GlyphKey>& out) {
    std::istringstream in(line.substr(std::char_traits<char>::length(kGlyphLine)));
    int px = 0, bold = -1;
    if (!(in >> px >> bold) || px < 1 || px > kMaxTextPixelSize || (bold != 0 && bold != 1)) return;
    std::string hex;
    while (out.size() < kMaxFirstGlyphs && in >> hex) {
        char* end = nullptr;
        const unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
        if (hex.size() > 6 || *end != '\0' || cp > 0x10FFFF) continue;
        out.push_back({px, bold == 1, static_cast<char32_t>(cp)});
    }
}
}  // namespace

void SdlRenderer::StartWarmDecodes() {
    if (_opts.warmStartFile.empty() || !StartUp::ShortcutsOn()) return;
    std::ifstream in(_opts.warmStartFile);
    std::string path;
    std::vector<GlyphKey> glyphs;
    std::vector<std::pair<uintmax_t, std::function<void()>>> decodes;
    // The list is only a hint: anything odd in it is skipped, and a wrong guess costs a decode.
    while (std::getline(in, path)) {
        if (path.rfind(kGlyphLine, 0) == 0) {
            ReadGlyphLine(path, glyphs);
            continue;
        }
        if (_warm.size() >= kMaxWarmPictures || path.empty() || _warm.count(path) || !Resources::IsSafePath(path))
            continue;
        auto file = _engine.resources().Resolve(path, {".png"});
        if (!file) continue;
        std::error_code ec;
        const uintmax_t bytes = std::filesystem::file_size(*file, ec);
        auto task =
            std::make_shared<std::packaged_task<SDL_Surface*()>>([f = file->string()] { return DecodePicture(f); });
        _warm.emplace(path, WarmDecode{file->string(), task->get_future()});
        decodes.push_back({ec ? 0 : bytes, [task] { (*task)(); }});
    }
    // The biggest picture first, so it does not finish last; then the text, then the rest.
    std::stable_sort(decodes.begin(), decodes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    auto text = std::make_shared<std::packaged_task<PreparedTextPtr()>>(
        [font = _opts.fontPath, g = std::move(glyphs)] { return PrepareText(font, g); });
    _warmText = text->get_future();
    std::vector<std::function<void()>> jobs;
    for (auto& d : decodes) jobs.push_back(std::move(d.second));
    // Even with no glyphs listed yet, opening the font overlaps the window's start.
    jobs.insert(jobs.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(1, jobs.size())), [text] { (*text)(); });
    _warmJobs.Start(std::move(jobs), 3);
}

void SdlRenderer::DropWarmStart() {
    // Decodes the first frame did not ask for are dropped.
    for (auto& [path, w] : _warm)
        if (SDL_Surface* s = w.surface.get()) SDL_FreeSurface(s);
    _warm.clear();
    _warmJobs.Join();
}

void SdlRenderer::RememberWarmStart() {
    DropWarmStart();
    std::vector<std::string> pictures;
    pictures.swap(_firstFramePictures);
    std::vector<GlyphKey> glyphs;
    if (_text) glyphs = _text->TakeFirstGlyphs();
    if (_opts.warmStartFile.empty() || !StartUp::ShortcutsOn()) return;
    std::string text;
    for (auto& p : pictures) text += p + "\n";
    // A line per face, in the order the faces were first used.
    std::vector<std::pair<std::pair<int, bool>, std::string>> faces;
    for (const GlyphKey& g : glyphs) {
        auto key = std::make_pair(g.px, g.bold);
        auto face = std::find_if(faces.begin(), faces.end(), [&](const auto& f) { return f.first == key; });
        if (face == faces.end()) {
            faces.push_back({key, fmt::format("{}{} {}", kGlyphLine, g.px, g.bold ? 1 : 0)});
            face = std::prev(faces.end());
        }
        if (g.cp != 0) face->second += fmt::format(" {:x}", static_cast<uint32_t>(g.cp));
    }
    for (auto& [key, line] : faces) text += line + "\n";
    {
        std::ifstream in(_opts.warmStartFile, std::ios::binary);
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == text) return;
    }
    std::ofstream out(_opts.warmStartFile, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) Log::Debug("Warm-start list {} could not be written", _opts.warmStartFile);
}

std::shared_ptr<Texture> SdlRenderer::SoftDotTexture() {
    if (_softDot) return _softDot;
    constexpr int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = Clamp01((1.0f - d) / 0.5f);  // solid core, soft rim
            a = a * a * (3 - 2 * a);
            row[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(_sdl, s);
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto tex = std::make_shared<SdlTexture>(t, _alive);
    tex->width = tex->height = n;
    tex->path = "(soft dot)";
    _softDot = tex;
    return tex;
}

// ---- drawing ----------------------------------------------------------------------------

namespace {
SDL_Texture* Handle(const Texture& t) { return static_cast<const SdlTexture&>(t).handle; }

void Tint(SDL_Texture* t, Color c) {
    Color32 q = Color32::From(c);
    SDL_SetTextureColorMod(t, q.r, q.g, q.b);
    SDL_SetTextureAlphaMod(t, q.a);
}
}  // namespace

void SdlRenderer::DrawTexture(const Texture& tex, const ScreenRect& dst, float angleDeg, Color tint, bool flipX,
                              bool flipY, const ScreenRect* src) {
    if (_clipEmpty || tint.a <= 0) return;
    SDL_Texture* t = Handle(tex);
    if (!t) return;
    ScopeTimer timer(_timing && !_inParticles ? &_times.spriteNs : nullptr);
    ScreenRect d = dst;
    if (d.w < 0) d.x += d.w, d.w = -d.w, flipX = !flipX;
    if (d.h < 0) d.y += d.h, d.h = -d.h, flipY = !flipY;
    if (d.w <= 0 || d.h <= 0) return;
    Tint(t, tint);
    // Snap both edges to whole pixels: neighbouring tiles then share an edge exactly instead of
    // leaving a hairline gap where each rect was truncated on its own.
    const float x0 = std::round(d.x), y0 = std::round(d.y);
    const float x1 = std::round(d.x + d.w), y1 = std::round(d.y + d.h);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_FRect fd{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect s{};
    if (src) {
        s = {static_cast<int>(std::lround(src->x)), static_cast<int>(std::lround(src->y)),
             static_cast<int>(std::lround(src->w)), static_cast<int>(std::lround(src->h))};
        if (s.w <= 0 || s.h <= 0) return;
    }
    // Landed blocks rest a hair off square (0.07°, 90.07°): drawn turned, every tile edge goes
    // soft and the cells show hairline seams. Within a fraction of a degree a quarter turn is
    // drawn exactly (the error is well under a pixel); tiles truly turned overlap their
    // neighbours by a pixel instead.
    float a = std::fmod(angleDeg, 360.0f);
    if (a < 0) a += 360.0f;
    const float quarter = std::round(a / 90.0f) * 90.0f;
    if (std::fabs(a - quarter) < 0.75f) {
        angleDeg = quarter >= 360.0f ? 0.0f : quarter;
    } else {
        fd.x -= 1.0f;
        fd.y -= 1.0f;
        fd.w += 2.0f;
        fd.h += 2.0f;
    }
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (!src) s = {0, 0, tex.width, tex.height};
    const ScreenRect view = ViewRect();
    const DrawBox box = BoxOf(fd, angleDeg);
    if (!box.finite || box.x1 < view.x || box.y1 < view.y || box.x0 > view.x + view.w || box.y0 > view.y + view.h)
        return;  // nothing of it in view
    // SDL's software renderer scales (and turns) a picture on a surface as big as its whole
    // destination: a picture far bigger than the view is drawn as the pieces the view shows.
    constexpr float kSlack = 64;
    if (box.x0 < view.x - kSlack || box.y0 < view.y - kSlack || box.x1 > view.x + view.w + kSlack ||
        box.y1 > view.y + view.h + kSlack) {
        CopyVisible(t, s, fd, angleDeg, flipX, flipY, view);
        return;
    }
    if (angleDeg == 0 && flip == 0)
        SDL_RenderCopyF(_sdl, t, &s, &fd);
    else
        SDL_RenderCopyExF(_sdl, t, &s, &fd, angleDeg, nullptr, static_cast<SDL_RendererFlip>(flip));
}

ScreenRect SdlRenderer::ViewRect() const {
    const Vec2 out = outputSize();
    ScreenRect v{0, 0, out.x, out.y};
    if (_clip) {
        const float x0 = std::max(v.x, _clip->x), y0 = std::max(v.y, _clip->y);
        const float x1 = std::min(v.x + v.w, _clip->x + _clip->w), y1 = std::min(v.y + v.h, _clip->y + _clip->h);
        v = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return v;
}

SdlRenderer::DrawBox SdlRenderer::BoxOf(const SDL_FRect& d, float angleDeg) {
    DrawBox b;
    b.finite =
        std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.w) && std::isfinite(d.h) && std::isfinite(angleDeg);
    if (!b.finite) return b;
    const double a = angleDeg * kDeg2Rad, c = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
    const double cx = d.x + d.w * 0.5, cy = d.y + d.h * 0.5;
    const double hw = 0.5 * (d.w * c + d.h * sn), hh = 0.5 * (d.w * sn + d.h * c);
    b.x0 = cx - hw, b.x1 = cx + hw, b.y0 = cy - hh, b.y1 = cy + hh;
    return b;
}

void SdlRenderer::CopyVisible(SDL_Texture* t, const SDL_Rect& s, const SDL_FRect& fd, float angleDeg, bool flipX,
                              bool flipY, const ScreenRect& view) {
    // The view in the picture's own frame (unturned, origin at its top-left), as texel ranges.
    const double a = -angleDeg * kDeg2Rad, c = std::cos(a), sn = std::sin(a);
    const double cx = fd.x + fd.w * 0.5, cy = fd.y + fd.h * 0.5;
    double lx0 = 1e300, ly0 = 1e300, lx1 = -1e300, ly1 = -1e300;
    for (auto [px, py] : {std::pair<double, double>{view.x, view.y},
                          {view.x + view.w, view.y},
                          {view.x, view.y + view.h},
                          {view.x + view.w, view.y + view.h}}) {
        const double dx = px - cx, dy = py - cy;
        const double lx = dx * c - dy * sn + fd.w * 0.5, ly = dx * sn + dy * c + fd.h * 0.5;
        lx0 = std::min(lx0, lx), lx1 = std::max(lx1, lx), ly0 = std::min(ly0, ly), ly1 = std::max(ly1, ly);
    }
    const double tx = fd.w / s.w, ty = fd.h / s.h;  // pixels per texel
    // Visible texels along one axis, split so no piece reaches far past the view: the partly
    // seen texels at either end are cut to the view (one texel shows one colour however big),
    // the whole ones between are drawn whole. Ranges in texels from the source rect's start.
    struct Piece {
        int t0, t1;     // texels taken
        double d0, d1;  // where they go, in texels (cut ends inside [t0, t1])
    };
    auto pieces = [](double from, double to, int n, double per, bool flip, Piece out[3]) {
        // Pixel range to texel range; a flipped axis reads the texels from the far end.
        double u0 = from / per, u1 = to / per;
        if (flip) std::tie(u0, u1) = std::pair{n - u1, n - u0};
        u0 = std::max(u0, 0.0), u1 = std::min(u1, static_cast<double>(n));
        if (!(u1 > u0)) return 0;
        const int f = std::min(n - 1, static_cast<int>(std::floor(u0)));
        const int l = std::max(f, std::min(n - 1, static_cast<int>(std::ceil(u1)) - 1));
        if (f == l) {
            out[0] = {f, f + 1, u0, u1};
            return 1;
        }
        int k = 0;
        out[k++] = {f, f + 1, u0, f + 1.0};
        if (l > f + 1) out[k++] = {f + 1, l, f + 1.0, static_cast<double>(l)};
        out[k++] = {l, l + 1, static_cast<double>(l), u1};
        return k;
    };
    Piece px[3], py[3];
    const int nx = pieces(lx0, lx1, s.w, tx, flipX, px), ny = pieces(ly0, ly1, s.h, ty, flipY, py);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Back to pixels of the picture's frame (a flipped axis mirrors again).
            double x0 = px[i].d0 * tx, x1 = px[i].d1 * tx, y0 = py[j].d0 * ty, y1 = py[j].d1 * ty;
            if (flipX) std::tie(x0, x1) = std::pair{fd.w - x1, fd.w - x0};
            if (flipY) std::tie(y0, y1) = std::pair{fd.h - y1, fd.h - y0};
            const SDL_Rect piece{s.x + px[i].t0, s.y + py[j].t0, px[i].t1 - px[i].t0, py[j].t1 - py[j].t0};
            if (!(x1 > x0) || !(y1 > y0)) continue;
            // Turned pieces overlap by a pixel, as turned tiles do, or their seams show.
            if (angleDeg != 0) x0 -= 1, y0 -= 1, x1 += 1, y1 += 1;
            const SDL_FRect to{static_cast<float>(fd.x + x0), static_cast<float>(fd.y + y0),
                               static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
            // Turned about the whole picture's centre, as it would have been.
            const SDL_FPoint centre{static_cast<float>(fd.w * 0.5 - x0), static_cast<float>(fd.h * 0.5 - y0)};
            if (angleDeg == 0 && flip == 0)
                SDL_RenderCopyF(_sdl, t, &piece, &to);
            else
                SDL_RenderCopyExF(_sdl, t, &piece, &to, angleDeg, &centre, static_cast<SDL_RendererFlip>(flip));
        }
}

void SdlRenderer::DrawTextureSliced(const Texture& tex, const ScreenRect& dst, const float borders[4], float scale,
                                    Color tint) {
    if (_clipEmpty || tint.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    SDL_Texture* t = Handle(tex);
    if (!t) return;
    ScopeTimer timer(_timing && !_inParticles ? &_times.spriteNs : nullptr);
    const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    float bl = std::clamp(borders[0], 0.0f, tw), bt = std::clamp(borders[1], 0.0f, th);
    float br = std::clamp(borders[2], 0.0f, tw - bl), bb = std::clamp(borders[3], 0.0f, th - bt);
    float l = bl * scale, r = br * scale, top = bt * scale, bot = bb * scale;
    // A box smaller than its borders shrinks them instead of overlapping.
    if (l + r > dst.w && l + r > 0) {
        float k = dst.w / (l + r);
        l *= k, r *= k;
    }
    if (top + bot > dst.h && top + bot > 0) {
        float k = dst.h / (top + bot);
        top *= k, bot *= k;
    }
    // Whole-pixel edges so neighbouring pieces neither gap nor overlap.
    const int xs[4] = {static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.x + l)),
                       static_cast<int>(std::lround(dst.x + dst.w - r)), static_cast<int>(std::lround(dst.x + dst.w))};
    const int ys[4] = {static_cast<int>(std::lround(dst.y)), static_cast<int>(std::lround(dst.y + top)),
                       static_cast<int>(std::lround(dst.y + dst.h - bot)),
                       static_cast<int>(std::lround(dst.y + dst.h))};
    const int us[4] = {0, static_cast<int>(bl), static_cast<int>(tw - br), static_cast<int>(tw)};
    const int vs[4] = {0, static_cast<int>(bt), static_cast<int>(th - bb), static_cast<int>(th)};
    Tint(t, tint);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect s{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            SDL_Rect d{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) SDL_RenderCopy(_sdl, t, &s, &d);
        }
}

void SdlRenderer::DrawRect(const ScreenRect& r, Color c) {
    if (_clipEmpty || c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    ScopeTimer timer(_timing && !_inParticles ? &_times.shapeNs : nullptr);
    // Cut to the view: SDL turns the corners into ints.
    const ScreenRect v = ViewRect();
    const float x0 = std::max(r.x, v.x - 1), y0 = std::max(r.y, v.y - 1);
    const float x1 = std::min(r.x + r.w, v.x + v.w + 1), y1 = std::min(r.y + r.h, v.y + v.h + 1);
    if (!(x1 > x0) || !(y1 > y0)) return;
    Color32 q = Color32::From(c);
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_sdl, q.r, q.g, q.b, q.a);
    SDL_FRect fr{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRectF(_sdl, &fr);
}

void SdlRenderer::DrawLine(Vec2 a, Vec2 b, float width, Color c) {
    if (!(width > 0) || !std::isfinite(width)) return;
    // Only the stretch in view (grown by the width): a beam to a block far away stays a short quad.
    {
        const ScreenRect v = ViewRect();
        const float m = width + 2;
        const float lo[2] = {v.x - m, v.y - m}, hi[2] = {v.x + v.w + m, v.y + v.h + m};
        const float p0[2] = {a.x, a.y}, dd[2] = {b.x - a.x, b.y - a.y};
        float t0 = 0, t1 = 1;
        for (int k = 0; k < 2; ++k) {
            if (!std::isfinite(p0[k]) || !std::isfinite(dd[k])) return;
            if (dd[k] == 0) {
                if (p0[k] < lo[k] || p0[k] > hi[k]) return;
                continue;
            }
            float ta = (lo[k] - p0[k]) / dd[k], tb = (hi[k] - p0[k]) / dd[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta), t1 = std::min(t1, tb);
        }
        if (t0 > t1) return;
        const Vec2 from = a;
        a = from + (b - from) * t0;
        b = from + (b - from) * t1;
    }
    Vec2 d = b - a;
    float len = d.Length();
    if (len <= 0) return;
    Vec2 n = Vec2{-d.y, d.x} * (width * 0.5f / len);
    Color32 q = Color32::From(c);
    std::vector<Vertex> v = {{a + n, q, {}}, {b + n, q, {}}, {b - n, q, {}},
                             {b - n, q, {}}, {a - n, q, {}}, {a + n, q, {}}};
    DrawGeometry(nullptr, v);
}

void SdlRenderer::DrawGeometry(const Texture* tex, const std::vector<Vertex>& verts) {
    if (_clipEmpty) return;
    size_t n = verts.size() - verts.size() % 3;
    if (n == 0) return;
    SDL_Texture* t = tex ? Handle(*tex) : nullptr;
    const bool text = tex && static_cast<const SdlTexture*>(tex)->glyphPage;
    ScopeTimer timer(_timing && !_inParticles ? (text ? &_times.textNs : &_times.shapeNs) : nullptr);
    if (t) Tint(t, Color::White());
    _vertexScratch.resize(n);
    // Triangles wholly out of view are left out, and so are those SDL cannot place (its software
    // renderer keeps coordinates in fixed point).
    const ScreenRect view = ViewRect();
    constexpr float kFar = 1e6f;
    size_t kept = 0;
    for (size_t i = 0; i < n; i += 3) {
        float x0 = kFar, y0 = kFar, x1 = -kFar, y1 = -kFar;
        bool placeable = true;
        for (size_t k = i; k < i + 3; ++k) {
            const Vec2 p = verts[k].position;
            placeable = placeable && std::fabs(p.x) < kFar && std::fabs(p.y) < kFar;  // false for NaN too
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        if (!placeable || x1 < view.x || y1 < view.y || x0 > view.x + view.w || y0 > view.y + view.h) continue;
        for (size_t k = i; k < i + 3; ++k) {
            const Vertex& v = verts[k];
            _vertexScratch[kept++] = SDL_Vertex{
                {v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}};
        }
    }
    if (kept == 0) return;
    SDL_RenderGeometry(_sdl, t, _vertexScratch.data(), static_cast<int>(kept), nullptr, 0);
}

void SdlRenderer::SetClip(const ScreenRect* r) {
    if (!r) {
        _clipEmpty = false;
        _clip.reset();
        SDL_RenderSetClipRect(_sdl, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(r->x)), y0 = static_cast<int>(std::floor(r->y));
    int x1 = static_cast<int>(std::ceil(r->x + r->w)), y1 = static_cast<int>(std::ceil(r->y + r->h));
    // SDL reads an empty clip rect as "no clipping"; an empty clip must hide everything instead.
    _clipEmpty = x1 <= x0 || y1 <= y0;
    if (_clipEmpty) return;
    SDL_Rect c{x0, y0, x1 - x0, y1 - y0};
    _clip =
        ScreenRect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(c.w), static_cast<float>(c.h)};
    SDL_RenderSetClipRect(_sdl, &c);
}

// ---- text -------------------------------------------------------------------------------

TextMesh SdlRenderer::LayoutText(const std::string& utf8, const TextStyle& style, float maxWidth, float maxHeight) {
    ScopeTimer timer(_timing ? &_times.textNs : nullptr);
    return _text ? _text->Layout(utf8, style, maxWidth, maxHeight) : TextMesh{};
}

bool SdlRenderer::FontCovers(const std::string& utf8) { return _text && _text->Covers(utf8); }

// ---- registration -----------------------------------------------------------------------

Camera* SdlRenderer::mainCamera() const { return Camera::main(); }
void SdlRenderer::RegisterCamera(Camera* c) { Camera::Register(c); }
void SdlRenderer::UnregisterCamera(Camera* c) { Camera::Unregister(c); }
void SdlRenderer::AddWorld(WorldDrawable* d) { _world.Add(d); }
void SdlRenderer::RemoveWorld(WorldDrawable* d) { _world.Remove(d); }
void SdlRenderer::AddOverlay(OverlayDrawable* d) { _overlays.Add(d); }
void SdlRenderer::RemoveOverlay(OverlayDrawable* d) { _overlays.Remove(d); }

// ---- reading back -----------------------------------------------------------------------

Color32 SdlRenderer::ReadPixel(int x, int y) {
    Color32 out{0, 0, 0, 0};
    if (_surface) {
        if (x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) return out;
        SDL_LockSurface(_surface);
        uint32_t p = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(_surface->pixels) +
                                                        y * _surface->pitch + x * 4);
        SDL_UnlockSurface(_surface);
        SDL_GetRGBA(p, _surface->format, &out.r, &out.g, &out.b, &out.a);
        return out;
    }
    uint32_t p = 0;
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(_sdl, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4) == 0) {
        out = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p),
               static_cast<unsigned char>(p >> 24)};
    }
    return out;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    int rc = -1;
    if (_surface) {
        rc = IMG_SavePNG(_surface, path.c_str());
    } else {
        // The back buffer is gone after Present: draw the frame again and read it before showing anything.
        DrawFrame();
        Vec2 size = outputSize();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        if (s && SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0)
            rc = IMG_SavePNG(s, path.c_str());
        if (s) SDL_FreeSurface(s);
    }
    if (rc != 0) Log::Error("Screenshot {} failed: {}", path, SDL_GetError());
    return rc == 0;
}

}  // namespace engine
