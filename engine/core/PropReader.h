#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine {

// A prefab or scene file could not be loaded; the message names the file.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PropContext;

// Reads typed properties of one JSON object (a component, or a nested object) of a
// prefab/scene file. Node references ("@path") resolve after the whole tree is built.
class PropReader {
public:
    PropReader(std::shared_ptr<PropContext> ctx, const void* json, std::string where);

    bool Has(std::string_view key) const;
    bool Read(std::string_view key, float& v) const;
    bool Read(std::string_view key, double& v) const;
    bool Read(std::string_view key, int& v) const;
    bool Read(std::string_view key, int64_t& v) const;
    bool Read(std::string_view key, bool& v) const;
    bool Read(std::string_view key, std::string& v) const;
    bool Read(std::string_view key, Vec2& v) const;
    bool Read(std::string_view key, Vec3& v) const;
    bool Read(std::string_view key, Color& v) const;
    bool Read(std::string_view key, std::vector<float>& v) const;
    bool Read(std::string_view key, std::vector<int>& v) const;
    bool Read(std::string_view key, std::vector<std::string>& v) const;
    bool Read(std::string_view key, std::vector<Vec2>& v) const;
    // Nested objects (for example animation states or materials).
    std::vector<PropReader> Objects(std::string_view key) const;
    PropReader Object(std::string_view key) const;  // empty reader when missing
    // Raw JSON text of a property ("" when missing).
    std::string RawJson(std::string_view key) const;
    bool empty() const { return _json == nullptr; }

    // A reference to a node ("@A/B") or to a component of type T on that node.
    template <class T>
    bool Read(std::string_view key, Ref<T>& out) const {
        std::string path;
        if (!ReadRefPath(key, path)) return false;
        Ref<T>* slot = &out;
        AddResolver(std::string(key), path, [slot](Node* n) -> bool {
            if constexpr (std::is_same_v<T, Node>) {
                *slot = n;
                return true;
            } else {
                T* c = n ? n->GetComponent<T>() : nullptr;
                *slot = c;
                return c != nullptr;
            }
        });
        return true;
    }
    template <class T>
    bool Read(std::string_view key, T*& out) const {
        static_assert(std::is_base_of_v<::engine::Object, T>);
        std::string path;
        if (!ReadRefPath(key, path)) return false;
        T** slot = &out;
        AddResolver(std::string(key), path, [slot](Node* n) -> bool {
            if constexpr (std::is_same_v<T, Node>) {
                *slot = n;
                return true;
            } else {
                T* c = n ? n->GetComponent<T>() : nullptr;
                *slot = c;
                return c != nullptr;
            }
        });
        return true;
    }
    // A list of references.
    template <class T>
    bool Read(std::string_view key, std::vector<Ref<T>>& out) const {
        std::vector<std::string> paths;
        if (!ReadRefPaths(key, paths)) return false;
        out.assign(paths.size(), Ref<T>());
        for (size_t i = 0; i < paths.size(); ++i) {
            std::vector<Ref<T>>* list = &out;
            AddResolver(std::string(key) + "[" + std::to_string(i) + "]", paths[i], [list, i](Node* n) -> bool {
                if constexpr (std::is_same_v<T, Node>) {
                    (*list)[i] = n;
                    return true;
                } else {
                    T* c = n ? n->GetComponent<T>() : nullptr;
                    (*list)[i] = c;
                    return c != nullptr;
                }
            });
        }
        return true;
    }

    // Throws a LoadError naming the file and the component.
    [[noreturn]] void Fail(const std::string& msg) const;
    const std::string& file() const;
    const void* json() const { return _json; }

private:
    bool ReadRefPath(std::string_view key, std::string& path) const;
    bool ReadRefPaths(std::string_view key, std::vector<std::string>& paths) const;
    void AddResolver(std::string what, std::string path, std::function<bool(Node*)> fn) const;

    std::shared_ptr<PropContext> _ctx;
    const void* _json;
    std::string _where;
};

}  // namespace engine
