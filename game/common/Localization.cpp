/*
 * Loads the text table of the current language and fills numbered placeholders in its texts. The
 * lookups share one cached state and make sure it is loaded before they read it, so callers need
 * no set-up call. The cache holds until Reinit drops it or another engine becomes current.
 * LoadTable and Substitute do not touch that state and work from their arguments.
 */
#include "game/common/Localization.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/res/Resources.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"

namespace game {

namespace {

struct State {
    bool loaded = false;
    std::string language = "en-US";
    engine::Ref<engine::Node> home;  // survivors root of the engine the table was loaded for
    Loc::TextTable table;
};

State& S() {
    static State s;
    return s;
}

// Without a current engine the state stays as it is: at first an empty table, so Get gives back
// its source text. The language setting is read only during a load, so a change to it does not
// reach a loaded table until Reinit.
void EnsureLoaded() {
    State& s = S();
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    // A new engine (each test makes one, maybe on other assets) loads its own table.
    engine::Node* home = e->scenes().survivorsRoot();
    if (s.loaded && s.home.get() == home) return;
    s.language = DataMgr::IsChinese() ? "zh-CN" : "en-US";
    s.table = Loc::LoadTable(e->resources(), s.language);
    s.home = home;
    s.loaded = true;
}

}  // namespace

// A file that cannot be read or parsed is reported and skipped, while a value that is not text
// costs only its own entry. Any language but the two known ones gives an empty table without a
// report.
Loc::TextTable Loc::LoadTable(const engine::Resources& res, const std::string& language,
                              std::vector<std::string>* problems) {
    TextTable out;
    if (language != "zh-CN" && language != "en-US") return out;  // never build a path from other text
    auto report = [&](const std::string& line) {
        engine::Log::Error("{}", line);
        if (problems) problems->push_back(line);
    };
    auto paths = res.ListFolder("Locales/" + language, {".json"});
    for (const std::string& path : paths) {
        auto text = res.LoadText(path);
        if (!text) {
            report(path + ": cannot be read");
            continue;
        }
        try {
            // The whole file is parsed before its first entry is stored, so a syntax error
            // anywhere in it keeps all its texts out of the table.
            auto doc = nlohmann::ordered_json::parse(*text);
            if (!doc.is_object()) {
                report(path + ": not a JSON object");
                continue;
            }
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                if (!it.value().is_string()) {
                    report(path + ": \"" + it.key() + "\": the text is not a string");
                    continue;
                }
                out[it.key()] = it.value().get<std::string>();
            }
        } catch (const std::exception& ex) {
            report(path + ": does not parse: " + ex.what());
        }
    }
    return out;
}

std::string Loc::Get(const std::string& source) {
    EnsureLoaded();
    const State& s = S();
    auto it = s.table.find(source);
    return it == s.table.end() ? source : it->second;
}

std::string Loc::FormatList(const std::string& source, const std::vector<std::string>& args) {
    // Translating comes first, so a translation may place the placeholders in another order than
    // the source does.
    return Substitute(Get(source), args);
}

void Loc::Reinit() {
    S().loaded = false;
    EnsureLoaded();
}

const std::string& Loc::Language() {
    EnsureLoaded();
    return S().language;
}

// Works in one pass and does not scan inserted values again, so braces inside an argument stay as
// they are. "{{{0:D2}}}" with "7" gives "{07}": a literal brace, the padded value, a literal
// brace.
std::string Loc::Substitute(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        size_t close = text.find('}', i);
        if (close == std::string::npos) {
            // A brace that is never closed cannot start a placeholder, so the rest of the text is
            // copied unchanged.
            out.append(text, i, std::string::npos);
            break;
        }
        std::string inner = text.substr(i + 1, close - i - 1);
        std::string fmtSpec;
        if (size_t colon = inner.find(':'); colon != std::string::npos) {
            fmtSpec = inner.substr(colon + 1);
            inner.resize(colon);
        }
        // The limit of three digits keeps stoul from overflowing.
        bool numeric = !inner.empty() && inner.size() < 4 && inner.find_first_not_of("0123456789") == std::string::npos;
        size_t index = numeric ? std::stoul(inner) : 0;
        if (!numeric || index >= args.size()) {
            out.append(text, i, close - i + 1);  // not ours: leave it as written
            i = close;
            continue;
        }
        std::string value = args[index];
        if (fmtSpec.size() >= 2 && (fmtSpec[0] == 'D' || fmtSpec[0] == 'd') &&
            fmtSpec.find_first_not_of("0123456789", 1) == std::string::npos && fmtSpec.size() < 4) {
            size_t width = std::stoul(fmtSpec.substr(1));
            // The sign is set aside so that the zeros go after it: "-7" with D2 becomes "-07".
            bool neg = !value.empty() && value[0] == '-';
            std::string digits = neg ? value.substr(1) : value;
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            value = neg ? "-" + digits : digits;
        }
        out += value;
        i = close;
    }
    return out;
}

}  // namespace game
