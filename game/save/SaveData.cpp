/*
 * Turns a record graph into CBOR bytes and back, and keeps those bytes in files. Three families of
 * overloads walk the same field lists: Put writes, Get reads only the exact layout Put produces,
 * and Dec reads a parsed json tree by field name. Decode tries Get first and falls back to Dec.
 * Save goes through Encode, a temp file, the backup and a rename; Load tries the main file, then
 * the backup. The two share a set of damaged main files that decides whether a save may replace
 * the backup.
 */
#include "game/save/SaveData.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Log.h"
#include "game/common/OrderedMap.h"
#include "game/common/Utils.h"
#include "game/save/Cbor.h"
#include "game/save/GameData.h"

namespace fs = std::filesystem;

namespace game {

namespace {

using J = nlohmann::ordered_json;

constexpr size_t kMaxDepth = 64;                  // a real save nests about ten levels
constexpr uintmax_t kMaxFileBytes = 8u << 20;     // a tower of thousands of blocks is ~2 MB
constexpr size_t kMaxMapEntries = 256;            // real maps hold a few dozen; lookups are linear

// Types with a TypeName go to the record overloads, which also need a static Fields(record,
// visitor) that passes each field's name and value. Its order is the file's order: after a
// reordering, older files need the general reader, and after an added field they are refused as
// lacking it.
template <class T>
concept Record = requires { T::TypeName; };

// Every overload is declared before any is defined: the records' fields nest them in any order,
// and argument-dependent lookup would not find functions of this unnamed namespace.
void Put(cbor::Writer& w, int32_t v);
void Put(cbor::Writer& w, int64_t v);
void Put(cbor::Writer& w, float v);
void Put(cbor::Writer& w, bool v);
void Put(cbor::Writer& w, const std::string& v);
template <Record T>
void Put(cbor::Writer& w, const T& rec);
template <class T>
void Put(cbor::Writer& w, const std::optional<T>& v);
template <class T>
void Put(cbor::Writer& w, const std::shared_ptr<T>& v);
template <class T>
void Put(cbor::Writer& w, const std::vector<T>& v);
template <class K, class V>
void Put(cbor::Writer& w, const OrderedMap<K, V>& m);

bool Get(cbor::Reader& r, int32_t& out);
bool Get(cbor::Reader& r, int64_t& out);
bool Get(cbor::Reader& r, float& out);
bool Get(cbor::Reader& r, bool& out);
bool Get(cbor::Reader& r, std::string& out);
template <Record T>
bool Get(cbor::Reader& r, T& out);
template <class T>
bool Get(cbor::Reader& r, std::optional<T>& out);
template <class T>
bool Get(cbor::Reader& r, std::shared_ptr<T>& out);
template <class T>
bool Get(cbor::Reader& r, std::vector<T>& out);
template <class K, class V>
bool Get(cbor::Reader& r, OrderedMap<K, V>& out);

void Dec(const J& j, int32_t& out, const std::string& at);
void Dec(const J& j, int64_t& out, const std::string& at);
void Dec(const J& j, float& out, const std::string& at);
void Dec(const J& j, bool& out, const std::string& at);
void Dec(const J& j, std::string& out, const std::string& at);
template <Record T>
void Dec(const J& j, T& out, const std::string& at);
template <class T>
void Dec(const J& j, std::optional<T>& out, const std::string& at);
template <class T>
void Dec(const J& j, std::shared_ptr<T>& out, const std::string& at);
template <class T>
void Dec(const J& j, std::vector<T>& out, const std::string& at);
template <class K, class V>
void Dec(const J& j, OrderedMap<K, V>& out, const std::string& at);

struct FieldCounter {
    size_t n = 0;
    template <class F>
    void operator()(const char*, const F&) { ++n; }
};
template <Record T>
size_t FieldCount(const T& rec) {
    FieldCounter c;
    T::Fields(rec, c);
    return c.n;
}

// ---------------------------------------------------------------- writing

void Put(cbor::Writer& w, int32_t v) { w.Int(v); }
void Put(cbor::Writer& w, int64_t v) { w.Int(v); }
void Put(cbor::Writer& w, float v) { w.Float(v); }
void Put(cbor::Writer& w, bool v) { w.Bool(v); }
void Put(cbor::Writer& w, const std::string& v) { w.Text(v); }

template <class T>
void Put(cbor::Writer& w, const std::optional<T>& v) {
    if (v) Put(w, *v);
    else w.Null();
}
// The pointee is written in place, with no reference marks: an object held by two pointers is
// written twice and loads as two objects, and the graph must not contain a cycle, as the recursion
// would not end.
template <class T>
void Put(cbor::Writer& w, const std::shared_ptr<T>& v) {
    if (v) Put(w, *v);
    else w.Null();
}
template <class T>
void Put(cbor::Writer& w, const std::vector<T>& v) {
    w.Array(v.size());
    for (const auto& e : v) Put(w, e);
}
template <class K, class V>
void Put(cbor::Writer& w, const OrderedMap<K, V>& m) {
    w.Array(m.size());
    for (const auto& [k, v] : m) {
        w.Array(2);
        Put(w, k);
        Put(w, v);
    }
}

// Inlined into each record's field list, so the names' lengths and comparisons are constants.
struct FieldWriter {
    cbor::Writer& w;
    template <class F>
    [[gnu::always_inline]] void operator()(const char* name, const F& value) {
        w.Text(name);
        Put(w, value);
    }
};

// The map's size goes out before its contents, hence the counting pass: a record with three fields
// announces four entries, the extra one being $type. Get compares against the same sum.
template <Record T>
void Put(cbor::Writer& w, const T& rec) {
    w.Map(1 + FieldCount(rec));
    w.Text("$type");
    w.Text(T::TypeName);
    FieldWriter fw{w};
    T::Fields(rec, fw);
}

// ---------------------------------------------------------------- reading our own layout

// Reads a file laid out exactly as Put writes it: every record's type first, then its fields in
// declaration order, nothing else. Whatever it accepts, the general reader below would read to
// the same graph; anything else (false) goes to the general reader, which also words the refusal.

bool Get(cbor::Reader& r, int32_t& out) {
    int64_t v;
    // The range is checked on the 64-bit value, since the cast would quietly change a larger one:
    // 4294967297 would become 1.
    if (!r.Int(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}
bool Get(cbor::Reader& r, int64_t& out) { return r.Int(out); }
bool Get(cbor::Reader& r, float& out) {
    double d;
    if (!r.Number(d) || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}
bool Get(cbor::Reader& r, bool& out) { return r.Bool(out); }
bool Get(cbor::Reader& r, std::string& out) { return r.Text(out); }

template <class T>
bool Get(cbor::Reader& r, std::optional<T>& out) {
    if (r.Null()) {
        out.reset();
        return true;
    }
    return Get(r, out.emplace());
}
template <class T>
bool Get(cbor::Reader& r, std::shared_ptr<T>& out) {
    if (r.Null()) {
        out.reset();
        return true;
    }
    auto v = std::make_shared<std::remove_const_t<T>>();
    if (!Get(r, *v)) return false;
    out = std::move(v);
    return true;
}
// A container that was opened must be closed with Leave after its last element and before the next
// sibling is read. Failure paths may skip it: nothing more is read once a Get returns false.
template <class T>
bool Get(cbor::Reader& r, std::vector<T>& out) {
    size_t n;
    if (!r.Array(n)) return false;
    out.clear();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (!Get(r, out.emplace_back())) return false;
    r.Leave();
    return true;
}
template <class K, class V>
bool Get(cbor::Reader& r, OrderedMap<K, V>& out) {
    size_t n, two;
    if (!r.Array(n) || n > kMaxMapEntries) return false;
    OrderedMap<K, V> m;
    m.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        K k{};
        V v{};
        // insert answers false for a key already present, so a duplicate refuses the file rather
        // than choosing one of the two values.
        if (!r.Array(two) || two != 2 || !Get(r, k) || !Get(r, v) || !m.insert(k, std::move(v))) return false;
        r.Leave();
    }
    r.Leave();
    out = std::move(m);
    return true;
}

// Fields cannot be stopped midway, so ok does it: after the first mismatch the short circuit skips
// both Key and Get for the remaining fields.
struct FieldReader {
    cbor::Reader& r;
    bool ok = true;
    template <class F>
    [[gnu::always_inline]] void operator()(const char* name, F& value) {
        ok = ok && r.Key(name) && Get(r, value);
    }
};

template <Record T>
bool Get(cbor::Reader& r, T& out) {
    size_t n;
    // Key serves twice here, first for the $type key and then for its value, since both are texts
    // to be matched in place. The count check turns away records with extra or missing fields
    // before any is read.
    if (!r.Map(n) || n != 1 + FieldCount(out) || !r.Key("$type") || !r.Key(T::TypeName)) return false;
    FieldReader fr{r};
    T::Fields(out, fr);
    r.Leave();
    return fr.ok;
}

template <class T>
std::shared_ptr<T> MakeBlank() {
    if constexpr (std::is_same_v<T, GameData>) return std::make_shared<GameData>(GameData::Blank{});
    else return std::make_shared<T>();
}

template <class T>
std::shared_ptr<T> ReadOwnLayout(const std::vector<uint8_t>& bytes) {
    cbor::Reader r(bytes.data(), bytes.size(), kMaxDepth);
    size_t n;
    int64_t format;
    // Both keys are required in this order and the format must match; AtEnd further down also
    // refuses bytes trailing after the root. A null result carries no reason, since Decode then
    // runs the general reader.
    if (!r.Map(n) || n != 2 || !r.Key("format") || !r.Int(format) || format != SaveData::kFormat || !r.Key("root"))
        return nullptr;
    auto out = MakeBlank<T>();
    if (!Get(r, *out)) return nullptr;
    r.Leave();
    return r.AtEnd() ? out : nullptr;
}

// ---------------------------------------------------------------- reading any layout

// The general reader: a json tree first, then fields looked up by name, so hand-edited files
// (keys in another order, extra keys, other number encodings) read as well, and every refusal
// says where and why.

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw DecodeError(where + ": " + what);
}

void Dec(const J& j, int32_t& out, const std::string& at) {
    // Unsigned values are compared as uint64_t first, because reading them as int64_t could wrap:
    // 18446744073709551615 would turn into -1 and pass the signed range check below.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail(at, "number out of range");
        out = static_cast<int32_t>(j.get<uint64_t>());
        return;
    }
    if (!j.is_number_integer()) Fail(at, std::string("expected a whole number, found ") + j.type_name());
    int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) Fail(at, "number out of range");
    out = static_cast<int32_t>(v);
}
void Dec(const J& j, int64_t& out, const std::string& at) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail(at, "number out of range");
        out = static_cast<int64_t>(j.get<uint64_t>());
        return;
    }
    if (!j.is_number_integer()) Fail(at, std::string("expected a whole number, found ") + j.type_name());
    out = j.get<int64_t>();
}
void Dec(const J& j, float& out, const std::string& at) {
    if (!j.is_number()) Fail(at, std::string("expected a number, found ") + j.type_name());
    // We never write infinities or NaN; physics and layout cannot take them.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(at, "number out of range");
    out = static_cast<float>(d);
}
void Dec(const J& j, bool& out, const std::string& at) {
    if (!j.is_boolean()) Fail(at, std::string("expected true or false, found ") + j.type_name());
    out = j.get<bool>();
}
void Dec(const J& j, std::string& out, const std::string& at) {
    if (!j.is_string()) Fail(at, std::string("expected a text, found ") + j.type_name());
    out = j.get<std::string>();
}

