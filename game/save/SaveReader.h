#pragma once
// Reads a save file's CBOR straight into its records: the library's reader walks the bytes and
// each item goes to the field, list entry or map entry it belongs to, with no tree in between (a
// tower's tree costs more to build and free than the reading itself). Fields are found by name
// through the records' Fields lists and every value is taken by the same readers the
// configuration uses (game/common/RecordJson.h, save layout), so the rules and their wording are
// one. Include only from .cpp files: it pulls in the full JSON header.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/common/OrderedMap.h"
#include "game/common/RecordJson.h"
#include "game/save/SaveTree.h"

namespace game::savereader {

using recjson::Reading;
using savetree::Tree;

class Frame;
struct Level;

// How to fill one kind of value from a scalar, or from a container that opens (returning the
// container's frame, placed in the level given, or null when refused).
struct Ops {
    bool (*scalar)(void* p, const Tree& v, Reading& r);
    Frame* (*object)(void* p, size_t n, Level& at, Reading& r);
    Frame* (*array)(void* p, size_t n, Level& at, Reading& r);
};
// Where the next value goes.
struct Target {
    const Ops* ops = nullptr;
    void* p = nullptr;
};

template <class T>
struct OpsFor;
template <class T>
const Ops* OpsOf() {
    static constexpr Ops ops{&OpsFor<T>::Scalar, &OpsFor<T>::Object, &OpsFor<T>::Array};
    return &ops;
}

// One open container.
class Frame {
public:
    virtual ~Frame() = default;
    // The place of the next value: the next list entry, or the field the last key named.
    virtual bool Next(Target& t, Reading& r) = 0;
    virtual bool Key(std::string&, Reading& r) { return r.Refuse("a key outside a record"); }
    // The container closes; a refusal names the container, not an entry.
    virtual bool End(Reading&) { return true; }
    // The path step of the entry being read (".gold", "[3]", ".key"), if any.
    virtual void Step(std::string&) const {}
};

// Frames live in a fixed slot per nesting level, so opening a container allocates nothing.
inline constexpr size_t kFrameBytes = 192;
struct Level {
    alignas(std::max_align_t) unsigned char storage[kFrameBytes];
};
template <class F, class... A>
Frame* Place(Level& at, A&&... a) {
    static_assert(sizeof(F) <= kFrameBytes, "a frame too big for its level");
    return new (at.storage) F(std::forward<A>(a)...);
}

// Values nobody asked for (an unknown field): taken and dropped, containers and all.
struct Skip {};
class SkipFrame final : public Frame {
public:
    bool Next(Target& t, Reading&) override {
        t = {OpsOf<Skip>(), nullptr};
        return true;
    }
    bool Key(std::string&, Reading&) override { return true; }
};
template <>
struct OpsFor<Skip> {
    static bool Scalar(void*, const Tree&, Reading&) { return true; }
    static Frame* Object(void*, size_t, Level& at, Reading&) { return Place<SkipFrame>(at); }
    static Frame* Array(void*, size_t, Level& at, Reading&) { return Place<SkipFrame>(at); }
};

// Scalars: the shared readers, which also word the refusal of a container in their place.
template <class T>
struct OpsFor {
    static bool Scalar(void* p, const Tree& v, Reading& r) { return recjson::Read(v, *static_cast<T*>(p), r); }
    static Frame* Object(void*, size_t, Level&, Reading& r) { return Refused(Tree::object(), r); }
    static Frame* Array(void*, size_t, Level&, Reading& r) { return Refused(Tree::array(), r); }
    static Frame* Refused(const Tree& v, Reading& r) {
        T ignored{};
        recjson::Read(v, ignored, r);
        return nullptr;
    }
};

// ---------------------------------------------------------------- records

// key == name, in one pass over the bytes (a NUL inside the key is no match).
inline bool Same(const std::string& key, const char* name) {
    return std::strcmp(key.c_str(), name) == 0 && std::strlen(name) == key.size();
}

template <class T>
class RecordFrame final : public Frame {
public:
    explicit RecordFrame(T& rec) : _rec(rec) {}

