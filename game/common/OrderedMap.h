#pragma once
#include <algorithm>
#include <utility>
#include <vector>

namespace game {

// A small map that remembers insertion order. Configuration maps are walked in the order the
// document writes them and the save keeps entry order, so a hash or tree map will not do.
// Lookups are linear; every map we keep holds a handful of entries.
template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (auto& e : init) insert(e.first, e.second);
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }
    void reserve(size_t n) { _entries.reserve(n); }

    iterator find(const K& key) {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }

    // Adds a default value at the end when the key is new.
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        _entries.emplace_back(key, V{});
        return _entries.back().second;
    }
    // Pointer to the value, or null.
    V* Get(const K& key) {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    const V* Get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    V GetOr(const K& key, V fallback) const {
        const V* v = Get(key);
        return v ? *v : fallback;
    }
    // Adds at the end unless the key exists; true when added.
    bool insert(const K& key, V value) {
        if (contains(key)) return false;
        _entries.emplace_back(key, std::move(value));
        return true;
    }
    // Replaces the value of an existing key (keeping its place) or adds at the end.
    void Set(const K& key, V value) {
        if (V* v = Get(key))
            *v = std::move(value);
        else
            _entries.emplace_back(key, std::move(value));
    }
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        _entries.erase(it);
        return true;
    }

    bool operator==(const OrderedMap& o) const { return _entries == o._entries; }

private:
    std::vector<value_type> _entries;
};

}  // namespace game
