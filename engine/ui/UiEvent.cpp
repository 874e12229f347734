/*
 * Loads listener bindings from a layout and delivers them as messages to a node's components.
 * ReadActionBindings fills a list the control keeps, and the control's listener later hands one
 * entry to SendBinding with the event's value as text.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"

namespace engine {

bool ReadActionBindings(const PropReader& p, const char* key, std::vector<ActionBinding>& out) {
    if (!p.Has(key)) return false;
    auto objs = p.Objects(key);
    out.clear();
    out.resize(objs.size());  // resolvers keep pointers into this list
    for (size_t i = 0; i < objs.size(); ++i) {
        auto& o = objs[i];
        if (!o.Read("method", out[i].method) || out[i].method.empty()) o.Fail("a binding needs a \"method\"");
        if (!o.Has("target")) o.Fail("a binding needs a \"target\": \"@path\"");
        // Read twice: the text lets the log name the target after the node is gone.
        o.Read("target", out[i].targetPath);
        o.Read("target", out[i].target);
        out[i].hasArg = o.Read("arg", out[i].arg);
    }
    return true;
}

void SendBinding(const ActionBinding& b, const std::string& value, const char* what) {
    Node* n = b.target.get();
    if (!n || n->isDestroying()) {
        Log::Error("{}: target {} of {} is gone", what, b.targetPath, b.method);
        return;
    }
    const std::string& arg = b.hasArg ? b.arg : value;
    // A handler may add or destroy components, so the loop runs over its own refs. Active
    // components still get the message after another has handled it.
    std::vector<Ref<Component>> comps;
    for (auto& c : n->components()) comps.emplace_back(c.get());
    bool handled = false;
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) handled |= c->OnMessage(b.method, arg);
    if (!handled) Log::Error("{}: {} has no receiver for {}", what, n->Path(), b.method);
}

}  // namespace engine
