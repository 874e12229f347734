#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {

// Maps a component type name used in prefab files to a factory. Registration is explicit.
class ComponentRegistry {
public:
    struct Entry {
        std::function<std::unique_ptr<Component>()> make;
        uint32_t hooks = 0;
    };
    template <class T>
    void Register(const std::string& name = T::StaticTypeName) {
        _entries[name] = Entry{[] { return std::unique_ptr<Component>(new T()); }, Component::HookMaskOf<T>()};
    }
    const Entry* Find(const std::string& name) const {
        auto it = _entries.find(name);
        return it == _entries.end() ? nullptr : &it->second;
    }
    bool Has(const std::string& name) const { return _entries.count(name) != 0; }

private:
    std::unordered_map<std::string, Entry> _entries;
};

// Registers the engine's own component types.
void RegisterEngineComponents(ComponentRegistry& reg);

}  // namespace engine
