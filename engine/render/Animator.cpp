/*
 * Loads named keyframe states from JSON and plays one at a time on a node and the nodes below it.
 * Deserialize checks the whole description up front through the Parse helpers, so playing can
 * index keys and states without checking again. Each Update goes through Advance, which fires the
 * events the step passes over, stores the new time and then has Sample write every track's value
 * to its target. Play only sets the state, time and loop count; the pose follows at the next
 * Advance. Event receivers may call Play or destroy the node in the middle of a step, so Play
 * bumps _serial and FireEvents tells Advance when to stop.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/core/Time.h"
#include "engine/render/ColorTarget.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// Maps the share of the way between two keys to the share of the value change. BackOut is the one
// curve that leaves 0..1: at u = 0.5 it gives about 1.088, so a value passes its target before
// settling on it.
float Eased(Animator::Ease e, float u) {
    u = Clamp01(u);
    switch (e) {
        case Animator::Ease::Linear:
            return u;
        case Animator::Ease::Step:
            // Holds the earlier key's value for the whole stretch and jumps only on arrival.
            return u >= 1 ? 1.0f : 0.0f;
        case Animator::Ease::EaseIn:
            return u * u;
        case Animator::Ease::EaseOut:
            return 1 - (1 - u) * (1 - u);
        case Animator::Ease::EaseInOut:
            return u * u * (3 - 2 * u);
        case Animator::Ease::BackOut: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float v = u - 1;
            return 1 + c3 * v * v * v + c1 * v * v;
        }
    }
    return u;
}

// An unknown name leaves e as it was; callers pass in the default ease and overwrite it only on a
// match.
bool ParseEase(const std::string& s, Animator::Ease& e) {
    static const std::pair<const char*, Animator::Ease> kNames[] = {
        {"linear", Animator::Ease::Linear},       {"step", Animator::Ease::Step},
        {"easeIn", Animator::Ease::EaseIn},       {"easeOut", Animator::Ease::EaseOut},
        {"easeInOut", Animator::Ease::EaseInOut}, {"backOut", Animator::Ease::BackOut},
    };
    for (auto& [n, v] : kNames)
        if (s == n) {
            e = v;
            return true;
        }
    return false;
}

bool ParseProperty(const std::string& s, Animator::Property& p) {
    if (s == "localPosition")
        p = Animator::Property::LocalPosition;
    else if (s == "localScale")
        p = Animator::Property::LocalScale;
    else if (s == "localEulerAngles.z" || s == "rotation")
        p = Animator::Property::RotationZ;
    else if (s == "color")
        p = Animator::Property::Color;
    else if (s == "alpha")
        p = Animator::Property::Alpha;
    else if (s == "active")
        p = Animator::Property::Active;
    else
        return false;
    return true;
}

// Reads the two digits at i and i + 1, so "7f" gives 7 * 16 + 15 = 127. The caller must have
// checked that both positions exist.
int HexByte(const std::string& s, size_t i) {
    auto d = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -100;
    };
    int v = d(s[i]) * 16 + d(s[i + 1]);
    return v < 0 ? -1 : v;
}

// Reads a key value into v[0..n).
bool ParseValue(const Json& j, Animator::Property prop, Animator::Key& k) {
    if (j.is_boolean()) {
        k.v[0] = j.get<bool>() ? 1.0f : 0.0f;
        k.n = 1;
        return true;
    }
    // A single number suits rotation, alpha and active, and stands for a uniform scale. It is
    // refused for a position or a colour, which need several components.
    if (j.is_number()) {
        k.v[0] = j.get<float>();
        k.n = 1;
        // One number scales x and y alike; with n = 2, Apply leaves the node's own z scale alone.
        if (prop == Animator::Property::LocalScale) k.v[1] = k.v[0], k.n = 2;
        return prop != Animator::Property::LocalPosition && prop != Animator::Property::Color;
    }
    if (j.is_string() && prop == Animator::Property::Color) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        k.n = 4;
        // Opaque unless a fourth pair overwrites it: "#ff8000" gives 1, 0.502, 0 and alpha 1,
        // while "#ff800080" gives alpha 0.502.
        k.v[3] = 1;
        for (size_t c = 0; c < (s.size() - 1) / 2; ++c) {
            int b = HexByte(s, 1 + 2 * c);
            if (b < 0) return false;
            k.v[c] = b / 255.0f;
        }
        return true;
    }
    // Array colours are taken as written, with no division by 255 as in the text form.
    if (j.is_array() && j.size() >= 2 && j.size() <= 4) {
        for (size_t c = 0; c < j.size(); ++c) {
            if (!j[c].is_number()) return false;
            k.v[c] = j[c].get<float>();
        }
        k.n = static_cast<int>(j.size());
        // A colour of three numbers is opaque. Setting n to 4 means its alpha is written too, not
        // left at what the target had.
        if (prop == Animator::Property::Color && k.n == 3) k.v[3] = 1, k.n = 4;
        return prop == Animator::Property::Color || k.n <= 3;
    }
    return false;
}

// One key of a track: {"time": t, "value": v} (with its own ease) or [t, v].
Animator::Key ParseKeyEntry(PropReader& r, const Json& kj, const std::string& tw, const Animator::Track& tr,
                            Animator::Ease trackEase) {
    Animator::Key k;
    // A key's ease shapes the stretch from it to the next key. The track's ease holds unless the
    // object form names its own; the [t, v] form has no room for one.
    k.ease = trackEase;
    const Json* value = nullptr;
    if (kj.is_array() && kj.size() == 2 && kj[0].is_number()) {
        k.time = kj[0].get<float>();
        value = &kj[1];
    } else if (kj.is_object() && kj.contains("time") && kj["time"].is_number() && kj.contains("value")) {
        k.time = kj["time"].get<float>();
        value = &kj["value"];
        if (kj.contains("ease") && (!kj["ease"].is_string() || !ParseEase(kj["ease"].get<std::string>(), k.ease)))
            r.Fail(tw + ": a key's ease is not a known curve");
    } else {
        r.Fail(tw + ": a key is {\"time\": t, \"value\": v} or [t, v]");
    }
    // Counts on Fail not returning: after the branch above that finds neither form, value is still
    // null.
    if (!ParseValue(*value, tr.property, k)) r.Fail(tw + ": a key's value does not fit the property");
    // Equal times are allowed and make a jump: Apply takes the last key whose time has been
    // reached. Its search relies on this order.
    if (!tr.keys.empty() && k.time < tr.keys.back().time) r.Fail(tw + ": keys must be in time order");
    return k;
}

// One track; lastTime grows to its last key.
Animator::Track ParseTrack(PropReader& r, const Json& tj, const std::string& tw, float& lastTime) {
    Animator::Track tr;
    if (!tj.is_object() || !tj.contains("property") || !tj["property"].is_string() ||
        !ParseProperty(tj["property"].get<std::string>(), tr.property))
        r.Fail(tw + ": property must be localPosition, localScale, localEulerAngles.z, color, alpha or active");
    if (tj.contains("path")) {
        if (!tj["path"].is_string()) r.Fail(tw + ".path must be a text");
        tr.path = tj["path"].get<std::string>();
    }
    Animator::Ease trackEase = Animator::Ease::Linear;
    if (tj.contains("ease") && (!tj["ease"].is_string() || !ParseEase(tj["ease"].get<std::string>(), trackEase)))
        r.Fail(tw + ".ease is not a known curve");
    // An empty list must be refused here, since Apply reads the first key without looking at the
    // count.
    if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) r.Fail(tw + " needs a list of keys");
    for (const Json& kj : tj["keys"]) {
        Animator::Key k = ParseKeyEntry(r, kj, tw, tr, trackEase);
        lastTime = std::max(lastTime, k.time);
        tr.keys.push_back(k);
    }
    return tr;
}

// A state's events in time order; lastTime grows to the last one.
void ParseEvents(PropReader& r, const Json& sj, const std::string& where, Animator::State& st, float& lastTime) {
    if (!sj["events"].is_array()) r.Fail(where + ".events must be a list");
    for (const Json& ej : sj["events"]) {
        if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() || !ej.contains("name") ||
            !ej["name"].is_string())
            r.Fail(where + ": an event is {\"time\": t, \"name\": text}");
        Animator::Event ev{ej["time"].get<float>(), ej["name"].get<std::string>()};
        lastTime = std::max(lastTime, ev.time);
        st.events.push_back(ev);
    }
    // Unlike keys, events may be written in any order. The stable sort keeps events of the same
    // time in the order of the file, which is the order they fire in.
    std::stable_sort(st.events.begin(), st.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

// Everything of a named state past its name; with no length given it lasts to its last key or event.
void ParseStateBody(PropReader& r, const Json& sj, const std::string& where, Animator::State& st) {
    // Returns whether the key was there, so that a written length of 0 can be told from none. A
    // missing key leaves out at its default.
    auto num = [&](const char* key, float& out) {
        if (!sj.contains(key)) return false;
        if (!sj[key].is_number()) r.Fail(where + "." + key + " must be a number");
        out = sj[key].get<float>();
        return true;
    };
    bool hasLength = num("length", st.length);
    num("speed", st.speed);
    if (sj.contains("loop")) {
        if (!sj["loop"].is_boolean()) r.Fail(where + ".loop must be true or false");
        st.loop = sj["loop"].get<bool>();
    }
    if (sj.contains("next")) {
        if (!sj["next"].is_string()) r.Fail(where + ".next must be a state name");
        st.next = sj["next"].get<std::string>();
    }
    float lastTime = 0;
    if (sj.contains("tracks")) {
        if (!sj["tracks"].is_array()) r.Fail(where + ".tracks must be a list");
        for (size_t ti = 0; ti < sj["tracks"].size(); ++ti)
            st.tracks.push_back(
                ParseTrack(r, sj["tracks"][ti], where + ".tracks[" + std::to_string(ti) + "]", lastTime));
    }
    if (sj.contains("events")) ParseEvents(r, sj, where, st, lastTime);
    // With the last key at 0.5 and an event at 0.8 the state lasts 0.8. A length that is given
    // wins even when shorter, and keys or events after it are then not reached.
    if (!hasLength) st.length = lastTime;
    if (st.length < 0) r.Fail(where + ".length must not be negative");
}

}  // namespace

// ---- loading ----------------------------------------------------------------------------

void Animator::Deserialize(PropReader& r) {
    r.Read("speed", speed);
    r.Read("defaultState", defaultState);
    bool en = true;
    if (r.Read("enabled", en) && !en) SetEnabled(false);
    std::string raw = r.RawJson("states");
    if (raw.empty()) return;
    Json states = Json::parse(raw);
    if (!states.is_array()) r.Fail("states must be a list");
    for (size_t si = 0; si < states.size(); ++si) {
        const Json& sj = states[si];
        const std::string where = "states[" + std::to_string(si) + "]";
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) r.Fail(where + " needs a \"name\"");
        State st;
        st.name = sj["name"].get<std::string>();
        // Find returns the first match, so a second state of the same name could never be played.
        if (Find(st.name) >= 0) r.Fail(where + ": state " + st.name + " is defined twice");
        ParseStateBody(r, sj, where, st);
        _states.push_back(std::move(st));
    }
    // Checked only once all states are in, because next may name a state further down the list.
    for (auto& st : _states)
        if (!st.next.empty() && Find(st.next) < 0)
            r.Fail("state " + st.name + ": next state " + st.next + " is missing");
    if (!defaultState.empty() && Find(defaultState) < 0) r.Fail("defaultState " + defaultState + " is not a state");
    // The current state is known before the animator starts (a loading curtain reads its length early).
    _current = _states.empty() ? -1 : (defaultState.empty() ? 0 : Find(defaultState));
}

// ---- playing ----------------------------------------------------------------------------

int Animator::Find(const std::string& name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(const std::string& state) const { return Find(state) >= 0; }

std::vector<std::string> Animator::stateNames() const {
    std::vector<std::string> out;
    for (auto& s : _states) out.push_back(s.name);
    return out;
}

void Animator::Play(const std::string& state) { Play(state, 0); }

// normalizedTime counts in state lengths. For a length of 2, 1.25 means t = 2.5: a looping state
// starts at 0.5 with one loop counted, any other is held at its end, 2. Negative values start at
// 0.
void Animator::Play(const std::string& state, float normalizedTime) {
    int i = Find(state);
    // An unknown name leaves the current state playing.
    if (i < 0) {
        Log::Error("Animator on {}: no state {}", node() ? node()->Path() : std::string("?"), state);
        return;
    }
    _current = i;
    const State& st = _states[i];
    float t = std::max(0.0f, normalizedTime) * st.length;
    _loops = 0;
    // A looping state of length 0 is treated as one that does not loop, here and in Advance and
    // isFinished; it would otherwise divide by zero.
    if (st.loop && st.length > 0) {
        _loops = static_cast<int>(std::floor(t / st.length));
        t -= _loops * st.length;
    } else {
        t = std::min(t, st.length);
    }
    _time = t;
    // Makes the next Advance include events lying exactly at the start time, such as one at 0.
    _fresh = true;
    _explicitPlay = true;
    // Tells a FireEvents or Advance still running further up the stack that its state has been
    // replaced, even when the same state is played again.
    ++_serial;
    // Advance switches updating off at the end of a state with no next, so it has to come back on
    // here.
    SetUpdating(true);
}

std::string Animator::currentStateName() const { return _current >= 0 ? _states[_current].name : std::string(); }

float Animator::currentStateLength() const {
    if (_current < 0) return 0;
    float rate = speed * _states[_current].speed;
    return rate > 0 ? _states[_current].length / rate : _states[_current].length;
}

float Animator::normalizedTime() const {
    if (_current < 0) return 0;
    float len = _states[_current].length;
    return len > 0 ? (_loops * len + _time) / len : 1.0f;
}

// A state that loops or has a next is never finished; no state at all counts as finished.
bool Animator::isFinished() const {
    if (_current < 0) return true;
    const State& st = _states[_current];
    return !(st.loop && st.length > 0) && st.next.empty() && _time >= st.length;
}

// Fires the events in (from, to], or [from, to] with includeFrom. The open start keeps an event on
// a frame boundary from firing twice: one at 0.5 fires in the step 0.3 to 0.5 and not in 0.5 to
// 0.7. False means the animator is gone or plays something else, and the caller must leave its
// play state alone.
bool Animator::FireEvents(float from, float to, bool includeFrom) {
    const State& st = _states[_current];
    if (st.events.empty()) return true;
    const uint64_t serial = _serial;
    // Copy: a receiver may replace the states' owner's play state.
    std::vector<Event> due;
    for (const auto& ev : st.events)
        if ((includeFrom ? ev.time >= from : ev.time > from) && ev.time <= to) due.push_back(ev);
    Ref<Animator> self(this);
    for (const auto& ev : due) {
        if (onEvent) onEvent(ev.name);
        // self comes first: the other tests read members, which is only valid while the animator
        // exists.
        if (!self || isDestroyed() || !node() || node()->isDestroying()) return false;
        // Walks a list of its own, because a receiver may add or remove components of the node.
        std::vector<Ref<Component>> comps;
        for (auto& c : node()->components()) comps.emplace_back(c.get());
        for (auto& ref : comps) {
            Component* c = ref.get();
            // An earlier receiver may have destroyed this one.
            if (!c || c->isDestroyed()) continue;
            if (auto* recv = dynamic_cast<AnimationEventReceiver*>(c)) recv->OnAnimationEvent(ev.name);
            if (!self || isDestroyed() || node()->isDestroying()) return false;
        }
        // Play was called by a receiver. The events still due belong to the state that was left,
        // so they are dropped.
        if (_serial != serial) return false;
    }
    return true;
}

void Animator::Advance(float dt) {
    if (_current < 0 || dt < 0) return;
    State* st = &_states[_current];
    // Negative speeds stand still; states do not play backwards.
    const float rate = std::max(0.0f, speed * st->speed);
    float t0 = _time, t1 = _time + dt * rate;
    bool incl = _fresh;
    // Cleared before any event fires, since a Play from a receiver sets it again for the new
    // state.
    _fresh = false;
    if (st->loop && st->length > 0) {
        // One pass for each end of the loop crossed, so a long frame still fires every pass's
        // events. At length 1, going from 0.8 to 2.3 fires 0.8 to 1, then 0 to 1, then 0 to 0.3
        // below. The guard bounds the work for tiny lengths; passes beyond it are cut off by fmod
        // without events.
        for (int guard = 0; t1 >= st->length && guard < 1000; ++guard) {
            if (!FireEvents(t0, st->length, incl)) return;
            t1 -= st->length;
            t0 = 0;
            // A new pass starts at 0 inclusive, so an event at 0 fires in every loop.
            incl = true;
            ++_loops;
        }
        if (t1 >= st->length) t1 = std::fmod(t1, st->length);
        if (!FireEvents(t0, t1, incl)) return;
        _time = t1;
        Sample();
        return;
    }
    float end = std::min(t1, st->length);
    if (!FireEvents(t0, end, incl)) return;
    _time = end;
    // The depth limit stops states of no length that lead to each other from recursing forever.
    // When it is reached, the chain goes on in the next Advance.
    if (t1 >= st->length && !st->next.empty() && _chainDepth < 16) {
        // Carry the time left over into the next state.
        float over = rate > 0 ? (t1 - st->length) / rate : 0.0f;
        // Puts the old state's final pose in place first, for tracks the next state does not
        // drive.
        Sample();
        Play(st->next);
        ++_chainDepth;
        // over is in seconds, not state time, because the next state may have another speed:
        // reaching 1.2 in a state of length 1 at rate 2 leaves 0.1.
        Advance(over);
        --_chainDepth;
        return;
    }
    // Writing the pose can run other code, for instance by switching a node on. If that calls
    // Play, updating must stay on.
    const uint64_t serial = _serial;
    Sample();
    // The end of a state with nothing after it: the pose holds, nothing to do until the next Play.
    if (_serial == serial && t1 >= st->length && st->next.empty()) SetUpdating(false);
}

void Animator::Sample() {
    if (_current < 0 || !node()) return;
    for (auto& tr : _states[_current].tracks) Apply(tr, _time);
}

void Animator::Apply(Track& tr, float time) {
    Node* target = tr.target.get();
    if (!target) {
        // The path is looked up from the animator's node and the result kept. A node not found
        // skips the track for now and is looked for again at the next sample.
        target = tr.path.empty() ? node() : node()->Find(tr.path);
        if (!target) return;
        tr.target = target;
    }
    // The value at `time`: hold before the first and after the last key.
    const auto& keys = tr.keys;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
    float v[4];
    int n = keys[i].n;
    // False before the first key and after the last, where the nearest key is held.
    if (i + 1 < keys.size() && time > keys[i].time) {
        const Key &a = keys[i], &b = keys[i + 1];
        float span = b.time - a.time;
        // With EaseIn from 0 at time 1 to 10 at time 3, time 2 gives u = 0.25 and the value 2.5.
        float u = span > 0 ? Eased(a.ease, (time - a.time) / span) : 1.0f;
        // Only components both keys have are blended; the rest keep the target's own value.
        n = std::min(a.n, b.n);
        for (int c = 0; c < n; ++c) v[c] = a.v[c] + (b.v[c] - a.v[c]) * u;
    } else {
        for (int c = 0; c < n; ++c) v[c] = keys[i].v[c];
    }
    switch (tr.property) {
        case Property::LocalPosition: {
            Vec3 p = target->localPosition();
            p.x = v[0];
            if (n > 1) p.y = v[1];
            if (n > 2) p.z = v[2];
            // A tween holding still must not count as a move (world transforms stay cached).
            if (!(p == target->localPosition())) target->SetLocalPosition(p);
            break;
        }
        case Property::LocalScale: {
            Vec3 s = target->localScale();
            s.x = v[0];
            if (n > 1) s.y = v[1];
            if (n > 2) s.z = v[2];
            if (!(s == target->localScale())) target->SetLocalScale(s);
            break;
        }
        case Property::RotationZ: {
            // Angles blend as plain numbers, not the shorter way round: 350 to 10 turns back
            // through 180.
            Vec3 e = target->localEulerAngles();
            if (e.z == v[0]) break;
            e.z = v[0];
            target->SetLocalEulerAngles(e);
            break;
        }
        case Property::Color:
        case Property::Alpha: {
            Component* owner = tr.colorOwner.get();
            // color is a plain pointer into colorOwner's component, so it is used only while that
            // component is alive and still on the target. Otherwise the first live ColorTarget on
            // the node takes its place.
            if (!owner || owner->isDestroyed() || owner->node() != target) {
                tr.colorOwner.reset();
                tr.color = nullptr;
                for (auto& c : target->components())
                    if (auto* ct = dynamic_cast<ColorTarget*>(c.get()); ct && !c->isDestroyed()) {
                        tr.colorOwner = c.get();
                        tr.color = ct;
                        break;
                    }
            }
            if (ColorTarget* ct = tr.colorOwner ? tr.color : nullptr) {
                Color col = ct->GetColor();
                if (tr.property == Property::Alpha) {
                    // Red, green and blue stay as the target has them, so a colour set elsewhere
                    // survives a fade.
                    col.a = v[0];
                } else {
                    col.r = v[0], col.g = v[1], col.b = v[2];
                    if (n > 3) col.a = v[3];
                }
                ct->SetColor(col);
            }
            break;
        }
        case Property::Active:
            // Active blends like any number: from false at 0 to true at 1, a linear track switches
            // the node on at 0.5. The animator's own node is left alone.
            if (target != node()) target->SetActive(v[0] >= 0.5f);
            break;
    }
}

void Animator::Start() {
    // A Play made before Start keeps its state and time; otherwise the default state begins here.
    if (!_explicitPlay && _current >= 0) Play(_states[_current].name);
}

void Animator::Update() { Advance(Time::deltaTime()); }

// Does nothing for a null node or one without an Animator, so callers need not check.
void Animator::PlayOn(const Node* node, const std::string& state) {
    if (!node) return;
    if (auto* a = node->GetComponent<Animator>()) a->Play(state);
}

}  // namespace engine
