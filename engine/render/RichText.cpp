/*
 * Turns label text into characters a layout can place, and says where a line of them may break.
 * ParseStyledText first decodes the UTF-8, then walks the code points once, keeping the open tags
 * on stacks and stamping the current style on each character it emits. Markup is judged by the
 * small value parsers, and whatever they refuse stays in the output as plain text. The line-break
 * functions keep no state and look at one or two code points at a time.
 */
#include "engine/render/RichText.h"

#include <cstdlib>
#include <utility>

namespace engine {

// Each pass of the loop consumes at least one byte and emits exactly one code point, so the
// reserve covers the worst case. Example: E7 BA A2 starts with 7, becomes 0x1FA after the second
// byte and U+7EA2 after the third.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length. 0 marks a byte that cannot start a
        // character, such as a stray continuation byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length check comes before the inner loop, which then reads s[i + k] without a bound
        // of its own; a sequence cut off at the end of the text lands here.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and out-of-range values are not characters.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by length. C0 80 decodes to 0, below the two-byte minimum of 0x80, so it
        // is refused.
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a valid character right after a broken one is still
            // found. C0 80 therefore gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Does not check its input: surrogates or values above 0x10FFFF are the caller's concern.
// DecodeUtf8 never produces them.
std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Writes out only on success. One pair of surrounding double quotes is dropped first, so "red" in
// quotes and bare red both work.
bool ParseColorValue(std::u32string_view v, Color& out) {
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        // Fixing the length at 7 or 9 keeps the digit pairs read below inside v. With 7, alpha
        // keeps its preset 255: #ff8000 gives 255, 128, 0, 255.
        if (v.size() != 7 && v.size() != 9) return false;
        int ch[4] = {0, 0, 0, 255};
        for (size_t k = 0; k < (v.size() - 1) / 2; ++k) {
            int hi = HexDigit(v[1 + 2 * k]), lo = HexDigit(v[2 + 2 * k]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = hi * 16 + lo;
        }
        out = {ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, ch[3] / 255.0f};
        return true;
    }
    static const std::pair<const char*, Color> kNamed[] = {
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},       {"orange", {1, 0.647f, 0, 1}},   {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
    };
    std::string name;
    for (char32_t c : v) {
        // Refused before the narrowing to char, which could otherwise turn another character into
        // an ASCII letter. Names match in either case.
        if (c > 0x7F) return false;
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    for (auto& [n, c] : kNamed)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

bool ParseSizeValue(std::u32string_view v, int& out) {
    // Four digits at most keeps n at 9999 or less, so the sum cannot overflow.
    if (v.empty() || v.size() > 4) return false;
    int n = 0;
    for (char32_t c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<int>(c - '0');
    }
    if (n <= 0) return false;
    out = n;
    return true;
}

}  // namespace

// Colours, sizes and bold are tracked separately, so tags may close in any order: in
// <b><color=red>x</b>y</color> the y is red but not bold. A tag left open lasts to the end of the
// text.
std::vector<StyledChar> ParseStyledText(std::string_view utf8, bool rich, Color baseColor, int baseSize,
                                        bool baseBold) {
    std::u32string text = DecodeUtf8(utf8);
    std::vector<StyledChar> out;
    out.reserve(text.size());
    std::vector<Color> colors;
    std::vector<int> sizes;
    // italicDepth only decides whether a closing tag has a partner; it never reaches the output.
    int boldDepth = 0, italicDepth = 0;
    // The innermost open tag wins, and the base style returns once a stack is empty. Closing tags
    // cannot switch off baseBold.
    auto push = [&](char32_t cp) {
        out.push_back({cp, colors.empty() ? baseColor : colors.back(), sizes.empty() ? baseSize : sizes.back(),
                       baseBold || boldDepth > 0});
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (!rich || c != '<') {
            push(c);
            continue;
        }
        size_t close = text.find(U'>', i + 1);
        if (close == std::u32string::npos) {
            push(c);
            continue;
        }
        std::u32string_view tag(text.data() + i + 1, close - i - 1);
        bool handled = false;
        if (tag == U"b") {
            ++boldDepth;
            handled = true;
        } else if (tag == U"/b") {
            if (boldDepth > 0) --boldDepth, handled = true;
        } else if (tag == U"i") {
            ++italicDepth;
            handled = true;
        } else if (tag == U"/i") {
            if (italicDepth > 0) --italicDepth, handled = true;
        } else if (tag == U"/color") {
            if (!colors.empty()) colors.pop_back(), handled = true;
        } else if (tag == U"/size") {
            if (!sizes.empty()) sizes.pop_back(), handled = true;
        } else if (tag.substr(0, 6) == U"color=") {
            Color col;
            if (ParseColorValue(tag.substr(6), col)) colors.push_back(col), handled = true;
        } else if (tag.substr(0, 5) == U"size=") {
            int sz = 0;
            if (ParseSizeValue(tag.substr(5), sz)) sizes.push_back(sz), handled = true;
        }
        // Only the '<' is emitted and scanning goes on with the next character, so a real tag
        // further in still counts: in "a < b <b>c" the first try reads " b <b" and fails, yet the
        // later <b> is applied.
        if (!handled) {
            push(c);
            continue;
        }
        // Lands on the '>', which the loop's own increment then passes.
        i = close;
    }
    return out;
}

// The last range is Unicode planes 2 and 3, home of the rarer ideographs. The ranges also take in
// CJK punctuation and the ideographic space U+3000, so a true result does not mean a letter.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, kana, CJK symbols and unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool IsNoLineStart(char32_t c) {
    static constexpr std::u32string_view kSet = U"，。、；：？！）》」』】〕〉”’…·,.;:?!)]}%";
    return kSet.find(c) != std::u32string_view::npos;
}

bool IsNoLineEnd(char32_t c) {
    static constexpr std::u32string_view kSet = U"（《「『【〔〈“‘([{";
    return kSet.find(c) != std::u32string_view::npos;
}

// The punctuation rules come first because marks such as "，" also count as CJK and would otherwise
// allow a break before them. Between "a" and a plain space the answer is no, after the space it is
// yes, so the space stays with the word before it.
bool CanBreakBetween(char32_t a, char32_t b) {
    if (IsNoLineStart(b) || IsNoLineEnd(a)) return false;
    if (IsBreakSpace(a)) return true;
    return IsCjk(a) || IsCjk(b);
}

}  // namespace engine