template <class T>
void Dec(const J& j, std::optional<T>& out, const std::string& at) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    T v{};
    Dec(j, v, at);
    out = std::move(v);
}
template <class T>
void Dec(const J& j, std::shared_ptr<T>& out, const std::string& at) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    auto v = std::make_shared<std::remove_const_t<T>>();
    Dec(j, *v, at);
    out = std::move(v);
}
template <class T>
void Dec(const J& j, std::vector<T>& out, const std::string& at) {
    if (!j.is_array()) Fail(at, std::string("expected a list, found ") + j.type_name());
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        T v{};
        Dec(j[i], v, at + "[" + std::to_string(i) + "]");
        out.push_back(std::move(v));
    }
}
template <class K, class V>
void Dec(const J& j, OrderedMap<K, V>& out, const std::string& at) {
    if (!j.is_array()) Fail(at, std::string("expected a map, found ") + j.type_name());
    if (j.size() > kMaxMapEntries) Fail(at, "map of " + std::to_string(j.size()) + " entries");
    OrderedMap<K, V> m;
    m.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const J& pair = j[i];
        std::string here = at + "[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2) Fail(here, "expected a [key, value] pair");
        K k{};
        V v{};
        Dec(pair[0], k, here + ".key");
        Dec(pair[1], v, here + ".value");
        if (!m.insert(k, std::move(v))) Fail(here, "key appears twice");
    }
    out = std::move(m);
}

