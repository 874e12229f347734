/*
 * Turns UTF-8 text into textured triangles, rasterising glyphs on demand and packing them into
 * atlas pages shared by all sizes and weights. Layout drives the work: StyledItems finds a face
 * and glyph for each character, BreakLines splits the items into ranges, MeasureLines sizes those
 * and EmitLine writes the vertices. GetGlyph uploads a glyph on first use, so a layout can create
 * textures. PrepareText opens fonts and rasterises ahead without touching the renderer; the
 * constructor adopts the result, and those glyphs get their atlas place when a layout first asks
 * for them.
 */
#include "engine/render/TextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/RichText.h"
#include "engine/render/SdlTexture.h"

namespace engine {

namespace {
// Side of a square atlas page in pixels. Texture coordinates are pixel positions divided by it, so
// Pack and GetGlyph have to agree on it.
constexpr int kPageSize = 1024;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}  // namespace

// A variable that is set but empty is skipped. The system font closes the list, so there is at
// least one candidate.
std::vector<std::string> FontCandidates(const std::string& explicitPath) {
    std::vector<std::string> out;
    if (!explicitPath.empty()) out.push_back(explicitPath);
    if (const char* env = std::getenv("STRATOSTACK_FONT"); env && *env) out.push_back(env);
    out.push_back(kSystemFont);
    return out;
}

namespace {
// The first candidate font that opens; `tried` gets the ones before it that did not.
std::string FindFont(const std::string& explicitPath, std::string* tried) {
    for (const auto& path : FontCandidates(explicitPath)) {
        std::error_code ec;
        // The error_code overload reports an unreadable path as "not a regular file" instead of
        // throwing.
        if (std::filesystem::is_regular_file(path, ec)) {
            // A .ttc holds several faces; the first is the regular one.
            if (TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 16, 0)) {
                // The open at size 16 is only a trial; OpenFace opens the chosen path again for
                // each size in use.
                TTF_CloseFont(f);
                return path;
            }
        }
        *tried += (tried->empty() ? "" : ", ") + path;
    }
    // An empty path means no candidate opened; TextEngine::ok() is false from then on.
    return {};
}

// Bold is a style set on the same font file, which changes the rendered shapes; a bold face is
// therefore kept apart from the regular one of the same size.
TTF_Font* OpenFace(const std::string& path, int px, bool bold) {
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), px, 0);
    if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    return f;
}

// Returns the advance even when there is nothing to draw: blanks, failed renders and glyphs
// without ink come back with w = 0 and an empty block. The caller owns the pixels; the SDL surface
// is gone on return.
GlyphRaster Rasterise(TTF_Font* font, int ascent, char32_t cp) {
    GlyphRaster r;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) r.advance = static_cast<float>(adv);
    bool blank = cp < 0x20 || IsBreakSpace(cp);
    SDL_Surface* s = blank ? nullptr : TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    // The scan below reads whole 32-bit pixels with alpha in the top byte, so any other format is
    // converted first. A failed conversion leaves s null, which ends in the advance-only result.
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
    }
    if (!s) return r;
    // Keep only the inked part: smaller atlas use, and each character's quad hugs its shape.
    SDL_LockSurface(s);
    // Starts as an inverted box: if no pixel has alpha, x1 stays -1 and the ink test after the
    // scan fails.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        // pitch counts bytes and may exceed w * 4, so the row offset is added before the cast to
        // pixels.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 >= x0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        // The ink with a one-pixel clear frame, so filtering at the quad's edge reads nothing else.
        const int bw = w + 2;
        // For ink of 3 x 2 pixels, bw is 5 and the block holds 5 * 4 = 20 pixels; the first ink
        // pixel lands at index 1 * 5 + 1 = 6.
        r.block.assign(static_cast<size_t>(bw) * (h + 2), 0);
        for (int y = 0; y < h; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + (y0 + y) * s->pitch) + x0;
            std::copy(row, row + w, r.block.begin() + (y + 1) * bw + 1);
        }
        // The surface starts at the pen (less any overhang to the left) and at the line top
        // (less any overhang above the ascent).
        int xstart = minx < 0 ? -minx : 0;
        // With ascent 22 and maxy 25 the surface begins 3 pixels above the line top, so ink in its
        // first row gets oy = -3. In the same way minx = -2 with ink in the first column gives ox
        // = -2.
        int ystart = maxy > ascent ? maxy - ascent : 0;
        r.ox = x0 - xstart;
        r.oy = y0 - ystart;
        r.w = w;
        r.h = h;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return r;
}
}  // namespace

