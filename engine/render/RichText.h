#pragma once
// Text decoding for layout: UTF-8 to code points, and the markup subset labels accept:
// <color=#rrggbb[aa]> or <color=name>, <b>, <i> (accepted, drawn upright), <size=n>, each closed
// by its </tag>. A tag that does not parse, or a closing tag with nothing open, stays as text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct StyledChar {
    char32_t cp = 0;
    Color color;
    int size = 32;  // pixels, before the canvas scale
    bool bold = false;
};

// Decodes UTF-8; broken sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

// Splits text into characters with their style. Without `rich` every character gets the base style.
std::vector<StyledChar> ParseStyledText(std::string_view utf8, bool rich, Color baseColor, int baseSize, bool baseBold);

// Line-breaking classes.
bool IsCjk(char32_t c);
bool IsBreakSpace(char32_t c);
// Punctuation that may not start a line ("，", "。", ")", "!" ...).
bool IsNoLineStart(char32_t c);
// Punctuation that may not end a line ("（", "《", "(" ...).
bool IsNoLineEnd(char32_t c);
// Whether a line may break between a and b (b moves to the next line).
bool CanBreakBetween(char32_t a, char32_t b);

}  // namespace engine