// Looks each field up by name, so order does not matter and extra keys are ignored. A missing key
// is refused even for an optional or pointer field; an absent value has to be an explicit null.
// Both members are references, so a Reader must not outlive the Dec call that makes it.
struct Reader {
    const J& obj;
    const std::string& at;
    template <class F>
    void operator()(const char* name, F& value) {
        auto it = obj.find(name);
        if (it == obj.end()) Fail(at, std::string("missing field ") + name);
        Dec(*it, value, at + "." + name);
    }
};

template <Record T>
void Dec(const J& j, T& out, const std::string& at) {
    if (!j.is_object()) Fail(at, std::string("expected a ") + T::TypeName + " record, found " + j.type_name());
    auto type = j.find("$type");
    if (type == j.end() || !type->is_string()) Fail(at, "record without a type");
    if (type->get<std::string>() != T::TypeName)
        Fail(at, "expected a " + std::string(T::TypeName) + " record, found " + type->get<std::string>());
    Reader r{j, at};
    T::Fields(out, r);
}

// The DOM builder with a nesting limit: the CBOR reader recurses per level, so a file of
// nested arrays could otherwise run the stack out.
class DepthLimitedSax : public nlohmann::detail::json_sax_dom_parser<J> {
public:
    explicit DepthLimitedSax(J& root) : json_sax_dom_parser<J>(root, true) {}
    bool tooDeep = false;
    // The base methods are not virtual; these hide them. sax_parse is a template on the handler's
    // type, so it must be given a DepthLimitedSax pointer, not a base one. Returning false stops
    // the parse.
    bool start_object(std::size_t len) { return Enter() && json_sax_dom_parser<J>::start_object(len); }
    bool end_object() { --_depth; return json_sax_dom_parser<J>::end_object(); }
    bool start_array(std::size_t len) { return Enter() && json_sax_dom_parser<J>::start_array(len); }
    bool end_array() { --_depth; return json_sax_dom_parser<J>::end_array(); }

private:
    // Called for each object or array opened; the end handlers take the level back, so siblings do
    // not add up. The 64th level is accepted, and opening the 65th sets tooDeep.
    bool Enter() {
        if (++_depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    }
    size_t _depth = 0;
};

// ---------------------------------------------------------------- files

bool IsPlainKey(const std::string& key) {
    // The key becomes part of a file name. With slashes and dots refused, it can neither name
    // another folder nor collide with the .tmp and .bak names derived from it.
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Must run right after the failing call, since the next system call may overwrite errno; this is
// why callers build the message before they close the file.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes the whole buffer to path and fsyncs it.
bool WriteDurably(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return error = Errno("cannot open " + path), false;
    size_t done = 0;
    // write may accept only part of the buffer: if 4096 of 10000 bytes go out, the next round
    // starts at offset 4096 with 5904 left. EINTR means nothing was written, so the same piece is
    // tried again.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno("cannot write " + path);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Without the flush, the later rename could reach the disk before the data, and a power cut
    // would leave the new name on incomplete contents.
    if (::fsync(fd) != 0) {
        error = Errno("cannot flush " + path);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) return error = Errno("cannot close " + path), false;
    return true;
}

// A rename changes the folder, so the folder needs its own fsync for the new name to survive a
// power cut. Failures are ignored: the new file is already in place by then.
void SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, std::string& error) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec) return error = "cannot read " + path + ": " + ec.message(), std::nullopt;
    if (size > kMaxFileBytes) return error = "file too large (" + std::to_string(size) + " bytes)", std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot open " + path, std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A file that shrank since its size was taken ends in a failed read, not in a buffer with a
    // zero tail. An empty file gives an empty buffer, which the decoders refuse.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return error = "cannot read " + path, std::nullopt;
    return bytes;
}