// Raw font handles have no owner but PreparedTextDeleter, which closes whatever a TextEngine has
// not taken over.
struct PreparedText {
    bool ttfInit = false;
    std::string initError;
    std::string fontPath, tried;
    struct Face {
        int px = 0;
        bool bold = false;
        TTF_Font* font = nullptr;
        std::unordered_map<char32_t, GlyphRaster> glyphs;
    };
    std::vector<Face> faces;
};

void PreparedTextDeleter::operator()(PreparedText* p) const {
    if (!p) return;
    for (auto& f : p->faces)
        if (f.font) TTF_CloseFont(f.font);
    // Fonts are closed before TTF_Quit, since SDL_ttf needs its library state to release them.
    // ttfInit is false once a TextEngine has taken over the duty to quit.
    if (p->ttfInit) TTF_Quit();
    delete p;
}

// The result is non-null even on failure: initError or an empty fontPath tells the constructor
// what went wrong, so it can log it.
PreparedTextPtr PrepareText(const std::string& explicitFontPath, const std::vector<GlyphKey>& glyphs) {
    PreparedTextPtr p(new PreparedText);
    if (TTF_Init() != 0) {
        // SDL keeps its error text per thread, so the message is copied here for the thread that
        // later builds the TextEngine.
        p->initError = TTF_GetError();
        return p;
    }
    p->ttfInit = true;
    p->fontPath = FindFont(explicitFontPath, &p->tried);
    if (p->fontPath.empty()) return p;
    for (const GlyphKey& k : glyphs) {
        // Same clamp as in GetFace; without it a prepared face could sit under a size that no
        // lookup uses.
        const int px = std::clamp(k.px, 1, kMaxTextPixelSize);
        auto face = std::find_if(p->faces.begin(), p->faces.end(),
                                 [&](const PreparedText::Face& f) { return f.px == px && f.bold == k.bold; });
        if (face == p->faces.end()) {
            TTF_Font* font = OpenFace(p->fontPath, px, k.bold);
            // A size that does not open is left out here; GetFace tries it again when text needs
            // it.
            if (!font) continue;
            p->faces.push_back({px, k.bold, font, {}});
            // push_back may move the vector's storage, so the iterator is taken anew.
            face = std::prev(p->faces.end());
        }
        // Code point 0 stands for the face alone.
        if (k.cp != 0 && !face->glyphs.count(k.cp))
            face->glyphs.emplace(k.cp, Rasterise(face->font, TTF_FontAscent(face->font), k.cp));
    }
    return p;
}

// Failure does not throw: the font path stays empty, ok() is false and Layout returns empty
// meshes.
TextEngine::TextEngine(SDL_Renderer* r, std::shared_ptr<bool> rendererAlive, const std::string& explicitFontPath,
                       PreparedTextPtr prepared)
    : _renderer(r), _alive(std::move(rendererAlive)) {
    std::string tried;
    if (prepared) {
        if (!prepared->ttfInit) {
            Log::Error("Text disabled: SDL_ttf did not start: {}", prepared->initError);
            return;
        }
        // Clearing ttfInit and swapping each font handle for null leaves the deleter nothing to
        // close or quit when `prepared` goes out of scope. Otherwise the adopted fonts would be
        // closed while in use.
        prepared->ttfInit = false;  // ours now
        _ttfInit = true;
        _fontPath = prepared->fontPath;
        tried = prepared->tried;
        for (auto& pf : prepared->faces)
            AddFace(std::exchange(pf.font, nullptr), pf.px, pf.bold)->prepared = std::move(pf.glyphs);
    } else {
        if (TTF_Init() != 0) {
            Log::Error("Text disabled: SDL_ttf did not start: {}", TTF_GetError());
            return;
        }
        _ttfInit = true;
        _fontPath = FindFont(explicitFontPath, &tried);
    }
    if (_fontPath.empty())
        Log::Error("No usable font (tried {}); text will not be drawn. Pass --font or set STRATOSTACK_FONT.", tried);
    else if (!tried.empty())
        Log::Error("Font {} could not be opened; using {}", tried, _fontPath);
    else
        Log::Debug("Font: {}", _fontPath);
}

