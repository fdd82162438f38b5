// A short session of play on the profile, the same for every fault test:
// the profile as made, stakes and wins with frames between, a pause (which
// saves and folds the journal), a level gained, a counted-up credit. Each
// step changes each saved key at most once, so a store cut short anywhere
// holds, for every key, the value of the step before or of the step made.
#pragma once

#include <functional>

#include "backend/headless/headless_runner.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"

namespace velmor::testing {

struct ProfileState {
    float coins = 0;
    float experience = 0;
    int level = 0;
    bool operator==(const ProfileState&) const = default;
};

inline ProfileState stateOf(const UserData& u) {
    return {u.coins, u.experience, u.level};
}

// One start of the game on a store: an engine, its frame runner, the profile.
struct GameStart {
    explicit GameStart(Preferences& store) {
        engine.setPreferences(&store);
        profile = ensureProfile(engine);
    }
    ~GameStart() { engine.setPreferences(nullptr); }
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;

    Engine engine;
    HeadlessRunner runner{engine};
    UserData* profile = nullptr;
};

// `stepped` runs after each step (and once before the first, for the profile as made).
inline void playShortSession(UserData& profile, HeadlessRunner& runner, const std::function<void()>& stepped) {
    stepped();
    for (int spin = 1; spin <= 5; ++spin) {
        profile.AddCoins(-40, false, 1);  // the stake of 40 lines at 1
        stepped();
        profile.AddExperience(40);
        stepped();
        runner.frames(2);
        if (spin % 2 == 1) {
            profile.AddCoins(15.0f * static_cast<float>(spin), true, 1);  // a win, counted up
            stepped();
        }
        runner.frames(2);
    }
    runner.engine().pause(true);
    runner.engine().pause(false);
    stepped();
    profile.AddExperience(1000);  // a level gained
    stepped();
    profile.AddCoins(500, true, 2);
    stepped();
    runner.frames(10);
}

}  // namespace velmor::testing
