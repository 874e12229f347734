#pragma once
// Engine misuse (a call that cannot do what it was asked) is caught here rather than ignored:
// release builds log the culprit and the call does nothing; the sanitizer build aborts on the
// spot, so the fault shows with its stack.
//
//     if (!ENGINE_CONTRACT(p != this, "SetParent: {} onto itself", Path())) return;
#include <fmt/format.h>

#include <string>

namespace engine {
// Logs the broken contract as an error; aborts in the sanitizer build.
void ContractBroken(const char* condition, const std::string& message);
// Whether a broken contract aborts (the sanitizer build) rather than logs and carries on.
bool ContractsAbort();
}  // namespace engine

// True when cond holds; otherwise reports fmt(...) and gives false (the caller returns).
#define ENGINE_CONTRACT(cond, ...) \
    (static_cast<bool>(cond) ? true : (::engine::ContractBroken(#cond, fmt::format(__VA_ARGS__)), false))
