// Plays the slot scene on the real store at STORE with machine MACHINE and
// seed SEED, as a player who spins whenever the machine is free, opens the
// chests left to right and takes every offer, telling the parent after each
// frame (one write per line) what the store holds:
//
//   "F <frame> <phase> <decided> <stored> <spins> <stored spins> <experience> <stored experience>"
//
// <phase> is M (reels moving), m (a free spin's reels moving), F (between
// free spins), P (the pick bonus) or I (idle). <decided> is what the player
// has won as the game itself decided it (decided() below), <stored> what
// the store holds of it: the balance plus every coin decided and not yet
// paid (the free-spin pot, an unfinished pick bonus, a level-up reward);
// the free spins won and the experience likewise (experience as float
// bits). The parent kills it whenever it likes. SIGTERM ends the run as a quit does ("Q ...", exit
// 0); FRAMES frames end it the same way ("E ..."). With RESTART it only
// starts, lets the slot come up, and says what it found ("R ...", then it is
// killed with no quit at all).
//
// KILL_FRAME and KILL_WRITE: at that frame the fault layer under SQLite
// tears the KILL_WRITE-th write from then on and kills the process there.
#include <unistd.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ads/test_ads.h"
#include "backend/headless/headless_runner.h"
#include "backend/store/sqlite_preferences.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/controller/bonus_object_value.h"
#include "slot/controller/velmor_slots.h"
#include "slot/scene/slot_scene.h"
#include "support/fault_vfs.h"