    bool Key(std::string& key, Reading& r) override {
        if (++_keys > savetree::kMaxObjectEntries)
            return r.Refuse("a record of more than " + std::to_string(savetree::kMaxObjectEntries) + " entries");
        _field = nullptr;
        if (key.size() == 5 && key == "$type") {
            _pending = {&kTypeOps, this};
            return true;
        }
        Finder f{key, _next, 0, kNone, nullptr, {}};  // where the writer puts it, else anywhere
        T::Fields(_rec, f);
        if (f.index == kNone) {
            f.hint = kNone;
            f.i = 0;
            T::Fields(_rec, f);
        }
        if (f.index == kNone) {
            _pending = {OpsOf<Skip>(), nullptr};
            return true;
        }
        const uint64_t bit = uint64_t{1} << f.index;
        if (_seen & bit) return r.Refuse("a record with the key \"" + key + "\" twice");
        _seen |= bit;
        _next = f.index + 1;
        _field = f.name;
        _pending = f.target;
        return true;
    }
    bool Next(Target& t, Reading&) override {
        t = _pending;
        return true;
    }
    bool End(Reading& r) override {
        _field = nullptr;
        if (!_typed) return r.Refuse("record without a type");
        Missing m{_seen};
        T::Fields(_rec, m);
        if (m.name) return r.Refuse(std::string("missing field ") + m.name);
        return true;
    }
    void Step(std::string& path) const override {
        if (_field) path.append(".").append(_field);
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    struct Finder {
        const std::string& key;
        size_t hint;
        size_t i = 0, index = kNone;
        const char* name = nullptr;
        Target target = {};
        template <class F>
        void operator()(const char* n, F& field) {
            if (index == kNone && (hint == kNone || i == hint) && Same(key, n)) {
                index = i;
                name = n;
                target = {OpsOf<F>(), &field};
            }
            ++i;
        }
    };
    struct Missing {
        uint64_t seen;
        size_t i = 0;
        const char* name = nullptr;
        template <class F>
        void operator()(const char* n, F&) {
            if (!name && !(seen & (uint64_t{1} << i))) name = n;
            ++i;
        }
    };

    static bool TypeScalar(void* p, const Tree& v, Reading& r) {
        if (!v.is_string()) return r.Refuse("record without a type");
        const auto& name = v.get_ref<const std::string&>();
        if (name != T::TypeName) return r.Refuse(std::string("expected a ") + T::TypeName + " record, got " + name);
        static_cast<RecordFrame*>(p)->_typed = true;
        return true;
    }
    static Frame* TypeContainer(void*, size_t, Level&, Reading& r) {
        r.Refuse("record without a type");
        return nullptr;
    }
    static constexpr Ops kTypeOps{&TypeScalar, &TypeContainer, &TypeContainer};

    T& _rec;
    uint64_t _seen = 0;  // a bit per field: records have far fewer than 64
    size_t _keys = 0, _next = 0;
    bool _typed = false;
    const char* _field = nullptr;
    Target _pending;
};

template <recjson::Record T>
struct OpsFor<T> {
    static bool Scalar(void*, const Tree& v, Reading& r) {
        return r.Refuse(std::string("expected a ") + T::TypeName + " record" + recjson::Got(v));
    }
    static Frame* Object(void* p, size_t, Level& at, Reading&) {
        return Place<RecordFrame<T>>(at, *static_cast<T*>(p));
    }
    static Frame* Array(void*, size_t, Level&, Reading& r) {
        Scalar(nullptr, Tree::array(), r);
        return nullptr;
    }
};

// ---------------------------------------------------------------- lists and maps

// Entries a container's head may reserve room for: a head can claim anything.
inline constexpr size_t kMaxReserve = 256;

template <class T>
class ListFrame final : public Frame {
public:
    explicit ListFrame(std::vector<T>& list) : _list(list) {}
    bool Next(Target& t, Reading&) override {
        t = {OpsOf<T>(), &_list.emplace_back()};
        return true;
    }
    bool End(Reading&) override {
        _ended = true;
        return true;
    }
    void Step(std::string& path) const override {
        if (!_ended && !_list.empty()) path.append("[").append(std::to_string(_list.size() - 1)).append("]");
    }

private:
    std::vector<T>& _list;
    bool _ended = false;
};

template <class T>
struct OpsFor<std::vector<T>> {
    static bool Scalar(void* p, const Tree& v, Reading& r) {
        return recjson::Read(v, *static_cast<std::vector<T>*>(p), r);
    }
    static Frame* Object(void* p, size_t, Level&, Reading& r) {
        Scalar(p, Tree::object(), r);
        return nullptr;
    }
    static Frame* Array(void* p, size_t n, Level& at, Reading&) {
        auto& list = *static_cast<std::vector<T>*>(p);
        list.clear();
        if (n != static_cast<size_t>(-1)) list.reserve(std::min(n, kMaxReserve));
        return Place<ListFrame<T>>(at, list);
    }
};

// One [key, value] pair of a map.
template <class K, class V>
class PairFrame final : public Frame {
public:
    explicit PairFrame(OrderedMap<K, V>& map) : _map(map) {}
    bool Next(Target& t, Reading& r) override {
        if (_n == 0)
            t = {OpsOf<K>(), &_key};
        else if (_n == 1)
            t = {OpsOf<V>(), &_value};
        else {
            _n = 3;
            return r.Refuse("expected a [key, value] pair");
        }
        ++_n;
        return true;
    }
    bool End(Reading& r) override {
        const size_t n = _n;
        _n = 3;
        if (n != 2) return r.Refuse("expected a [key, value] pair");
        if (!_map.insert(_key, std::move(_value))) return r.Refuse("key appears twice");
        return true;
    }
    void Step(std::string& path) const override {
        if (_n == 1)
            path.append(".key");
        else if (_n == 2)
            path.append(".value");
    }

private:
    OrderedMap<K, V>& _map;
    K _key{};
    V _value{};
    size_t _n = 0;  // entries taken; 3 once the pair is done with
};

template <class K, class V>
class MapFrame final : public Frame {
public:
    explicit MapFrame(OrderedMap<K, V>& map) : _map(map) {}
    bool Next(Target& t, Reading& r) override {
        if (++_n > savetree::kMaxMapEntries) {
            _n = 0;
            return r.Refuse("map of more than " + std::to_string(savetree::kMaxMapEntries) + " entries");
        }
        t = {&kPairOps, &_map};
        return true;
    }
    bool End(Reading&) override {
        _n = 0;
        return true;
    }
    void Step(std::string& path) const override {
        if (_n) path.append("[").append(std::to_string(_n - 1)).append("]");
    }

private:
    static bool PairScalar(void*, const Tree&, Reading& r) { return r.Refuse("expected a [key, value] pair"); }
    static Frame* PairObject(void*, size_t, Level&, Reading& r) {
        r.Refuse("expected a [key, value] pair");
        return nullptr;
    }
    static Frame* PairArray(void* p, size_t n, Level& at, Reading& r) {
        if (n != 2 && n != static_cast<size_t>(-1)) return PairObject(p, n, at, r);
        return Place<PairFrame<K, V>>(at, *static_cast<OrderedMap<K, V>*>(p));
    }
    static constexpr Ops kPairOps{&PairScalar, &PairObject, &PairArray};

