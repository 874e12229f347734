#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// Shared flag that outlives an object, so handles can tell it is gone.
struct LifeToken {
    bool alive = true;
};

// Base of everything a handle can point at (nodes and components).
class Object {
public:
    Object() : _life(std::make_shared<LifeToken>()), _instanceId(++s_lastId) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _life->alive = false; }
    const std::shared_ptr<LifeToken>& life() const { return _life; }
    // Never reused: tells a live object from an earlier one at the same address.
    uint64_t instanceId() const { return _instanceId; }

private:
    std::shared_ptr<LifeToken> _life;
    uint64_t _instanceId;
    static inline uint64_t s_lastId = 0;
};

// Non-owning handle that knows when its target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _p(p), _life(p ? p->life() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return (_life && _life->alive) ? _p : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        _p = nullptr;
        _life.reset();
    }

private:
    T* _p = nullptr;
    std::shared_ptr<LifeToken> _life;
};

}  // namespace engine
