/*
 * Runs a table of forbidden engine calls, each on a fresh node tree, and checks how the engine
 * answers. An entry pairs the call with the log text it must produce and a test that the tree or
 * scheduler is unchanged. Where contracts abort, the call has to kill a child process with that
 * text; elsewhere it must not throw, must be logged and must have no effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Contract.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// A/B/C and X under the scene root.
struct Tree {
    // Declared first because the node members below are created through it, and members initialise
    // in declaration order.
    TestEngine t;
    Node* a = t->CreateNode("A");
    Node* b = t->CreateNode("B", a);
    Node* c = t->CreateNode("C", b);
    Node* x = t->CreateNode("X");
    Node* root() { return t->scenes().active()->root(); }
};

struct Misuse {
    const char* name;
    std::function<void(Tree&)> act;
    const char* logged;                  // names the culprit (plain text: also the death regex)
    std::function<bool(Tree&)> ignored;  // the call changed nothing
};

const Misuse kMisuses[] = {
    {"a node onto itself", [](Tree& s) { s.a->SetParent(s.a); }, "SetParent: A onto itself",
     [](Tree& s) { return s.a->parent() == nullptr && s.root()->FindChild("A") == s.a; }},
    {"a node onto its own descendant", [](Tree& s) { s.a->SetParent(s.c); },
     "SetParent: A onto its own descendant A/B/C",
     [](Tree& s) { return s.a->parent() == nullptr && s.c->parent() == s.b && s.root()->Find("A/B/C") == s.c; }},
    {"a node onto one being destroyed",
     [](Tree& s) {
         s.t->Destroy(s.x);
         s.b->SetParent(s.x);
     },
     "SetParent: A/B onto X, which is being destroyed",
     [](Tree& s) {
         // The frame carries out the destruction of X. Had B been moved under X, B and C would
         // have gone with it.
         s.t.Step();
         return !s.b->isDestroying() && s.root()->Find("A/B/C") == s.c && !s.root()->FindChild("X");
     }},
    {"a scene root destroyed", [](Tree& s) { s.t->Destroy(s.root()); }, "Destroy: ",
     [](Tree& s) {
         // Destruction is deferred, so the tree is looked at only after a frame in which it could
         // have happened.
         s.t.Step();
         return s.root()->Find("A/B/C") == s.c;
     }},
    {"a scene root destroyed at once", [](Tree& s) { s.t->DestroyImmediate(s.root()); },
     "DestroyImmediate: ", [](Tree& s) { return s.root()->Find("A/B/C") == s.c; }},
    {"an empty delayed call", [](Tree& s) { s.t->scheduler().Invoke(0.5f, {}); }, "Invoke: nothing to call",
     [](Tree& s) {
         s.t.Step(60);
         return s.t->scheduler().pending() == 0;
     }},
    {"an empty next-frame call", [](Tree& s) { s.t->scheduler().NextFrame({}); }, "NextFrame: nothing to call",
     [](Tree& s) {
         s.t.Step(2);
         return s.t->scheduler().pending() == 0;
     }},
};

}  // namespace

// Release builds log the culprit and carry on as if the call was not made; the sanitizer
// build stops right there instead.
TEST(EngineContractDeathTest, MisuseIsLoggedWithTheCulpritThenIgnoredOrAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Misuse& m : kMisuses) {
        SCOPED_TRACE(m.name);
        if (ContractsAbort()) {
            // The tree is built inside the statement, so it exists only in the child process that
            // dies. The parent never makes the call, which is why the ignored check is skipped.
            EXPECT_DEATH(
                {
                    Tree s;
                    m.act(s);
                },
                m.logged);
            continue;
        }
        Tree s;
        // Drops earlier lines, so that only this entry's call can supply the expected text.
        Log::ClearRecent();
        EXPECT_NO_THROW(m.act(s));
        EXPECT_TRUE(Log::RecentContains(m.logged));
        EXPECT_NO_THROW(EXPECT_TRUE(m.ignored(s)));
    }
}