    OrderedMap<K, V>& _map;
    size_t _n = 0;  // entries begun
};

template <class K, class V>
struct OpsFor<OrderedMap<K, V>> {
    static bool Scalar(void* p, const Tree& v, Reading& r) {
        return recjson::Read(v, *static_cast<OrderedMap<K, V>*>(p), r);
    }
    static Frame* Object(void* p, size_t, Level&, Reading& r) {
        Scalar(p, Tree::object(), r);
        return nullptr;
    }
    static Frame* Array(void* p, size_t n, Level& at, Reading& r) {
        if (n != static_cast<size_t>(-1) && n > savetree::kMaxMapEntries) {
            r.Refuse("map of " + std::to_string(n) + " entries");
            return nullptr;
        }
        auto& map = *static_cast<OrderedMap<K, V>*>(p);
        map.clear();
        if (n != static_cast<size_t>(-1)) map.reserve(n);
        return Place<MapFrame<K, V>>(at, map);
    }
};

// ---------------------------------------------------------------- absent values

// null empties the holder; anything else is read into a fresh value.
template <class Holder, class T>
struct NullableOps {
    static T& Fresh(void* p) {
        auto& h = *static_cast<Holder*>(p);
        if constexpr (std::is_same_v<Holder, std::optional<T>>) {
            return h.emplace();
        } else {
            auto v = std::make_shared<T>();
            h = v;
            return *v;
        }
    }
    static bool Scalar(void* p, const Tree& v, Reading& r) {
        if (v.is_null()) {
            static_cast<Holder*>(p)->reset();
            return true;
        }
        return OpsFor<T>::Scalar(&Fresh(p), v, r);
    }
    static Frame* Object(void* p, size_t n, Level& at, Reading& r) { return OpsFor<T>::Object(&Fresh(p), n, at, r); }
    static Frame* Array(void* p, size_t n, Level& at, Reading& r) { return OpsFor<T>::Array(&Fresh(p), n, at, r); }
};
template <class T>
struct OpsFor<std::optional<T>> : NullableOps<std::optional<T>, T> {};
template <class T>
struct OpsFor<std::shared_ptr<T>> : NullableOps<std::shared_ptr<T>, std::remove_const_t<T>> {};

// ---------------------------------------------------------------- the file

// {"format": 1, "root": record}, keys in either order.
template <class T>
class FileFrame final : public Frame {
public:
    FileFrame(T& root, int64_t format) : _root(root), _wanted(format) {}

