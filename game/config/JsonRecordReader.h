/*
 * Converts JSON objects into record structs by pairing each property with a field the record type
 * lists through its static Fields function. ReadRecord walks the properties, FieldAssigner picks
 * the field, and the ReadValue overload for the field's type checks and converts the value. The
 * overloads share one contract: true on success, false with the reason in why. Reading goes on
 * after a bad value, so one call can report several problems for a record.
 */
#pragma once
// Reads configuration records from parsed JSON. Include only from .cpp files: it pulls in the
// full JSON header.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/common/OrderedMap.h"

namespace game::jsonrec {

using Json = nlohmann::ordered_json;

// Folds only the letters A to Z; other bytes have to be equal.
inline bool EqualsNoCase(const std::string& a, const char* b) {
    size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        // Stops at the end of b when a is longer, so nothing past the terminator is read.
        if (b[i] == '\0') return false;
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both have to end together, or "Num" would match "Number".
    return b[n] == '\0';
}

inline const char* KindName(const Json& j) { return j.type_name(); }

// Integral JSON value in [lo, hi]; floats count when they hold a whole number.
inline bool ReadWhole(const Json& j, int64_t lo, int64_t hi, int64_t& out, std::string& why) {
    // The library counts unsigned values as integers too, so the second test leaves just the
    // signed ones for this branch.
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        int64_t v = j.get<int64_t>();
        // The comma expression stores the reason in why and then returns false; the same form is
        // used throughout this file.
        if (v < lo || v > hi) return why = "number " + j.dump() + " out of range", false;
        out = v;
        return true;
    }
    if (j.is_number_unsigned()) {
        uint64_t v = j.get<uint64_t>();
        // Only the upper bound is tested: both callers pass a negative lo, which an unsigned value
        // cannot fall below. The cast of hi needs it to be non-negative.
        if (v > static_cast<uint64_t>(hi)) return why = "number " + j.dump() + " out of range", false;
        out = static_cast<int64_t>(v);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 and 1e3 are accepted as 3 and 1000, while 3.5 is refused.
        if (!std::isfinite(d) || std::floor(d) != d) return why = "expected a whole number, got " + j.dump(), false;
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return why = "number " + j.dump() + " out of range", false;
        out = static_cast<int64_t>(d);
        return true;
    }
    why = std::string("expected a whole number, got ") + KindName(j);
    return false;
}