// Keeps the current file as the backup: a hard link when the file system has them, else a copy.
bool KeepBackup(const std::string& path, const std::string& bak, std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    // link does not overwrite, so the old backup has to go first. It matters for the copy below
    // too: if bak were still a hard link to the main file, opening it with O_TRUNC would empty
    // both.
    if (::unlink(bak.c_str()) != 0 && errno != ENOENT) return error = Errno("cannot replace " + bak), false;
    // Both names now share one file. The rename in Save gives the main name to the new file and
    // leaves the old contents under bak.
    if (::link(path.c_str(), bak.c_str()) == 0) return true;
    std::string readError;
    auto old = ReadAll(path, readError);
    if (!old) return error = readError, false;
    return WriteDurably(bak, *old, error);
}

// Main files found damaged by a load in this run: the next save must not make them the backup.
std::set<std::string>& DamagedMains() {
    // Load adds a path when its main file cannot be read or decoded; a later good load or a
    // successful save removes it.
    static std::set<std::string> paths;
    return paths;
}

}  // namespace

std::string SaveData::PathFor(const std::string& key) {
    if (!IsPlainKey(key)) return "";
    return Utils::RootPath() + "/" + key + ".save";
}

template <class T>
std::vector<uint8_t> SaveData::Encode(const T& objectToSave) {
    // Sized like the last file, so a big tower is not copied over and over while it grows.
    static std::atomic<size_t> lastSize{0};
    std::vector<uint8_t> out;
    // The first call reserves 4096 bytes; after a save of 2000000 bytes the next reserves 2001024.
    out.reserve(std::max<size_t>(4096, lastSize.load(std::memory_order_relaxed) + 1024));
    cbor::Writer w(out);
    w.Map(2);
    w.Text("format");
    w.Int(kFormat);
    w.Text("root");
    Put(w, objectToSave);
    w.Finish();
    lastSize.store(out.size(), std::memory_order_relaxed);
    return out;
}

