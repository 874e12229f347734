#pragma once
#include <fmt/format.h>

#include <string>
#include <vector>

namespace engine {

// Debug and error lines go to stderr and to a log file in the data dir.
namespace Log {
void Init(const std::string& logFilePath);  // empty: stderr only
void Shutdown();
void SetQuiet(bool quiet);  // tests: keep debug lines off stderr
void DebugLine(const std::string& line);
void ErrorLine(const std::string& line);
template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
    DebugLine(fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    ErrorLine(fmt::format(f, std::forward<A>(a)...));
}
// The most recent lines (both levels, newest last), for tests and the report.
std::vector<std::string> Recent();
void ClearRecent();
bool RecentContains(const std::string& fragment);
}  // namespace Log

}  // namespace engine