TextEngine::~TextEngine() {
    for (auto& [key, face] : _faces)
        if (face->font) TTF_CloseFont(face->font);
    _faces.clear();
    _pages.clear();
    if (_ttfInit) TTF_Quit();
}

// Faces are held by unique_ptr, so the returned pointer stays good while other sizes are added.
// Returns null when the font does not open at this size; that is not remembered, so the next call
// tries again, but only the first failure is logged.
TextEngine::Face* TextEngine::GetFace(int px, bool bold) {
    px = std::clamp(px, 1, kMaxTextPixelSize);
    if (auto it = _faces.find({px, bold}); it != _faces.end()) return it->second.get();
    TTF_Font* font = OpenFace(_fontPath, px, bold);
    if (!font) {
        if (!_reportedBrokenSize) Log::Error("Font {} did not open at size {}: {}", _fontPath, px, TTF_GetError());
        _reportedBrokenSize = true;
        return nullptr;
    }
    // Code point 0 records the face itself, so PrepareText can open it even if no glyph of it is
    // listed.
    if (_keepFirstGlyphs && _firstGlyphs.size() < kMaxFirstGlyphs) _firstGlyphs.push_back({px, bold, 0});
    return AddFace(font, px, bold);
}

// Takes ownership of the font. The key must not be in use yet, as the assignment would drop the
// old face without closing its font: GetFace looks first, and PrepareText lists each size and
// weight once.
TextEngine::Face* TextEngine::AddFace(TTF_Font* font, int px, bool bold) {
    auto face = std::make_unique<Face>();
    face->font = font;
    face->px = px;
    face->bold = bold;
    face->ascent = TTF_FontAscent(font);
    face->lineSkip = TTF_FontLineSkip(font);
    Face* raw = face.get();
    _faces[{px, bold}] = std::move(face);
    return raw;
}

