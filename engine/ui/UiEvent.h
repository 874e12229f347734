#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Node;
class PropReader;

// A list of listeners. Bindings from the layout are persistent: RemoveAllListeners keeps them,
// assigning a fresh event (`onClick = ButtonEvent()`) drops everything.
// Invoking works on a copy, so a listener may add, remove or replace listeners (or the whole
// event) while it runs; the change applies from the next invocation.
template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;

    int AddListener(Fn fn) { return Add(std::move(fn), false); }
    int AddPersistentListener(Fn fn) { return Add(std::move(fn), true); }
    void RemoveAllListeners() {
        std::erase_if(_items, [](const Item& i) { return !i.persistent; });
    }
    size_t listenerCount() const { return _items.size(); }
    void Invoke(Args... args) const {
        auto items = _items;
        for (auto& i : items)
            if (i.fn) i.fn(args...);
    }

private:
    struct Item {
        int handle;
        bool persistent;
        Fn fn;
    };
    int Add(Fn fn, bool persistent) {
        _items.push_back({++_nextHandle, persistent, std::move(fn)});
        return _nextHandle;
    }
    std::vector<Item> _items;
    int _nextHandle = 0;
};

using ButtonEvent = UiEvent<>;
using ToggleEvent = UiEvent<bool>;
using SliderEvent = UiEvent<float>;
using TextEvent = UiEvent<std::string>;

// A layout binding: at invocation, `method` (with `arg`, or the event's value as text) is sent
// to the components of `target` through Component::OnMessage.
// In a prefab: "onClick": [{"target": "@Path/To/Node", "method": "OnStart", "arg": "optional"}]
struct ActionBinding {
    Ref<Node> target;
    std::string targetPath;
    std::string method;
    std::string arg;
    bool hasArg = false;
};

// Reads the bindings of `key` (the list is sized before references resolve, so keep it alive
// and unchanged). Returns false when the key is missing.
bool ReadActionBindings(const PropReader& p, const char* key, std::vector<ActionBinding>& out);
// Delivers one binding; logs when the target is gone or nobody handles the method.
void SendBinding(const ActionBinding& b, const std::string& value, const char* what);

}  // namespace engine
