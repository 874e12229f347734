/*
 * Reads typed values out of JSON objects and turns wrong types into a LoadError that names the
 * file, the place and the key. Each Read looks its key up through Field and returns false with the
 * target untouched when the key is absent or null, so callers can preset defaults. Object and
 * Objects create nested readers that extend the place text and share one PropContext. AddResolver
 * uses that same context to queue callbacks tied to node paths.
 */
#include "engine/core/PropReader.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/res/PropContext.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
const Json* J(const void* p) { return static_cast<const Json*>(p); }

const Json* Field(const void* obj, std::string_view key) {
    const Json* j = J(obj);
    if (!j || !j->is_object()) return nullptr;
    auto it = j->find(key);
    if (it == j->end() || it->is_null()) return nullptr;
    return &*it;
}

bool ToFloat(const Json& j, float& out) {
    if (j.is_number()) {
        out = j.get<float>();
        return true;
    }
    if (j.is_boolean()) {
        out = j.get<bool>() ? 1.0f : 0.0f;
        return true;
    }
    return false;
}

// A JSON number as an int; none for numbers an int cannot hold (converting them is undefined).
std::optional<int> ToInt(const Json& j) {
    double d = j.get<double>();
    // The limits lie one outside the int range because the cast cuts off fractions: 2147483647.9
    // still becomes 2147483647. The negated test also rejects NaN.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return std::nullopt;
    return static_cast<int>(d);
}

bool ParseHexColor(const std::string& s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    auto hex = [&](size_t i) -> int {
        try {
            // stoi reports unparsable text by throwing; -1 lets the check below refuse the colour
            // before c is written.
            return std::stoi(s.substr(i, 2), nullptr, 16);
        } catch (...) {
            return -1;
        }
    };
    int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) return false;
    // "#FF8000" gives 255, 128, 0 and the default alpha 255, so c is about (1, 0.502, 0, 1).
    c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
}
}  // namespace

// json is kept as a bare pointer, so the parsed document must outlive this reader and those made
// from it.
PropReader::PropReader(std::shared_ptr<PropContext> ctx, const void* json, std::string where)
    : _ctx(std::move(ctx)), _json(json), _where(std::move(where)) {}

const std::string& PropReader::file() const { return _ctx->file; }

void PropReader::Fail(const std::string& msg) const { throw LoadError(_ctx->file + ": " + _where + ": " + msg); }

bool PropReader::Has(std::string_view key) const { return Field(_json, key) != nullptr; }