// w and h include the clear frame. A spot is always on the newest page, which is why GetGlyph can
// use _pages.back(); older pages get no more glyphs.
bool TextEngine::Pack(int w, int h, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    // A shelf a little taller than the glyph keeps rows full without wasting much height.
    for (Shelf& s : _shelves)
        if (s.h >= h && s.h <= h + h / 4 + 2 && s.x + w <= kPageSize) {
            // For h = 20 a shelf of 20 to 27 rows is accepted (20 + 20 / 4 + 2). The spot is taken
            // by moving the shelf's x on; nothing is ever given back.
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    if (!_pages.empty() && _pageBottom + h > kPageSize) {
        // The page has no height left for a new shelf: any taller shelf with room will do.
        Shelf* best = nullptr;
        for (Shelf& s : _shelves)
            if (s.h >= h && s.x + w <= kPageSize && (!best || s.h < best->h)) best = &s;
        if (best) {
            x = best->x;
            y = best->y;
            best->x += w;
            return true;
        }
    }
    if (_pages.empty() || _pageBottom + h > kPageSize) {
        SDL_Texture* t =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
        if (!t) return false;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Not cleared: each glyph is uploaded with its own clear border.
        auto page = std::make_shared<SdlTexture>(t, _alive);
        page->width = page->height = kPageSize;
        page->path = "(glyphs)";
        page->glyphPage = true;
        _pages.push_back(page);
        // Shelves carry no page number, so those of the previous page have to go before the new
        // page gets its own.
        _shelves.clear();
        _pageBottom = 0;
    }
    // The new shelf is exactly as tall as this glyph and its x already lies behind it.
    _shelves.push_back({_pageBottom, h, w});
    x = 0;
    y = _pageBottom;
    _pageBottom += h;
    return true;
}

// Each glyph is rasterised and uploaded once per face. The reference stays valid as more glyphs
// are added, because unordered_map does not move its elements on a rehash; LayoutItem relies on
// that.
const TextEngine::Glyph& TextEngine::GetGlyph(Face& f, char32_t cp) {
    if (auto it = f.glyphs.find(cp); it != f.glyphs.end()) return it->second;
    GlyphRaster r;
    if (auto p = f.prepared.find(cp); p != f.prepared.end()) {
        // The pixels are needed only until the upload, so they are moved out and the prepared
        // entry is dropped.
        r = std::move(p->second);
        f.prepared.erase(p);
    } else {
        r = Rasterise(f.font, f.ascent, cp);
    }
    // Prepared glyphs are listed too once they are used, so the list reflects what text really
    // needed, not just what was rasterised late.
    if (_keepFirstGlyphs && _firstGlyphs.size() < kMaxFirstGlyphs) _firstGlyphs.push_back({f.px, f.bold, cp});
    Glyph g;
    g.advance = r.advance;
    int px = 0, py = 0;
    // Without ink or without a spot the glyph is still cached, with its advance but no page: it
    // moves the pen and EmitLine draws nothing.
    if (r.w > 0 && Pack(r.w + 2, r.h + 2, px, py)) {
        const SdlTexture* page = _pages.back().get();
        SDL_Rect dst{px, py, r.w + 2, r.h + 2};
        SDL_UpdateTexture(page->handle, &dst, r.block.data(), (r.w + 2) * 4);
        g.ox = r.ox;
        g.oy = r.oy;
        g.w = r.w;
        g.h = r.h;
        g.page = page;
        // The coordinates skip the frame: ink 8 wide placed at px = 10 spans 11 / 1024 to 19 /
        // 1024, while the quad stays 8 pixels wide.
        g.u0 = (px + 1) / static_cast<float>(kPageSize);
        g.v0 = (py + 1) / static_cast<float>(kPageSize);
        g.u1 = (px + 1 + r.w) / static_cast<float>(kPageSize);
        g.v1 = (py + 1 + r.h) / static_cast<float>(kPageSize);
    }
    return f.glyphs.emplace(cp, g).first->second;
}

// Hands the list over and ends the recording, so a second call returns an empty list.
std::vector<GlyphKey> TextEngine::TakeFirstGlyphs() {
    _keepFirstGlyphs = false;
    return std::exchange(_firstGlyphs, {});
}

// Asks the font without rasterising anything. Control characters and break spaces are passed over,
// so text made of those alone, or empty text, counts as covered. U+FFFD, the replacement
// character, counts as not covered whatever the font has.
bool TextEngine::Covers(const std::string& utf8) {
    if (!ok()) return false;
    Face* f = GetFace(32, false);
    if (!f) return false;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c < 0x20 || IsBreakSpace(c)) continue;
        if (c == 0xFFFD || !TTF_GlyphIsProvided32(f->font, c)) return false;
    }
    return true;
}

// Sizes are scaled before rasterising, so glyphs are drawn at their final pixel size: size 18 at
// scale 1.5 uses the 27-pixel face. Characters whose own size does not open fall back to `base`,
// which must not be null.
std::vector<TextEngine::LayoutItem> TextEngine::StyledItems(const std::string& utf8, const TextStyle& style,
                                                            float scale, Face* base) {
    auto px = [&](int size) { return static_cast<int>(std::lround(size * scale)); };
    std::vector<LayoutItem> items;
    for (const auto& sc : ParseStyledText(utf8, style.rich, style.color, style.size, style.bold)) {
        if (sc.cp == '\r') continue;
        Face* f = GetFace(px(sc.size), sc.bold);
        if (!f) f = base;
        // A newline keeps its item, since BreakLines looks for it, but has no glyph and so no
        // width.
        items.push_back({sc.cp, sc.color, f, sc.cp == '\n' ? nullptr : &GetGlyph(*f, sc.cp)});
    }
    return items;
}

