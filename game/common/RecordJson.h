#pragma once
// Records <-> JSON, walking each record's Fields(self, visitor) list: the configuration documents
// and the save file take their records through here, so the two cannot drift apart. Include only
// from .cpp files: it pulls in the full JSON header.
//
// One set of value readers, two layouts of the same records:
//  - Config, the documents as authored: a record is an object whose properties match fields by
//    name (failing that, by name in any letter case); later properties win; unknown ones are
//    listed; maps are objects with text keys; texts take any scalar ("Number": 3 is "3") and null
//    leaves the default; a bad value is reported and the rest of the record still reads.
//  - Save, the save file's tree, written here: a record is {"$type": name, fields in declaration
//    order}; maps are arrays of [key, value] pairs (entry order kept, non-text keys allowed);
//    absent values are null. A save is read by streaming its records into place
//    (game/save/SaveReader.h), every value through the readers below, with texts taken strictly.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/common/OrderedMap.h"

namespace game::recjson {

using Json = nlohmann::ordered_json;

enum class Layout { Config, Save };

template <class T>
concept Record = requires {
    T::TypeName;
};

// One read's layout, and why it answered false: what went wrong and the path below the value
// asked for, built as the read unwinds (so a good read builds no text).
struct Reading {
    explicit Reading(Layout l) : layout(l) {}

    Layout layout;
    std::string at, what;