    bool Key(std::string& key, Reading&) override {
        _inRoot = false;
        if (key == "format") {
            _pending = {&kFormatOps, this};
        } else if (key == "root") {
            _pending = {&kRootOps, this};
            _inRoot = true;
        } else {
            _pending = {OpsOf<Skip>(), nullptr};
        }
        return true;
    }
    bool Next(Target& t, Reading&) override {
        t = _pending;
        return true;
    }
    bool End(Reading& r) override {
        _inRoot = false;
        if (!_hasFormat) return r.Refuse("no format version");
        if (!_hasRoot) return r.Refuse("empty save");
        return true;
    }
    void Step(std::string& path) const override {
        if (_inRoot) path.append(T::TypeName);
    }

private:
    static bool FormatScalar(void* p, const Tree& v, Reading& r) {
        auto* f = static_cast<FileFrame*>(p);
        if (!v.is_number_integer()) return r.Refuse("no format version");
        if (v.get<int64_t>() != f->_wanted) return r.Refuse("unsupported format " + v.dump());
        f->_hasFormat = true;
        return true;
    }
    static Frame* FormatContainer(void*, size_t, Level&, Reading& r) {
        r.Refuse("no format version");
        return nullptr;
    }
    static bool RootScalar(void* p, const Tree& v, Reading& r) {
        auto* f = static_cast<FileFrame*>(p);
        f->_inRoot = false;
        if (v.is_null()) return r.Refuse("empty save");
        f->_inRoot = true;
        return OpsFor<T>::Scalar(&f->_root, v, r);
    }
    static Frame* RootObject(void* p, size_t n, Level& at, Reading& r) {
        auto* f = static_cast<FileFrame*>(p);
        f->_hasRoot = true;
        return OpsFor<T>::Object(&f->_root, n, at, r);
    }
    static Frame* RootArray(void* p, size_t n, Level& at, Reading& r) {
        return OpsFor<T>::Array(&static_cast<FileFrame*>(p)->_root, n, at, r);
    }
    static constexpr Ops kFormatOps{&FormatScalar, &FormatContainer, &FormatContainer};
    static constexpr Ops kRootOps{&RootScalar, &RootObject, &RootArray};

    T& _root;
    int64_t _wanted;
    bool _hasFormat = false, _hasRoot = false, _inRoot = false;
    Target _pending;
};

// The library's reader drives this; it keeps the open containers and the limits.
template <class T>
class Sax final : public nlohmann::json_sax<Tree> {
public:
    Sax(T& root, int64_t format) : _root(root), _format(format) {}
    ~Sax() override {
        while (_depth) _frames[--_depth]->~Frame();
    }

