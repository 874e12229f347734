#pragma once
#include <fmt/format.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

// The localisation lookup: a Chinese source text → the text of the current language.
// Tables: every JSON object file of "Locales/zh-CN" or "Locales/en-US", merged in file-name
// order (a later file wins on a repeated key). The language is GameData.settings.language, read
// on first use and again by Reinit(); "zh-CN" selects Chinese, anything else English.
class Loc {
public:
    using TextTable = std::unordered_map<std::string, std::string>;

    // The translated text, or the source itself when the table has no entry.
    static std::string Get(const std::string& source);
    // Get(source) with {0}, {1}… replaced by the arguments ({0:D2} pads a number to two digits,
    // {{ and }} are literal braces).
    template <class... A>
    static std::string Format(const std::string& source, const A&... args) {
        return FormatList(source, {fmt::format("{}", args)...});
    }
    static std::string FormatList(const std::string& source, const std::vector<std::string>& args);
    // Re-reads the language setting and the table.
    static void Reinit();
    // The language code of the table in use ("zh-CN" or "en-US").
    static const std::string& Language();

    // The merged table of one language folder; problems get "file: problem" lines.
    static TextTable LoadTable(const engine::Resources& res, const std::string& language,
                               std::vector<std::string>* problems = nullptr);
    // Fills {n} placeholders in an already translated text.
    static std::string Substitute(const std::string& text, const std::vector<std::string>& args);
};

}  // namespace game