    bool Refuse(std::string why) {
        at.clear();
        what = std::move(why);
        return false;
    }
    bool Under(std::string_view step) {
        at.insert(0, step);
        return false;
    }
};

// Every overload is declared before any is defined: records nest them in any order, and
// argument-dependent lookup would not find functions of this namespace.
template <class J>
void Write(J& out, int32_t v);
template <class J>
void Write(J& out, int64_t v);
template <class J>
void Write(J& out, float v);
template <class J>
void Write(J& out, bool v);
template <class J>
void Write(J& out, const std::string& v);
template <class J, Record T>
void Write(J& out, const T& rec);
template <class J, class T>
void Write(J& out, const std::optional<T>& v);
template <class J, class T>
void Write(J& out, const std::shared_ptr<T>& v);
template <class J, class T>
void Write(J& out, const std::vector<T>& v);
template <class J, class K, class V>
void Write(J& out, const OrderedMap<K, V>& m);

template <class J>
bool Read(const J& j, int32_t& out, Reading& r);
template <class J>
bool Read(const J& j, int64_t& out, Reading& r);
template <class J>
bool Read(const J& j, float& out, Reading& r);
template <class J>
bool Read(const J& j, bool& out, Reading& r);
template <class J>
bool Read(const J& j, std::string& out, Reading& r);
template <class J, Record T>
bool Read(const J& j, T& out, Reading& r);
template <class J, class T>
bool Read(const J& j, std::optional<T>& out, Reading& r);
template <class J, class T>
bool Read(const J& j, std::shared_ptr<T>& out, Reading& r);
template <class J, class T>
bool Read(const J& j, std::vector<T>& out, Reading& r);
template <class J, class K, class V>
bool Read(const J& j, OrderedMap<K, V>& out, Reading& r);

// ---------------------------------------------------------------- helpers

inline bool EqualsNoCase(const std::string& a, const char* b) {
    size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        if (b[i] == '\0') return false;
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return b[n] == '\0';
}

// Text of a scalar as the documents mean it ("Number": 3 is the text "3").
template <class J>
std::string ScalarText(const J& j) {
    if (j.is_string()) return j.template get<std::string>();
    if (j.is_boolean()) return j.template get<bool>() ? "True" : "False";
    return j.dump();
}

template <class J>
std::string Got(const J& j) {
    return std::string(", got ") + j.type_name();
}

// Infinities and NaN have no JSON text (they dump as null), so they are not quoted.
template <class J>
std::string OutOfRange(const J& j) {
    if (j.is_number_float() && !std::isfinite(j.template get<double>())) return "number out of range";
    return "number " + j.dump() + " out of range";
}

template <class T>
struct FieldCounter {
    size_t n = 0;
    template <class F>
    void operator()(const char*, const F&) {
        ++n;
    }
};
template <Record T>
size_t FieldCount(const T& rec) {
    FieldCounter<T> c;
    T::Fields(rec, c);
    return c.n;
}

// ---------------------------------------------------------------- writing (the save layout)

template <class J>
void Write(J& out, int32_t v) {
    out = static_cast<int64_t>(v);
}
template <class J>
void Write(J& out, int64_t v) {
    out = v;
}
// Held as double; the CBOR writer stores it back in single precision, which loses nothing.
template <class J>
void Write(J& out, float v) {
    out = static_cast<double>(v);
}
template <class J>
void Write(J& out, bool v) {
    out = v;
}
template <class J>
void Write(J& out, const std::string& v) {
    out = v;
}

template <class J, class T>
void Write(J& out, const std::optional<T>& v) {
    if (v)
        Write(out, *v);
    else
        out = nullptr;
}
template <class J, class T>
void Write(J& out, const std::shared_ptr<T>& v) {
    if (v)
        Write(out, *v);
    else
        out = nullptr;
}
// Containers are sized first: a growing object copies its entries (their keys are const), and
// with them every tree below.
template <class J, class T>
void Write(J& out, const std::vector<T>& v) {
    out = J::array();
    auto& arr = out.template get_ref<typename J::array_t&>();
    arr.reserve(v.size());
    for (const auto& e : v) Write(arr.emplace_back(), e);
}
template <class J, class K, class V>
void Write(J& out, const OrderedMap<K, V>& m) {
    out = J::array();
    auto& arr = out.template get_ref<typename J::array_t&>();
    arr.reserve(m.size());
    for (const auto& [k, v] : m) {
        auto& pair = arr.emplace_back(J::array()).template get_ref<typename J::array_t&>();
        pair.reserve(2);
        Write(pair.emplace_back(), k);
        Write(pair.emplace_back(), v);
    }
}

template <class J>
struct FieldWriter {
    typename J::object_t& obj;
    template <class F>
    void operator()(const char* name, const F& value) {
        Write(obj.emplace_back(name, nullptr).second, value);
    }
};

template <class J, Record T>
void Write(J& out, const T& rec) {
    out = J::object();
    auto& obj = out.template get_ref<typename J::object_t&>();
    obj.reserve(1 + FieldCount(rec));
    obj.emplace_back("$type", T::TypeName);
    FieldWriter<J> w{obj};
    T::Fields(rec, w);
}

// ---------------------------------------------------------------- reading scalars

// Integral JSON value in [lo, hi]; floats count when they hold a whole number.
template <class J>
bool ReadWhole(const J& j, int64_t lo, int64_t hi, int64_t& out, Reading& r) {
    if (j.is_number_unsigned()) {
        uint64_t v = j.template get<uint64_t>();
        if (v > static_cast<uint64_t>(hi)) return r.Refuse(OutOfRange(j));
        out = static_cast<int64_t>(v);
        return true;
    }
    if (j.is_number_integer()) {
        int64_t v = j.template get<int64_t>();
        if (v < lo || v > hi) return r.Refuse(OutOfRange(j));
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        double d = j.template get<double>();
        if (!std::isfinite(d) || std::floor(d) != d) return r.Refuse("expected a whole number, got " + j.dump());
        // 2^63 is the first double past int64.
        if (d < static_cast<double>(lo) || d >= -static_cast<double>(std::numeric_limits<int64_t>::min()) ||
            d > static_cast<double>(hi))
            return r.Refuse(OutOfRange(j));
        out = static_cast<int64_t>(d);
        return true;
    }
    return r.Refuse("expected a whole number" + Got(j));
}

template <class J>
bool Read(const J& j, int32_t& out, Reading& r) {
    int64_t v;
    if (!ReadWhole(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, r)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

template <class J>
bool Read(const J& j, int64_t& out, Reading& r) {
    return ReadWhole(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out, r);
}

// Physics and layout cannot take infinities or NaN; we never write them on purpose.
template <class J>
bool Read(const J& j, float& out, Reading& r) {
    if (!j.is_number()) return r.Refuse("expected a number" + Got(j));
    double d = j.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return r.Refuse(OutOfRange(j));
    out = static_cast<float>(d);
    return true;
}

template <class J>
bool Read(const J& j, bool& out, Reading& r) {
    if (!j.is_boolean()) return r.Refuse("expected true or false" + Got(j));
    out = j.template get<bool>();
    return true;
}

template <class J>
bool Read(const J& j, std::string& out, Reading& r) {
    if (j.is_string()) {
        out = j.template get_ref<const std::string&>();
        return true;
    }
    if (r.layout == Layout::Save) return r.Refuse("expected a text" + Got(j));
    if (j.is_null()) return true;
    if (j.is_structured()) return r.Refuse("expected a text" + Got(j));
    out = ScalarText(j);
    return true;
}

// ---------------------------------------------------------------- reading containers

template <class J, class T>
bool Read(const J& j, std::optional<T>& out, Reading& r) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    T v{};
    if (!Read(j, v, r)) return false;
    out = std::move(v);
    return true;
}

template <class J, class T>
bool Read(const J& j, std::shared_ptr<T>& out, Reading& r) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    auto v = std::make_shared<std::remove_const_t<T>>();
    if (!Read(j, *v, r)) return false;
    out = std::move(v);
    return true;
}

template <class J, class T>
bool Read(const J& j, std::vector<T>& out, Reading& r) {
    if (!j.is_array()) return r.Refuse("expected a list" + Got(j));
    const auto& arr = j.template get_ref<const typename J::array_t&>();
    out.clear();
    out.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i)
        if (!Read(arr[i], out.emplace_back(), r)) return r.Under("[" + std::to_string(i) + "]");
    return true;
}