namespace {
// A template because LayoutItem is private to TextEngine and cannot be named from here.
template <typename Item>
float AdvanceOf(const std::vector<Item>& items, size_t i) {
    return items[i].glyph ? items[i].glyph->advance : 0.0f;
}
}  // namespace

// Greedy line breaking: latin breaks at spaces, CJK between any two characters.
std::vector<TextEngine::LayoutLine> TextEngine::BreakLines(const std::vector<LayoutItem>& items, bool wrap,
                                                           float maxWidth) {
    std::vector<LayoutLine> lines;
    size_t lineStart = 0;
    float x = 0;
    size_t lastBreak = 0;  // 0 = none (a break at lineStart is no break)
    for (size_t i = 0; i < items.size(); ++i) {
        char32_t cp = items[i].cp;
        if (cp == '\n') {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            x = 0;
            lastBreak = 0;
            continue;
        }
        // A break at i means that item i would start the next line.
        if (i > lineStart && CanBreakBetween(items[i - 1].cp, cp)) lastBreak = i;
        float adv = AdvanceOf(items, i);
        // Spaces do not force a wrap; they hang past the edge and MeasureLines leaves them out.
        // The test i > lineStart gives each wrapped line at least one character, even in a box
        // narrower than that. The 0.01 absorbs rounding in the summed advances.
        if (wrap && i > lineStart && !IsBreakSpace(cp) && x + adv > maxWidth + 0.01f) {
            // Example: "ab cd", 10 per character, width 45. At 'd' x is 40 and 50 does not fit, so
            // the line ends at the break before 'c', giving [0, 3) and [3, 5). Without such a
            // break the word is cut right before i.
            size_t breakAt = lastBreak > lineStart ? lastBreak : i;
            lines.push_back({lineStart, breakAt});
            lineStart = breakAt;
            while (lineStart < i && IsBreakSpace(items[lineStart].cp)) ++lineStart;
            x = 0;
            lastBreak = 0;
            // The characters between the break and i were counted on the old line; their width and
            // break points are worked out again for the new one. In the example x becomes 10 for
            // 'c' before 'd' is added.
            for (size_t k = lineStart; k < i; ++k) {
                if (k > lineStart && CanBreakBetween(items[k - 1].cp, items[k].cp)) lastBreak = k;
                x += AdvanceOf(items, k);
            }
            if (i > lineStart && CanBreakBetween(items[i - 1].cp, cp)) lastBreak = i;
        }
        x += adv;
    }
    // The last line is added even when empty, so there is at least one line and MeasureLines can
    // read tops.back().
    lines.push_back({lineStart, items.size()});
    return lines;
}

// Each line's width (without trailing spaces), top and ascent; the block's width and height.
TextEngine::LineMetrics TextEngine::MeasureLines(const std::vector<LayoutItem>& items,
                                                 const std::vector<LayoutLine>& lines, const Face& base,
                                                 float lineSpacing) {
    auto lineWidth = [&](const LayoutLine& l) {
        size_t end = l.end;
        while (end > l.begin && IsBreakSpace(items[end - 1].cp)) --end;
        float w = 0;
        for (size_t k = l.begin; k < end; ++k) w += AdvanceOf(items, k);
        return w;
    };
    LineMetrics lm;
    float top = 0, lastSkip = static_cast<float>(base.lineSkip);
    for (const auto& l : lines) {
        int asc = 0, skip = 0;
        for (size_t k = l.begin; k < l.end; ++k) {
            // The tallest face on the line sets its ascent and height, so mixed sizes share one
            // baseline without overlapping the line above.
            asc = std::max(asc, items[k].face->ascent);
            skip = std::max(skip, items[k].face->lineSkip);
        }
        // An empty line has no faces to measure and takes the height of the base style.
        if (skip == 0) asc = base.ascent, skip = base.lineSkip;
        lm.widths.push_back(lineWidth(l));
        lm.maxW = std::max(lm.maxW, lm.widths.back());
        lm.tops.push_back(top);
        lm.ascents.push_back(static_cast<float>(asc));
        top += skip * lineSpacing;
        lastSkip = static_cast<float>(skip);
    }
    // lineSpacing stretches the distance between lines but not the last line: two lines of 20 at
    // spacing 1.5 have tops 0 and 30 and a total height of 50, not 60.
    lm.totalH = lm.tops.back() + lastSkip;
    return lm;
}