// Reads through 64 bits and narrows only after the range check, so out is untouched when the value
// does not fit.
inline bool ReadValue(const Json& j, int32_t& out, std::string& why) {
    int64_t v;
    if (!ReadWhole(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, why)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

inline bool ReadValue(const Json& j, int64_t& out, std::string& why) {
    return ReadWhole(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out, why);
}

inline bool ReadValue(const Json& j, float& out, std::string& why) {
    if (!j.is_number()) return why = std::string("expected a number, got ") + KindName(j), false;
    double d = j.get<double>();
    // Checked as a double before narrowing: 1e39 is a valid double but too large for a float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return why = "number " + j.dump() + " out of range", false;
    out = static_cast<float>(d);
    return true;
}

inline bool ReadValue(const Json& j, bool& out, std::string& why) {
    // Numbers and texts are not converted: 0, 1 and "true" are refused.
    if (!j.is_boolean()) return why = std::string("expected true or false, got ") + KindName(j), false;
    out = j.get<bool>();
    return true;
}

// Text of a scalar as the documents mean it ("Number": 3 is the text "3").
inline std::string ScalarText(const Json& j) {
    // Returned directly because dump would put quotes around it.
    if (j.is_string()) return j.get<std::string>();
    if (j.is_boolean()) return j.get<bool>() ? "True" : "False";
    return j.dump();
}

inline bool ReadValue(const Json& j, std::string& out, std::string& why) {
    // A null counts as success and leaves the field's present value, normally its default, in
    // place.
    if (j.is_null()) return true;
    if (j.is_structured()) return why = std::string("expected a text, got ") + KindName(j), false;
    out = ScalarText(j);
    return true;
}

inline bool ReadValue(const Json& j, std::optional<std::string>& out, std::string& why) {
    // Unlike the plain text overload, null clears the value, so a reader can tell no text from an
    // empty one.
    if (j.is_null()) {
        out.reset();
        return true;
    }
    std::string s;
    if (!ReadValue(j, s, why)) return false;
    out = std::move(s);
    return true;
}

inline bool ReadKey(const std::string& k, std::string& out, std::string&) {
    out = k;
    return true;
}

// JSON keys are texts, so integer keys are parsed by hand and the whole key has to be a number:
// "+5" gives 5, while "", "-" and "1.5" are refused.
inline bool ReadKey(const std::string& k, int32_t& out, std::string& why) {
    size_t i = 0;
    bool neg = false;
    if (i < k.size() && (k[i] == '-' || k[i] == '+')) neg = k[i++] == '-';
    if (i == k.size()) return why = "key \"" + k + "\" is not a whole number", false;
    int64_t v = 0;
    for (; i < k.size(); ++i) {
        if (k[i] < '0' || k[i] > '9') return why = "key \"" + k + "\" is not a whole number", false;
        v = v * 10 + (k[i] - '0');
        // Tested after each digit, so v cannot overflow however long the key is. The limit is one
        // above the int32 maximum to let the digits of "-2147483648" through; without the minus
        // sign the check after the loop refuses them.
        if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return why = "key \"" + k + "\" out of range", false;
    }
    if (neg) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return why = "key \"" + k + "\" out of range", false;
    out = static_cast<int32_t>(v);
    return true;
}

// Bad entries are skipped and good ones kept, but the result is then false with the first reason.
// Reading {"1": 5, "x": 7, "2": "a"} into a map of int32 to int32 stores just 1: 5 and reports the
// key "x".
template <class K, class V>
bool ReadValue(const Json& j, OrderedMap<K, V>& out, std::string& why) {
    if (j.is_null()) return true;
    if (!j.is_object()) return why = std::string("expected an object, got ") + KindName(j), false;
    OrderedMap<K, V> m;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        K key{};
        std::string w;
        if (!ReadKey(it.key(), key, w)) {
            if (ok) why = w;
            ok = false;
            continue;
        }
        V value{};
        if (!ReadValue(it.value(), value, w)) {
            if (ok) why = "\"" + it.key() + "\": " + w;
            ok = false;
            continue;
        }
        m.Set(key, std::move(value));
    }
    // Replaces the former contents whole, even when some entries failed.
    out = std::move(m);
    return ok;
}

// Visitor for one JSON property: Fields calls it with each field's name and a reference to the
// field, and the first match takes the value. It holds references to the property's name and
// value, so it is used only while the iterator stands on that property.
template <class T>
struct FieldAssigner {
    const std::string& name;
    const Json& value;
    bool exact;
    std::vector<std::string>* problems;
    bool matched = false;

    template <class F>
    void operator()(const char* field, F& ref) {
        if (matched) return;
        if (exact ? name != field : !EqualsNoCase(name, field)) return;
        // Set before the value is read, so a property with a bad value still counts as known: it
        // is not tried on another field or listed as unknown.
        matched = true;
        std::string why;
        if (!ReadValue(value, ref, why) && problems) problems->push_back(std::string(field) + ": " + why);
    }
};

// Fills a record from a JSON object. A property matches the field of the same name, or failing
// that one whose name differs only in letter case; later properties overwrite earlier ones;
// unknown properties are ignored (listed in unknown when asked). Problems are "field: why".
template <class T>
void ReadRecord(const Json& obj, T& out, std::vector<std::string>* problems = nullptr,
                std::vector<std::string>* unknown = nullptr) {
    if (!obj.is_object()) {
        if (problems) problems->push_back(std::string("record: expected an object, got ") + KindName(obj));
        return;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // The exact pass covers all fields before the loose one starts. With fields "Num" and
        // "num" in that order, the property "num" reaches the second; a single loose pass would
        // stop at the first.
        FieldAssigner<T> exact{it.key(), it.value(), true, problems};
        T::Fields(out, exact);
        if (exact.matched) continue;
        FieldAssigner<T> loose{it.key(), it.value(), false, problems};
        T::Fields(out, loose);
        if (!loose.matched && unknown) unknown->push_back(it.key());
    }
}

}  // namespace game::jsonrec
