#pragma once
#include <memory>
#include <string>

namespace engine {

struct LocalDateTime {
    int year = 2023, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// The local clock behind an interface, so tests can set the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
};

class SystemClock : public Clock {
public:
    LocalDateTime Now() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(LocalDateTime t = {}) : _t(t) {}
    LocalDateTime Now() const override { return _t; }
    void Set(LocalDateTime t) { _t = t; }
    void AdvanceSeconds(long long s);

private:
    LocalDateTime _t;
};

// Seconds since 1970-01-01 00:00:00 treating t as UTC (only differences matter).
long long ToEpochSeconds(const LocalDateTime& t);
LocalDateTime FromEpochSeconds(long long s);

namespace Platform {
// Persistent data folder: --data-dir, $STRATOSTACK_DATA_DIR, or SDL's per-user pref path.
void SetDataDirOverride(const std::string& dir);
std::string DataDir();
// System language as a BCP-47-ish code ("zh-CN", "zh-TW", "en-US", "ja"...): --lang, $STRATOSTACK_LANG,
// or SDL's preferred locales.
void SetLanguageOverride(const std::string& lang);
std::string SystemLanguage();
// The local clock (the system clock unless a test installed another).
Clock& GetClock();
void SetClock(std::shared_ptr<Clock> clock);  // null restores the system clock
void SetTargetFrameRate(int fps);
int TargetFrameRate();
}  // namespace Platform

}  // namespace engine