// Two triangles per glyph, one vertex run per atlas page.
void TextEngine::EmitLine(TextMesh& mesh, std::vector<std::pair<const Texture*, size_t>>& runOf,
                          const std::vector<LayoutItem>& items, const LayoutLine& l, float penX, float baseline) {
    for (size_t k = l.begin; k < l.end; ++k) {
        const LayoutItem& it = items[k];
        const Glyph* g = it.glyph;
        if (g && g->w > 0 && g->page) {
            // oy counts from the glyph's own face top, so that face's ascent is taken off the
            // shared baseline. On a baseline of 30, a face with ascent 20 has its top at 10.
            float x0 = penX + g->ox, y0 = baseline - it.face->ascent + g->oy;
            float x1 = x0 + g->w, y1 = y0 + g->h;
            size_t run = SIZE_MAX;
            // runOf lives as long as the whole layout, so later lines add to the run a page
            // already has instead of starting another.
            for (auto& [tex, idx] : runOf)
                if (tex == g->page) run = idx;
            if (run == SIZE_MAX) {
                run = mesh.runs.size();
                runOf.push_back({g->page, run});
                mesh.runs.push_back({g->page, {}});
            }
            Color32 c = Color32::From(it.color);
            auto& v = mesh.runs[run].vertices;
            v.push_back({{x0, y0}, c, {g->u0, g->v0}});
            v.push_back({{x1, y0}, c, {g->u1, g->v0}});
            v.push_back({{x1, y1}, c, {g->u1, g->v1}});
            v.push_back({{x1, y1}, c, {g->u1, g->v1}});
            v.push_back({{x0, y1}, c, {g->u0, g->v1}});
            v.push_back({{x0, y0}, c, {g->u0, g->v0}});
        }
        // Blanks and glyphs without a page still move the pen.
        penX += g ? g->advance : 0.0f;
    }
}

// A maxWidth or maxHeight of 0 or less means no limit: the text's own size serves as the box and
// wrapping is off. mesh.size is the measured text, not the box.
TextMesh TextEngine::Layout(const std::string& utf8, const TextStyle& style, float maxWidth, float maxHeight) {
    TextMesh mesh;
    if (!ok() || utf8.empty()) return mesh;
    const float scale = style.scale > 0 ? style.scale : 1.0f;
    Face* base = GetFace(static_cast<int>(std::lround(style.size * scale)), style.bold);
    if (!base) return mesh;
    const std::vector<LayoutItem> items = StyledItems(utf8, style, scale, base);
    const std::vector<LayoutLine> lines = BreakLines(items, style.wrap && maxWidth > 0, maxWidth);
    const LineMetrics lm = MeasureLines(items, lines, *base, style.lineSpacing);
    mesh.size = {lm.maxW, lm.totalH};
    const float boxW = maxWidth > 0 ? maxWidth : lm.maxW;
    const float boxH = maxHeight > 0 ? maxHeight : lm.totalH;
    float dy = style.valign == TextVAlign::Middle   ? (boxH - lm.totalH) * 0.5f
               : style.valign == TextVAlign::Bottom ? boxH - lm.totalH
                                                    : 0.0f;
    std::vector<std::pair<const Texture*, size_t>> runOf;
    for (size_t li = 0; li < lines.size(); ++li) {
        // Offsets go negative when a line is wider than the box: a centred line of 140 in a box of
        // 100 starts at -20 and sticks out equally on both sides.
        float dx = style.align == TextAlign::Center  ? (boxW - lm.widths[li]) * 0.5f
                   : style.align == TextAlign::Right ? boxW - lm.widths[li]
                                                     : 0.0f;
        // Whole pixels keep glyphs crisp.
        const float baseline = std::round(dy + lm.tops[li] + lm.ascents[li]);
        EmitLine(mesh, runOf, items, lines[li], std::round(dx), baseline);
    }
    return mesh;
}

}  // namespace engine