template <class T>
std::shared_ptr<T> SaveData::DecodeOwnLayout(const std::vector<uint8_t>& bytes) {
    try {
        return ReadOwnLayout<T>(bytes);
    } catch (const std::exception&) {
        return nullptr;  // out of memory: the general reader says so
    }
}

template <class T>
std::shared_ptr<T> SaveData::Decode(const std::vector<uint8_t>& bytes, std::string& error) {
    if (auto out = DecodeOwnLayout<T>(bytes)) return out;
    try {
        J root;
        DepthLimitedSax sax(root);
        // The last argument makes the parse strict, so bytes after the root map are refused.
        // Malformed input throws, as the base was built with exceptions on, and the library's text
        // becomes the error.
        bool ok = J::sax_parse(bytes.begin(), bytes.end(), &sax, J::input_format_t::cbor, true);
        // Has to come before the ok check: stopping at the limit makes sax_parse return false too,
        // and the reason would be lost.
        if (sax.tooDeep) return error = "records nested deeper than " + std::to_string(kMaxDepth), nullptr;
        if (!ok || sax.is_errored()) return error = "not a save file", nullptr;
        if (!root.is_object()) return error = "not a save file", nullptr;
        auto format = root.find("format");
        if (format == root.end() || !format->is_number_integer()) return error = "no format version", nullptr;
        if (format->get<int64_t>() != kFormat)
            return error = "unsupported format " + format->dump(), nullptr;
        auto body = root.find("root");
        if (body == root.end() || body->is_null()) return error = "empty save", nullptr;
        auto out = MakeBlank<T>();
        Dec(*body, *out, T::TypeName);
        return out;
    } catch (const std::exception& ex) {
        error = ex.what();
        return nullptr;
    }
}