// A configuration map key: the property name as text, or as a whole number.
inline bool ReadKey(const std::string& k, std::string& out, Reading&) {
    out = k;
    return true;
}
inline bool ReadKey(const std::string& k, int32_t& out, Reading& r) {
    size_t i = 0;
    bool neg = false;
    if (i < k.size() && (k[i] == '-' || k[i] == '+')) neg = k[i++] == '-';
    if (i == k.size()) return r.Refuse("key \"" + k + "\" is not a whole number");
    int64_t v = 0;
    for (; i < k.size(); ++i) {
        if (k[i] < '0' || k[i] > '9') return r.Refuse("key \"" + k + "\" is not a whole number");
        v = v * 10 + (k[i] - '0');
        if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return r.Refuse("key \"" + k + "\" out of range");
    }
    if (neg) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return r.Refuse("key \"" + k + "\" out of range");
    out = static_cast<int32_t>(v);
    return true;
}

// Config: an object; a bad entry is left out and reported (the first one), the others still read.
template <class J, class K, class V>
bool ReadConfigMap(const J& j, OrderedMap<K, V>& out, Reading& r) {
    if (j.is_null()) return true;
    if (!j.is_object()) return r.Refuse("expected an object" + Got(j));
    OrderedMap<K, V> m;
    bool ok = true;
    std::string first;
    for (auto it = j.begin(); it != j.end(); ++it) {
        K key{};
        V value{};
        if (!ReadKey(it.key(), key, r)) {
            if (ok) first = r.what;
            ok = false;
            continue;
        }
        if (!Read(it.value(), value, r)) {
            if (ok) first = "\"" + it.key() + "\": " + r.what;
            ok = false;
            continue;
        }
        m.Set(key, std::move(value));
    }
    out = std::move(m);
    return ok || r.Refuse(std::move(first));
}

// A save streams its maps into place (game/save/SaveReader.h); here only a value that is no
// map at all meets a save's words.
template <class J, class K, class V>
bool Read(const J& j, OrderedMap<K, V>& out, Reading& r) {
    if (r.layout == Layout::Save) return r.Refuse("expected a map" + Got(j));
    // Document keys are property names: text, or whole numbers written as text.
    if constexpr (std::is_same_v<K, std::string> || std::is_same_v<K, int32_t>)
        return ReadConfigMap(j, out, r);
    else
        return r.Refuse("a map the documents cannot key");
}

// ---------------------------------------------------------------- reading records

template <class J, class T>
struct ConfigFieldAssigner {
    const std::string& name;
    const J& value;
    bool exact;
    std::vector<std::string>* problems;
    bool matched = false;

    template <class F>
    void operator()(const char* field, F& ref) {
        if (matched) return;
        if (exact ? name != field : !EqualsNoCase(name, field)) return;
        matched = true;
        Reading r{Layout::Config};
        if (!Read(value, ref, r) && problems) problems->push_back(std::string(field) + r.at + ": " + r.what);
    }
};

// Config layout: fills a record from an object; problems are "field: why", unknown lists the
// properties no field took.
template <class J, class T>
void ReadRecord(const J& obj, T& out, std::vector<std::string>* problems = nullptr,
                std::vector<std::string>* unknown = nullptr) {
    if (!obj.is_object()) {
        if (problems) problems->push_back("record: expected an object" + Got(obj));
        return;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        ConfigFieldAssigner<J, T> exact{it.key(), it.value(), true, problems};
        T::Fields(out, exact);
        if (exact.matched) continue;
        ConfigFieldAssigner<J, T> loose{it.key(), it.value(), false, problems};
        T::Fields(out, loose);
        if (!loose.matched && unknown) unknown->push_back(it.key());
    }
}

// A record inside a document; a save streams its records into place (game/save/SaveReader.h).
template <class J, Record T>
bool Read(const J& j, T& out, Reading& r) {
    if (r.layout == Layout::Save) return r.Refuse(std::string("expected a ") + T::TypeName + " record" + Got(j));
    std::vector<std::string> problems;
    ReadRecord(j, out, &problems);
    return problems.empty() || r.Refuse(problems.front());
}

}  // namespace game::recjson
