/*
 * Owns the one current host, created on first use; installing another destroys the old one and
 * invalidates references from GetHost.
 */
#include "game/host/Host.h"

#include "game/host/DesktopHost.h"

namespace game {

namespace {
std::unique_ptr<Host>& Slot() {
    static std::unique_ptr<Host> host;
    return host;
}
}  // namespace

Host& GetHost() {
    auto& host = Slot();
    if (!host) host = std::make_unique<DesktopHost>();
    return *host;
}

void SetHost(std::unique_ptr<Host> host) { Slot() = std::move(host); }

}  // namespace game