template <class T>
bool SaveData::Save(const T& objectToSave, const std::string& key) {
    std::string path = PathFor(key);
    if (path.empty()) {
        engine::Log::Error("Save failed. Error: refused save key \"{}\"", key);
        return false;
    }
    std::string dir = Utils::RootPath();
    std::string tmp = path + ".tmp", bak = path + ".bak";
    std::string error;
    try {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) throw std::runtime_error("cannot create " + dir + ": " + ec.message());
        std::vector<uint8_t> bytes = Encode(objectToSave);
        // The main file is whole at every moment: the old one until the rename, the new one after.
        if (!WriteDurably(tmp, bytes, error)) throw std::runtime_error(error);
        // The temp file is complete and flushed before the backup is touched, so a failed write
        // leaves both older files as they were. A main file known to be damaged is not put in the
        // backup's place, as the backup may be the last readable save.
        if (!DamagedMains().count(path) && !KeepBackup(path, bak, error)) throw std::runtime_error(error);
        if (::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error(Errno("cannot replace " + path));
        SyncFolder(dir);
        DamagedMains().erase(path);
        return true;
    } catch (const std::exception& ex) {
        std::error_code ec;
        fs::remove(tmp, ec);
        engine::Log::Error("Save failed. Error: {}", ex.what());
        return false;
    }
}

template <class T>
std::shared_ptr<T> SaveData::Load(const std::string& key) {
    std::string path = PathFor(key);
    if (path.empty()) {
        engine::Log::Error("Load failed. Error: refused save key \"{}\"", key);
        return nullptr;
    }
    std::string bak = path + ".bak";
    std::error_code ec;
    bool hasMain = fs::exists(path, ec), hasBak = fs::exists(bak, ec);
    if (!hasMain && !hasBak) return nullptr;

    auto readFile = [](const std::string& p, std::string& error) -> std::shared_ptr<T> {
        auto bytes = ReadAll(p, error);
        return bytes ? Decode<T>(*bytes, error) : nullptr;
    };
    std::string error;
    if (hasMain) {
        if (auto out = readFile(path, error)) {
            DamagedMains().erase(path);
            return out;
        }
        engine::Log::Error("Load failed. Error: {}", error);
        // Recorded even when there is no backup, so the next save replaces this file without first
        // turning it into one.
        DamagedMains().insert(path);
        if (!hasBak) return nullptr;
        engine::Log::Error("Load: {} is damaged, reading the backup {}", path, bak);
    } else {
        // Only possible if something removed the main file; the backup is the last whole save.
        engine::Log::Error("Load: {} is missing, reading the backup {}", path, bak);
    }
    // A success here leaves a damaged main file marked. A missing one needs no mark: KeepBackup
    // returns before touching bak when there is no main file.
    if (auto out = readFile(bak, error)) return out;
    engine::Log::Error("Load failed. Error: backup: {}", error);
    return nullptr;
}

// The templates are defined in this source file, so other files can link only against the types
// instantiated here. Another root type needs its own five lines.
template bool SaveData::Save<GameData>(const GameData&, const std::string&);
template std::shared_ptr<GameData> SaveData::Load<GameData>(const std::string&);
template std::vector<uint8_t> SaveData::Encode<GameData>(const GameData&);
template std::shared_ptr<GameData> SaveData::Decode<GameData>(const std::vector<uint8_t>&, std::string&);
template std::shared_ptr<GameData> SaveData::DecodeOwnLayout<GameData>(const std::vector<uint8_t>&);

}  // namespace game
