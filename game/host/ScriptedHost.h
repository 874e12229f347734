#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/host/Host.h"

namespace game {

// A host for tests: records every call and answers each advert request with the next queued
// answer ("-1", "error", "2_ok"...). With nothing queued the request stays unanswered until
// the test calls Answer, which is how a late answer is played.
class ScriptedHost : public Host {
public:
    std::vector<std::string> calls;  // "OnRewardAd 1", "OnShared com.tencent.mm"
    std::deque<std::string> answers;

    void OnRewardAd(int slot) override {
        calls.push_back("OnRewardAd " + std::to_string(slot));
        if (answers.empty()) return;
        std::string a = answers.front();
        answers.pop_front();
        Answer(a);
    }
    void OnShared(const std::string& appId) override { calls.push_back("OnShared " + appId); }
    // The host's answer; it reaches AndroidCall at the start of the next frame.
    static void Answer(const std::string& msg) { engine::SendMessage("AndroidCall", "Callback", msg); }
};

}  // namespace game