    std::string error;  // set by every refusal

    bool null() override { return Value(Tree(nullptr)); }
    bool boolean(bool v) override { return Value(Tree(v)); }
    bool number_integer(number_integer_t v) override { return Value(Tree(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Value(Tree(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Value(Tree(v)); }
    bool string(string_t& v) override {
        _text.get_ref<std::string&>().swap(v);  // one text value reused: no allocation per text
        return Value(_text);
    }
    bool binary(binary_t&) override { return Refuse("a byte string, which no save holds"); }

    bool start_object(std::size_t n) override {
        if (n != kUnknownSize && n > savetree::kMaxObjectEntries)
            return Refuse("a record of " + std::to_string(n) + " entries");
        return Open(n, false);
    }
    bool key(string_t& k) override { return _frames[_depth - 1]->Key(k, _r) || Failed(); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t n) override { return Open(n, true); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t, const std::string&, const Tree::exception&) override {
        if (error.empty()) error = "not a save file";
        return false;
    }

private:
    static constexpr size_t kUnknownSize = static_cast<size_t>(-1);

    bool Refuse(std::string why) {
        _r.Refuse(std::move(why));
        return Failed();
    }
    // The refusal in _r, with the path of the open containers.
    bool Failed() {
        std::string path;
        for (size_t i = 0; i < _depth; ++i) _frames[i]->Step(path);
        error = path.empty() ? _r.what : path + ": " + _r.what;
        return false;
    }
    bool NextTarget(Target& t) {
        if (++_values > savetree::kMaxValues)
            return Refuse("more than " + std::to_string(savetree::kMaxValues) + " values");
        if (_depth == 0) {
            t = {&kFileOps, this};
            return true;
        }
        return _frames[_depth - 1]->Next(t, _r) || Failed();
    }
    bool Value(const Tree& v) {
        Target t;
        return NextTarget(t) && (t.ops->scalar(t.p, v, _r) || Failed());
    }
    bool Open(size_t n, bool array) {
        if (_depth >= savetree::kMaxDepth) {  // the path would be as long as the file
            error = "records nested deeper than " + std::to_string(savetree::kMaxDepth);
            return false;
        }
        Target t;
        if (!NextTarget(t)) return false;
        Frame* f = array ? t.ops->array(t.p, n, _levels[_depth], _r) : t.ops->object(t.p, n, _levels[_depth], _r);
        if (!f) return Failed();
        _frames[_depth++] = f;
        return true;
    }
    bool Close() {
        Frame* f = _frames[_depth - 1];
        if (!f->End(_r)) return Failed();
        f->~Frame();
        --_depth;
        return true;
    }

    static bool FileScalar(void*, const Tree&, Reading& r) { return r.Refuse("not a save file"); }
    static Frame* FileArray(void*, size_t, Level&, Reading& r) {
        r.Refuse("not a save file");
        return nullptr;
    }
    static Frame* FileObject(void* p, size_t, Level& at, Reading&) {
        auto* s = static_cast<Sax*>(p);
        return Place<FileFrame<T>>(at, s->_root, s->_format);
    }
    static constexpr Ops kFileOps{&FileScalar, &FileObject, &FileArray};

    T& _root;
    int64_t _format;
    Reading _r{recjson::Layout::Save};
    Tree _text = std::string();
    size_t _depth = 0, _values = 0;
    Frame* _frames[savetree::kMaxDepth];
    Level _levels[savetree::kMaxDepth];
};

// Reads the file's bytes into root; false with error ("GameData.gold: expected a whole number,
// got string", "not a save file") when they are not a whole save of this format.
template <class T>
bool Read(const uint8_t* data, size_t size, T& root, int64_t format, std::string& error) {
    auto sax = std::make_unique<Sax<T>>(root, format);
    const bool ok = Tree::sax_parse(data, data + size, sax.get(), Tree::input_format_t::cbor, true);
    if (ok) return true;
    error = sax->error.empty() ? "not a save file" : sax->error;
    return false;
}

}  // namespace game::savereader
