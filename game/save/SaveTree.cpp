#include "game/save/SaveTree.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace game::savetree {

namespace {

thread_local Arena* g_arena = nullptr;

// The block the last arena on this thread grew to, kept for the next one: a save's tree takes a
// few MB, which fresh from the system would be paid for again in page faults every save.
constexpr size_t kFirstBlock = 256 * 1024, kMaxKept = 16u << 20;
thread_local std::unique_ptr<std::byte[]> g_kept;
thread_local size_t g_keptSize = 0;

}  // namespace

// Counts what the arena had to take beyond the kept block.
class Arena::Upstream final : public std::pmr::memory_resource {
public:
    size_t taken = 0;

private:
    void* do_allocate(size_t bytes, size_t align) override {
        taken += bytes;
        return std::pmr::new_delete_resource()->allocate(bytes, align);
    }
    void do_deallocate(void* p, size_t bytes, size_t align) override {
        std::pmr::new_delete_resource()->deallocate(p, bytes, align);
    }
    bool do_is_equal(const memory_resource& o) const noexcept override { return this == &o; }
};

Arena::Arena() : _upstream(std::make_unique<Upstream>()), _outer(g_arena) {
    if (!g_kept) {
        g_kept = std::make_unique<std::byte[]>(kFirstBlock);
        g_keptSize = kFirstBlock;
    }
    // A nested arena cannot share the kept block with the one outside it.
    if (_outer)
        _memory.emplace(kFirstBlock, _upstream.get());
    else
        _memory.emplace(g_kept.get(), g_keptSize, _upstream.get());
    g_arena = this;
}

Arena::~Arena() {
    g_arena = _outer;
    const size_t needed = g_keptSize + _upstream->taken;
    _memory.reset();
    if (!_outer && _upstream->taken > 0 && needed <= kMaxKept) {
        g_kept = std::make_unique<std::byte[]>(needed);
        g_keptSize = needed;
    }
}

// Without an arena (a tree built outside one) the heap serves, node by node.
void* Arena::Allocate(size_t bytes, size_t align) {
    return g_arena ? g_arena->_memory->allocate(bytes, align) : ::operator new(bytes, std::align_val_t(align));
}
// Arena memory goes with the arena.
void Arena::Deallocate(void* p, size_t, size_t align) {
    if (!g_arena) ::operator delete(p, std::align_val_t(align));
}

void Release(Tree& tree) {
    if (tree.is_array()) {
        auto& arr = tree.get_ref<Tree::array_t&>();
        for (auto& e : arr) Release(e);
        arr.clear();
    } else if (tree.is_object()) {
        auto& obj = tree.get_ref<Tree::object_t&>();
        for (auto& [k, v] : obj) Release(v);
        obj.clear();
    }
}

void Write(const Tree& tree, std::vector<uint8_t>& out) { Tree::to_cbor(tree, out); }

}  // namespace game::savetree