bool PropReader::Read(std::string_view key, float& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    if (!ToFloat(*f, v)) Fail(std::string(key) + " must be a number");
    return true;
}
bool PropReader::Read(std::string_view key, double& v) const {
    // The float overload does the type check and handles booleans; numbers are then read again as
    // double, because float would turn 0.1 into about 0.10000000149.
    float f = 0;
    if (!Read(key, f)) return false;
    const Json* j = Field(_json, key);
    v = j->is_number() ? j->get<double>() : f;
    return true;
}
bool PropReader::Read(std::string_view key, int& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    if (f->is_number()) {
        // Fractions are cut toward zero: 3.9 becomes 3 and -3.9 becomes -3.
        auto i = ToInt(*f);
        if (!i) Fail(std::string(key) + " out of range");
        v = *i;
    } else if (f->is_boolean())
        v = f->get<bool>() ? 1 : 0;
    else
        Fail(std::string(key) + " must be a number");
    return true;
}
bool PropReader::Read(std::string_view key, int64_t& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    // Integers skip the double path, which cannot hold every value above 2^53 exactly. Other
    // numbers must stay below 9.2e18, just under the int64 limit of about 9.22e18, since casting
    // beyond it is undefined.
    if (f->is_number_integer())
        v = f->get<int64_t>();
    else if (f->is_number() && std::fabs(f->get<double>()) < 9.2e18)
        v = static_cast<int64_t>(f->get<double>());
    else if (f->is_number())
        Fail(std::string(key) + " out of range");
    else
        Fail(std::string(key) + " must be a number");
    return true;
}
bool PropReader::Read(std::string_view key, bool& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    // Numbers work too: 0 is false and anything else, such as 0.5, is true.
    if (f->is_boolean())
        v = f->get<bool>();
    else if (f->is_number())
        v = f->get<double>() != 0;
    else
        Fail(std::string(key) + " must be true or false");
    return true;
}
bool PropReader::Read(std::string_view key, std::string& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    // A whole number is accepted and turned into its digits, so 42 reads as "42"; 4.2 fails.
    if (f->is_string())
        v = f->get<std::string>();
    else if (f->is_number_integer())
        v = std::to_string(f->get<int64_t>());
    else
        Fail(std::string(key) + " must be a text");
    return true;
}
bool PropReader::Read(std::string_view key, Vec2& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    // Booleans are refused here, unlike in the float overload, and elements after the second are
    // ignored.
    if (!f->is_array() || f->size() < 2 || !(*f)[0].is_number() || !(*f)[1].is_number())
        Fail(std::string(key) + " must be [x, y]");
    v = {(*f)[0].get<float>(), (*f)[1].get<float>()};
    return true;
}
bool PropReader::Read(std::string_view key, Vec3& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    if (!f->is_array() || f->size() < 2) Fail(std::string(key) + " must be [x, y, z]");
    // Every element is checked, even past the third, although only three are used; [1, 2] gives z
    // = 0.
    for (auto& e : *f)
        if (!e.is_number()) Fail(std::string(key) + " must be [x, y, z]");
    v = {(*f)[0].get<float>(), (*f)[1].get<float>(), f->size() > 2 ? (*f)[2].get<float>() : 0.0f};
    return true;
}
bool PropReader::Read(std::string_view key, Color& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    if (f->is_string()) {
        if (!ParseHexColor(f->get<std::string>(), v)) Fail(std::string(key) + " must be #RRGGBB or #RRGGBBAA");
        return true;
    }
    // Array channels are taken as written, without clamping or dividing by 255; [1, 0.5, 0] gets
    // alpha 1.
    if (!f->is_array() || f->size() < 3) Fail(std::string(key) + " must be [r, g, b, a]");
    for (auto& e : *f)
        if (!e.is_number()) Fail(std::string(key) + " must be [r, g, b, a]");
    v = {(*f)[0].get<float>(), (*f)[1].get<float>(), (*f)[2].get<float>(), f->size() > 3 ? (*f)[3].get<float>() : 1.0f};
    return true;
}
bool PropReader::Read(std::string_view key, std::vector<float>& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    if (!f->is_array()) Fail(std::string(key) + " must be a list of numbers");
    // The list is replaced, not extended; an empty array therefore clears it.
    v.clear();
    for (auto& e : *f) {
        float x = 0;
        if (!ToFloat(e, x)) Fail(std::string(key) + " must be a list of numbers");
        v.push_back(x);
    }
    return true;
}
bool PropReader::Read(std::string_view key, std::vector<int>& v) const {
    std::vector<float> fl;
    if (!Read(key, fl)) return false;
    v.clear();
    for (float x : fl) {
        // Both limits are powers of two and exact as floats; the upper one is excluded because int
        // ends one below it.
        if (!(x >= -2147483648.0f && x < 2147483648.0f)) Fail(std::string(key) + " out of range");
        v.push_back(static_cast<int>(x));
    }
    return true;
}
bool PropReader::Read(std::string_view key, std::vector<std::string>& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    if (!f->is_array()) Fail(std::string(key) + " must be a list of texts");
    v.clear();
    for (auto& e : *f) {
        if (!e.is_string()) Fail(std::string(key) + " must be a list of texts");
        v.push_back(e.get<std::string>());
    }
    return true;
}
bool PropReader::Read(std::string_view key, std::vector<Vec2>& v) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    if (!f->is_array()) Fail(std::string(key) + " must be a list of [x, y]");
    v.clear();
    for (auto& e : *f) {
        if (!e.is_array() || e.size() < 2 || !e[0].is_number() || !e[1].is_number())
            Fail(std::string(key) + " must be a list of [x, y]");
        v.push_back({e[0].get<float>(), e[1].get<float>()});
    }
    return true;
}

std::vector<PropReader> PropReader::Objects(std::string_view key) const {
    std::vector<PropReader> out;
    const Json* f = Field(_json, key);
    if (!f) return out;
    if (!f->is_array()) Fail(std::string(key) + " must be a list of objects");
    size_t i = 0;
    for (auto& e : *f) {
        if (!e.is_object()) Fail(std::string(key) + " must be a list of objects");
        // With _where "root" and key "items", the third element becomes "root.items[2]", so errors
        // in nested readers show the full route.
        out.emplace_back(_ctx, &e, _where + "." + std::string(key) + "[" + std::to_string(i++) + "]");
    }
    return out;
}

PropReader PropReader::Object(std::string_view key) const {
    const Json* f = Field(_json, key);
    if (f && !f->is_object()) Fail(std::string(key) + " must be an object");
    // f may be null here. The result is then an empty reader whose reads return false, so callers
    // need no check of their own.
    return PropReader(_ctx, f, _where + "." + std::string(key));
}

std::string PropReader::RawJson(std::string_view key) const {
    const Json* f = Field(_json, key);
    return f ? f->dump() : std::string();
}

bool PropReader::ReadRefPath(std::string_view key, std::string& path) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    // The empty test must come before [0]. A lone "@" passes and yields an empty path.
    if (!f->is_string() || f->get<std::string>().empty() || f->get<std::string>()[0] != '@')
        Fail(std::string(key) + " must be a node reference \"@path\"");
    path = f->get<std::string>().substr(1);
    return true;
}

bool PropReader::ReadRefPaths(std::string_view key, std::vector<std::string>& paths) const {
    const Json* f = Field(_json, key);
    if (!f) return false;
    if (!f->is_array()) Fail(std::string(key) + " must be a list of node references");
    paths.clear();
    for (auto& e : *f) {
        if (!e.is_string() || e.get<std::string>().empty() || e.get<std::string>()[0] != '@')
            Fail(std::string(key) + " must be a list of node references \"@path\"");
        paths.push_back(e.get<std::string>().substr(1));
    }
    return true;
}

void PropReader::AddResolver(std::string what, std::string path, std::function<bool(Node*)> fn) const {
    // Nothing is looked up yet. The const method can append because the list belongs to the shared
    // context, and nested readers add to the same list.
    _ctx->resolvers.push_back({_where + "." + what, std::move(path), std::move(fn)});
}

}  // namespace engine