namespace {

using namespace velmor;

volatile std::sig_atomic_t terminated = 0;
extern "C" void onTerm(int) {
    terminated = 1;
}

void say(const std::string& line) {
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
}

uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// What the player owns as the store holds it.
double stored(Preferences& p) {
    double w = static_cast<double>(p.getFloat("Coins")) + p.getFloat("FreeSpinsPot") + p.getFloat("PickBonusOwed");
    if (p.getInt(UserData::kLevelUpPendingKey) == 1) w += p.getInt("Level") * 100.0;
    return w;
}

double mean(const std::vector<float>& values) {
    double sum = 0;
    for (float v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// What the player has won as the game decided it, read from the game itself:
// the balance, the win of a spin whose reels still move, the pot, and the
// pick bonus's chests opened plus its picks left at the mean of the chests
// still closed (every amount, before the chests are dealt).
double decided(const VelmorSlots& s, const UserData& u, bool moving) {
    double w = static_cast<double>(u.coins) + u.totalFreeCoins;
    if (moving) w += s.lastPayout().total;
    std::vector<float> closed, all;
    for (float a : s.bonusInfo.winningAmounts) all.push_back(a * s.lineBet());
    for (const BonusItemInfo& item : s.bonusInfo.bonusItemInfo) {
        auto* box = item.object.get<BoxCollider>();
        auto* value = item.object.get<BonusObjectValue>();
        if (box && value && box->enabled()) closed.push_back(value->Value);
    }
    if (u.inBonusGame && !u.inExternalBonusGame)
        w += s.bonusWinnings + s.picks * mean(closed.empty() ? all : closed);
    else if (moving && s.tempBonusState > 0 && nextBonusGame(u.bonusGame) == static_cast<int>(BonusGame::PickBonus))
        w += s.tempBonusState * mean(all);
    return w;
}

bool anyReelMoving(const VelmorSlots& s) {
    for (const ReelInfo& r : s.reelInfo)
        if (r.spinning) return true;
    return false;
}

char phaseOf(const VelmorSlots& s, const UserData& u) {
    if (u.inBonusGame && !u.inExternalBonusGame) return 'P';
    if (anyReelMoving(s)) return u.scatterSpinning ? 'm' : 'M';
    if (u.scatterSpinning) return 'F';
    return 'I';
}

// "<kind> <frame> <phase> <decided> <stored> <spins won> <spins stored> <experience> <stored experience>"
std::string state(char kind, long frame, const VelmorSlots& s, const UserData& u, Preferences& p) {
    const bool moving = anyReelMoving(s);
    const int spins = u.scattersLeft + (moving ? s.tempScatter : 0);
    char line[160];
    std::snprintf(line, sizeof line, "%c %ld %c %.3f %.3f %d %d %08x %08x\n", kind, frame, phaseOf(s, u),
                  decided(s, u, moving), stored(p), spins, p.getInt("FreeSpinsLeft"), bits(u.experience),
                  bits(p.getFloat("Experience")));
    return line;
}

bool shown(GameObject o) {
    return o && o.activeSelf();
}

// One press through the real pointer path: down this frame, up the next.
class Player {
public:
    Player(HeadlessRunner& runner, VelmorSlots& slots, UserData& user) : runner_(runner), slots_(slots), user_(user) {}

    void act() {
        if (release_) {
            runner_.pointerUp(*release_);
            release_.reset();
            return;
        }
        if (TestAdSdks* ads = runner_.engine().findComponent<TestAdSdks>())
            if (auto p = ads->controlScreenPoint("CloseAd")) return press(*p);
        if (shown(slots_.BonusSpinPanel)) return runner_.key(Key::Escape);  // takes the offer
        for (const char* answer : {"notnow", "GetCoin", "rateusoff"})
            if (auto p = slots_.controlScreenPoint(answer)) return press(*p);
        if (user_.inBonusGame) {
            if (slots_.picks > 0) openChest();
            return;
        }
        if (!slots_.spinning && user_.scattersLeft == 0 && slots_.tempBonusState == 0) runner_.key(Key::Space);
    }

private:
    void press(Vec2 p) {
        runner_.pointerDown(p);
        release_ = p;
    }
    void openChest() {
        const Camera* cam = slots_.bonusInfo.bonusCamera.get<Camera>();
        for (const BonusItemInfo& item : slots_.bonusInfo.bonusItemInfo) {
            auto* box = item.object.get<BoxCollider>();
            if (!cam || !box || !box->enabled()) continue;
            const Vec3 p = cam->worldToScreenPoint(item.object.position());
            return press({p.x, p.y});
        }
    }

    HeadlessRunner& runner_;
    VelmorSlots& slots_;
    UserData& user_;
    std::optional<Vec2> release_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: slot_kill_child STORE MACHINE SEED FRAMES|restart [KILL_FRAME KILL_WRITE]\n");
        return 2;
    }
    const bool restart = std::string(argv[4]) == "restart";
    const long frames = restart ? 0 : std::atol(argv[4]);
    const long killFrame = argc >= 7 ? std::atol(argv[5]) : -1;
    const int killWrite = argc >= 7 ? std::atoi(argv[6]) : 0;
    if (killFrame >= 0) testing::installFaultVfs();
    struct sigaction term = {};
    term.sa_handler = onTerm;
    sigaction(SIGTERM, &term, nullptr);

    SqlitePreferences store(argv[1]);
    EngineConfig config;
    config.seed = std::strtoull(argv[3], nullptr, 10);
    Engine engine(config);
    engine.setPreferences(&store);
    HeadlessRunner runner(engine, 0.1f);
    if (!registerSlotScene(engine, argv[2]) || !engine.loadSceneNow(kSlotSceneName)) return 4;
    runner.frames(2);
    auto* slots = engine.findComponent<VelmorSlots>();
    UserData* user = findProfile(engine);
    if (!slots || !user) return 4;
    // The machine's rules alone: the double-payout offer would stop play for a
    // video, and a level-up for its celebration.
    user->doubleWinEnabled = false;
    user->experienceToLevel = 1e30f;
    if (restart) {
        say(state('R', 0, *slots, *user, store));
        _exit(0);  // no quit: what the start found is all there is
    }

    Player player(runner, *slots, *user);
    for (long frame = 1; frame <= frames; ++frame) {
        if (frame == killFrame) testing::setFaultPlan({.killAtWrite = killWrite});
        player.act();
        runner.frame();
        if (terminated) {
            engine.quit();
            say(state('Q', frame, *slots, *user, store));
            return 0;
        }
        say(state('F', frame, *slots, *user, store));
    }
    engine.quit();
    say(state('E', frames, *slots, *user, store));
    return 0;
}
