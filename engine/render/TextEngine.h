#pragma once
// Internal to engine/render: SDL2_ttf fonts, glyph atlases and text layout.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlTexture;

// The font files tried in order: the explicit path, $STRATOSTACK_FONT, the system CJK font.
std::vector<std::string> FontCandidates(const std::string& explicitPath);

// Text sizes the engine draws (larger ones are drawn at this size).
constexpr int kMaxTextPixelSize = 256;
// How many glyphs the first frames' list keeps (and a warm start reads back).
constexpr size_t kMaxFirstGlyphs = 1024;

// A glyph at one pixel size and weight.
struct GlyphKey {
    int px = 0;
    bool bold = false;
    char32_t cp = 0;
};

// A glyph's inked pixels with a one-pixel clear frame, before it has a place in an atlas.
struct GlyphRaster {
    float advance = 0;
    int ox = 0, oy = 0, w = 0, h = 0;  // ink box relative to (pen x, line top); w = 0: nothing to draw
    std::vector<uint32_t> block;       // (w + 2) x (h + 2) ARGB pixels
};

// Fonts opened and glyphs rasterised ahead of the text engine, on a thread of their own while the
// window opens. Made by PrepareText, handed to one TextEngine, which adopts the fonts.
struct PreparedText;
struct PreparedTextDeleter {
    void operator()(PreparedText* p) const;
};
using PreparedTextPtr = std::unique_ptr<PreparedText, PreparedTextDeleter>;
// Uses SDL_ttf: nothing else may use it until the result is handed to a TextEngine.
PreparedTextPtr PrepareText(const std::string& explicitFontPath, const std::vector<GlyphKey>& glyphs);

class TextEngine {
public:
    // With `prepared`, its fonts and glyphs are taken over instead of opening the font again.
    TextEngine(SDL_Renderer* r, std::shared_ptr<bool> rendererAlive, const std::string& explicitFontPath,
               PreparedTextPtr prepared = nullptr);
    ~TextEngine();
    bool ok() const { return !_fontPath.empty(); }
    const std::string& fontPath() const { return _fontPath; }

    TextMesh Layout(const std::string& utf8, const TextStyle& style, float maxWidth, float maxHeight);
    bool Covers(const std::string& utf8);

    // The glyphs rasterised since the engine started, in order (at most a few hundred are kept);
    // stops keeping them.
    std::vector<GlyphKey> TakeFirstGlyphs();

private:
    struct Glyph {
        float advance = 0;
        int ox = 0, oy = 0, w = 0, h = 0;  // ink box relative to (pen x, line top)
        const SdlTexture* page = nullptr;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Face {
        TTF_Font* font = nullptr;
        int px = 0;
        bool bold = false;
        int ascent = 0, lineSkip = 0;
        std::unordered_map<char32_t, Glyph> glyphs;
        std::unordered_map<char32_t, GlyphRaster> prepared;  // rasterised ahead, not yet placed
    };
    // A row of the newest atlas page holding glyphs of about one height.
    struct Shelf {
        int y = 0, h = 0, x = 0;
    };
    Face* GetFace(int px, bool bold);
    Face* AddFace(TTF_Font* font, int px, bool bold);
    const Glyph& GetGlyph(Face& f, char32_t cp);
    // A free w x h spot on the newest page (a new page when none is left).
    bool Pack(int w, int h, int& x, int& y);

    // Layout, step by step: styled characters with their glyphs, lines, line sizes, vertices.
    struct LayoutItem {
        char32_t cp;
        Color color;
        Face* face;
        const Glyph* glyph;
    };
    struct LayoutLine {
        size_t begin, end;
    };
    struct LineMetrics {
        std::vector<float> widths, tops, ascents;
        float maxW = 0, totalH = 0;
    };
    std::vector<LayoutItem> StyledItems(const std::string& utf8, const TextStyle& style, float scale, Face* base);
    static std::vector<LayoutLine> BreakLines(const std::vector<LayoutItem>& items, bool wrap, float maxWidth);
    static LineMetrics MeasureLines(const std::vector<LayoutItem>& items, const std::vector<LayoutLine>& lines,
                                    const Face& base, float lineSpacing);
    static void EmitLine(TextMesh& mesh, std::vector<std::pair<const Texture*, size_t>>& runOf,
                         const std::vector<LayoutItem>& items, const LayoutLine& l, float penX, float baseline);

    SDL_Renderer* _renderer;
    std::shared_ptr<bool> _alive;
    std::string _fontPath;
    std::map<std::pair<int, bool>, std::unique_ptr<Face>> _faces;
    // All sizes share the atlas pages: a page per size cost 4 MiB each, dozens of them over a session.
    std::vector<std::shared_ptr<SdlTexture>> _pages;
    std::vector<Shelf> _shelves;  // on the newest page
    int _pageBottom = 0;          // first row of the newest page no shelf uses
    bool _ttfInit = false;
    bool _reportedBrokenSize = false;
    bool _keepFirstGlyphs = true;
    std::vector<GlyphKey> _firstGlyphs;
};

}  // namespace engine
