/*
 * Converts local dates to seconds and back, and holds the process-wide data folder, language,
 * clock and frame rate settings. Folder and language are worked out afresh on each call: the
 * override first, then the environment variable, then SDL, then a fallback. Date arithmetic goes
 * through a day count, so carries over months and years need no special case.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace engine {

namespace {
std::string g_dataDirOverride;
std::string g_langOverride;
std::shared_ptr<Clock> g_clock;
int g_targetFps = 60;

// Days from civil date (proleptic Gregorian).
long long DaysFromCivil(int y, unsigned m, unsigned d) {
    // Years start in March here, so the leap day comes last; January and February belong to the
    // year before.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1 and yoe 399, where plain division would
    // give era 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

LocalDateTime SystemClock::Now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

long long ToEpochSeconds(const LocalDateTime& t) {
    return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400LL +
           t.hour * 3600LL + t.minute * 60LL + t.second;
}

LocalDateTime FromEpochSeconds(long long s) {
    // Rounds down so rem stays in 0..86399: -1 gives day -1 and rem 86399, which is 23:59:59 on
    // the day before the epoch.
    long long days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    long long rem = s - days * 86400;
    // Civil from days.
    long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing: the last day, doe 146096, gives 145999 / 365 = 399,
    // while without the last term it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    LocalDateTime out;
    out.year = static_cast<int>(y + (m <= 2));
    out.month = static_cast<int>(m);
    out.day = static_cast<int>(d);
    out.hour = static_cast<int>(rem / 3600);
    out.minute = static_cast<int>((rem % 3600) / 60);
    out.second = static_cast<int>(rem % 60);
    return out;
}

void ManualClock::AdvanceSeconds(long long s) { _t = FromEpochSeconds(ToEpochSeconds(_t) + s); }

namespace Platform {

void SetDataDirOverride(const std::string& dir) { g_dataDirOverride = dir; }

std::string DataDir() {
    if (!g_dataDirOverride.empty()) return g_dataDirOverride;
    if (const char* env = std::getenv("STRATOSTACK_DATA_DIR"); env && *env) return env;
    std::string dir;
    if (char* pref = SDL_GetPrefPath("Stratostack", "Stratostack")) {
        dir = pref;
        SDL_free(pref);
        while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    }
    if (dir.empty()) dir = (std::filesystem::temp_directory_path() / "stratostack").string();
    return dir;
}

void SetLanguageOverride(const std::string& lang) { g_langOverride = lang; }

std::string SystemLanguage() {
    if (!g_langOverride.empty()) return g_langOverride;
    if (const char* env = std::getenv("STRATOSTACK_LANG"); env && *env) return env;
    std::string out = "en-US";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null, so locales[0] can be read even
        // in an empty list; country may be null too, which leaves the language alone.
        if (locales[0].language) {
            out = locales[0].language;
            if (locales[0].country) out += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
    }
    return out;
}

Clock& GetClock() {
    // Made on first use, and again after SetClock(nullptr). SetClock may destroy the old clock, so
    // callers should not keep the reference across it.
    if (!g_clock) g_clock = std::make_shared<SystemClock>();
    return *g_clock;
}

void SetClock(std::shared_ptr<Clock> clock) { g_clock = std::move(clock); }

void SetTargetFrameRate(int fps) { g_targetFps = fps > 0 ? fps : 60; }
int TargetFrameRate() { return g_targetFps; }

}  // namespace Platform

}  // namespace engine
