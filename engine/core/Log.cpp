/*
 * Hands debug and error lines to one shared spdlog logger and keeps the latest of them in a
 * bounded, mutex-guarded list that can be searched. A line is stored first and then logged, so the
 * list holds it even when its level is filtered from stderr. The logger comes from Init, or from a
 * stderr-only fallback if a line arrives earlier.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <mutex>

namespace engine::Log {

namespace {
std::shared_ptr<spdlog::logger> g_logger;
std::deque<std::string> g_recent;
std::mutex g_mutex;
bool g_quiet = false;
constexpr size_t kRecentMax = 500;

// Init replaces this fallback; lines logged before then reach stderr only.
spdlog::logger& Logger() {
    if (!g_logger) {
        auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        if (g_quiet) err->set_level(spdlog::level::err);
        g_logger = std::make_shared<spdlog::logger>("stratostack", err);
        g_logger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
        g_logger->set_level(spdlog::level::debug);
    }
    return *g_logger;
}

void Remember(const std::string& line) {
    std::lock_guard lock(g_mutex);
    g_recent.push_back(line);
    // The 501st line pushes out the oldest.
    if (g_recent.size() > kRecentMax) g_recent.pop_front();
}
}  // namespace

void Init(const std::string& logFilePath) {
    std::vector<spdlog::sink_ptr> sinks;
    auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    if (g_quiet) err->set_level(spdlog::level::err);
    sinks.push_back(err);
    if (!logFilePath.empty()) {
        try {
            // true empties an existing file. The sink throws when it cannot open the path, and
            // logging then goes on with stderr alone.
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFilePath, true));
        } catch (const std::exception& ex) {
            fmt::print(stderr, "log file {} unavailable: {}\n", logFilePath, ex.what());
        }
    }
    g_logger = std::make_shared<spdlog::logger>("stratostack", sinks.begin(), sinks.end());
    g_logger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
    g_logger->set_level(spdlog::level::debug);
    // Errors are written out at once; debug lines may wait in the file buffer until the next
    // flush.
    g_logger->flush_on(spdlog::level::err);
}

void Shutdown() {
    if (g_logger) g_logger->flush();
}

// The flag is also stored for loggers built later. File sinks are left alone, so they still get
// debug lines.
void SetQuiet(bool quiet) {
    g_quiet = quiet;
    if (g_logger)
        for (auto& s : g_logger->sinks())
            if (dynamic_cast<spdlog::sinks::stderr_color_sink_mt*>(s.get()))
                s->set_level(quiet ? spdlog::level::err : spdlog::level::trace);
}

void DebugLine(const std::string& line) {
    Remember(line);
    Logger().debug("{}", line);
}

void ErrorLine(const std::string& line) {
    Remember(line);
    Logger().error("{}", line);
}

std::vector<std::string> Recent() {
    std::lock_guard lock(g_mutex);
    return {g_recent.begin(), g_recent.end()};
}

void ClearRecent() {
    std::lock_guard lock(g_mutex);
    g_recent.clear();
}

bool RecentContains(const std::string& fragment) {
    std::lock_guard lock(g_mutex);
    for (auto& l : g_recent)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine::Log
