#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace game::savetree {

// The save file's JSON tree, and its bytes in CBOR.
//
// A tower's tree has tens of thousands of nodes, most of them containers; taken one by one from
// the heap they cost more than the encoding itself. So a tree's nodes come from an Arena, which
// hands out memory in large blocks and frees it all at once when it goes.

// Memory for the trees built while it is alive on this thread (the innermost one when nested).
// A Tree must not outlive the Arena it was built in.
class Arena {
public:
    Arena();
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    static void* Allocate(size_t bytes, size_t align);
    static void Deallocate(void* p, size_t bytes, size_t align);

private:
    class Upstream;
    std::unique_ptr<Upstream> _upstream;
    std::optional<std::pmr::monotonic_buffer_resource> _memory;
    Arena* _outer;
};

template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(Arena::Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t n) { Arena::Deallocate(p, n * sizeof(T), alignof(T)); }
    template <class U>
    bool operator==(const ArenaAllocator<U>&) const {
        return true;
    }
};

// ordered_json with its containers in the arena (texts of more than a few letters still use
// the heap, as std::string does).
using Tree = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  double, ArenaAllocator>;

// Nesting, record size, map size and value count a save file may have: a real save nests about
// ten levels, its largest record has a few dozen fields, its maps a few dozen entries (looked up
// one by one), and a tower of 2000 blocks is under 200k values. Past these the file is damage,
// refused before it can run the stack or the memory out.
inline constexpr size_t kMaxDepth = 64;
inline constexpr size_t kMaxObjectEntries = 128;
inline constexpr size_t kMaxMapEntries = 256;
inline constexpr size_t kMaxValues = size_t{1} << 20;

// Empties the tree from the leaves up. The library frees a tree by moving every node onto a
// stack of its own, which costs more than building it; emptied bottom-up, each container is
// already empty when it goes.
void Release(Tree& tree);

// Appends the tree's CBOR to out: the library's encoding (shortest heads, floats in single
// precision when exact), so equal trees make equal files.
void Write(const Tree& tree, std::vector<uint8_t>& out);

}  // namespace game::savetree
