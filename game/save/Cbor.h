#pragma once
// CBOR items written and read in place, for the save file's records (game/save/SaveData.cpp).
// The writer picks the encodings nlohmann's to_cbor picks for the same document (shortest
// heads, floats in single precision, NaN and infinities as half precision), so a file is byte
// for byte what building a json tree and converting it would give. The reader takes the
// definite-length items the writer makes and answers false to anything else; the caller then
// hands the file to the general reader.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace game::cbor {

// Appends to a byte vector; the vector holds exactly the items written once Finish() is called.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : _out(out), _size(out.size()) { _out.resize(std::max<size_t>(_out.capacity(), 256)); }

    void Finish() { _out.resize(_size); }

    void Null() { *Room(1) = 0xF6; }
    void Bool(bool b) { *Room(1) = b ? 0xF5 : 0xF4; }
    void Int(int64_t v) {
        if (v >= 0) Head(0x00, static_cast<uint64_t>(v));
        else Head(0x20, static_cast<uint64_t>(-1 - v));
    }
    void Float(float f) {
        uint8_t* p;
        if (std::isnan(f) || std::isinf(f)) {
            p = Room(3);
            p[0] = 0xF9;
            p[1] = std::isnan(f) ? 0x7E : f > 0 ? 0x7C : 0xFC;
            p[2] = 0x00;
            return;
        }
        p = Room(5);
        p[0] = 0xFA;
        Big(p + 1, std::bit_cast<uint32_t>(f), 4);
    }
    [[gnu::always_inline]] void Text(std::string_view s) {
        Head(0x60, s.size());
        if (!s.empty()) std::memcpy(Room(s.size()), s.data(), s.size());
    }
    void Array(size_t n) { Head(0x80, n); }
    void Map(size_t n) { Head(0xA0, n); }

private:
    uint8_t* Room(size_t n) {
        if (_out.size() - _size < n) _out.resize(std::max(2 * _out.size(), _size + n));
        uint8_t* p = _out.data() + _size;
        _size += n;
        return p;
    }
    static void Big(uint8_t* p, uint64_t n, int len) {
        for (int i = 0; i < len; ++i) p[i] = static_cast<uint8_t>(n >> (8 * (len - 1 - i)));
    }
    void Head(uint8_t major, uint64_t n) {
        if (n <= 0x17) {
            *Room(1) = static_cast<uint8_t>(major | n);
            return;
        }
        const int len = n <= 0xFF ? 1 : n <= 0xFFFF ? 2 : n <= 0xFFFFFFFFu ? 4 : 8;
        uint8_t* p = Room(1 + static_cast<size_t>(len));
        p[0] = static_cast<uint8_t>(major | (len == 1 ? 24 : len == 2 ? 25 : len == 4 ? 26 : 27));
        Big(p + 1, n, len);
    }

    std::vector<uint8_t>& _out;
    size_t _size;
};

// Every call consumes the next item and answers whether it was of the kind asked for; after a
// false the position is undefined and the read is over.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, size_t maxDepth) : _p(data), _end(data + size), _maxDepth(maxDepth) {}

    bool AtEnd() const { return _p == _end; }
    bool Null() {
        if (_p == _end || *_p != 0xF6) return false;
        ++_p;
        return true;
    }
    bool Bool(bool& out) {
        if (_p == _end || (*_p != 0xF4 && *_p != 0xF5)) return false;
        out = *_p++ == 0xF5;
        return true;
    }
    // A whole number within int64.
    bool Int(int64_t& out) {
        uint8_t major;
        uint64_t n;
        if (!Head(major, n) || major > 1 || n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = major == 0 ? static_cast<int64_t>(n) : -1 - static_cast<int64_t>(n);
        return true;
    }
    // A whole number, single or double precision, as a double.
    bool Number(double& out) {
        if (_p == _end) return false;
        if (*_p == 0xFA) {
            if (Left() < 5) return false;
            out = std::bit_cast<float>(static_cast<uint32_t>(Big(_p + 1, 4)));
            _p += 5;
            return true;
        }
        if (*_p == 0xFB) {
            if (Left() < 9) return false;
            out = std::bit_cast<double>(Big(_p + 1, 8));
            _p += 9;
            return true;
        }
        int64_t i;
        if (!Int(i)) return false;
        out = static_cast<double>(i);
        return true;
    }
    // Points into the buffer.
    bool Text(std::string_view& out) {
        uint8_t major;
        uint64_t n;
        if (!Head(major, n) || major != 3 || n > Left()) return false;
        out = {reinterpret_cast<const char*>(_p), static_cast<size_t>(n)};
        _p += n;
        return true;
    }
    bool Text(std::string& out) {
        std::string_view v;
        if (!Text(v)) return false;
        out.assign(v);
        return true;
    }
    // The next item is exactly this text.
    [[gnu::always_inline]] bool Key(std::string_view key) {
        std::string_view v;
        return Text(v) && v == key;
    }
    // A container's head: n entries follow, then Leave().
    bool Array(size_t& n) { return Enter(4, n); }
    bool Map(size_t& n) { return Enter(5, n); }
    void Leave() { --_depth; }

private:
    size_t Left() const { return static_cast<size_t>(_end - _p); }
    static uint64_t Big(const uint8_t* p, int len) {
        uint64_t n = 0;
        for (int i = 0; i < len; ++i) n = (n << 8) | p[i];
        return n;
    }
    bool Head(uint8_t& major, uint64_t& n) {
        if (_p == _end) return false;
        const uint8_t b = *_p++;
        major = b >> 5;
        const uint8_t info = b & 0x1F;
        if (info < 24) {
            n = info;
            return true;
        }
        if (info > 27) return false;  // indefinite lengths and reserved values
        const int len = 1 << (info - 24);
        if (Left() < static_cast<size_t>(len)) return false;
        n = Big(_p, len);
        _p += len;
        return true;
    }
    bool Enter(uint8_t major, size_t& n) {
        uint8_t m;
        uint64_t len;
        // Each entry takes a byte at least: a length beyond the rest is damage, and callers may reserve n.
        if (!Head(m, len) || m != major || len > Left() || ++_depth > _maxDepth) return false;
        n = static_cast<size_t>(len);
        return true;
    }

    const uint8_t* _p;
    const uint8_t* _end;
    size_t _depth = 0;
    size_t _maxDepth;
};

}  // namespace game::cbor
