#pragma once
// STRATOSTACK_PHYSICS_CHECKS is 1 in debug builds and in the sanitizer build (RelWithDebInfo keeps
// NDEBUG, so the sanitizer itself is asked): those builds carry PhysicsWorld::Validate, which
// checks the world's caches against fresh queries. Release builds carry none of it.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define STRATOSTACK_PHYSICS_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRATOSTACK_PHYSICS_CHECKS 1
#endif
#endif
#ifndef STRATOSTACK_PHYSICS_CHECKS
#define STRATOSTACK_PHYSICS_CHECKS 0
#endif
