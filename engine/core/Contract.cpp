/*
 * Reports a broken contract in the log, then either returns to the macro, which yields false, or
 * aborts when STRATOSTACK_CONTRACTS_ABORT is defined.
 */
#include "engine/core/Contract.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

bool ContractsAbort() {
#ifdef STRATOSTACK_CONTRACTS_ABORT
    return true;
#else
    return false;
#endif
}

void ContractBroken(const char* condition, const std::string& message) {
    Log::Error("Contract broken: {} (needs {})", message, condition);
    if (ContractsAbort()) {
        Log::Shutdown();
        std::abort();
    }
}

}  // namespace engine
