#include "sim_prizes.h"

#include "bonus/race/race_definition.h"
#include "bonus/wheel/wheel_rules.h"
#include "sim_bonus.h"
#include "sim_bonus_race.h"
#include "sim_bonus_wheel.h"

namespace velmor::sim {

namespace {

// The dice table is played for points only: the slot's carrier comes back as
// the hand-off left it, empty.
constexpr double kDicePrize = 0;

}  // namespace

bool scenePrizes(const Options& o, PrizeSources& out, std::string& error) {
    out.wheelSetup = o.setup.empty() ? Quillon::defaultWheelSetupPath() : o.setup;
    Quillon::SpinWheelSetup setup;
    if (!readWheelSetup(out.wheelSetup, setup, error)) return false;
    // A visit turns the wheel once unless the setup sells more turns.
    out.wheelPaidTurns = Quillon::turnTypeFor(setup.freeTurn, setup.paidTurn) != Quillon::TurnType::FreeOnly;
    out.prizes.wheel = expectedWheelReward(setup);

    out.memoryDeck = o.deck.empty() ? Memory::defaultMemoryDeckPath() : o.deck;
    Memory::MemoryDeck deck;
    if (!readMemoryDeck(out.memoryDeck, deck, error)) return false;
    out.prizes.memory = deck.meanValue();

    out.race = race::defaultRacePath();
    out.prizes.race = expectedRacePay();
    out.prizes.dice = kDicePrize;
    return true;
}

nlohmann::ordered_json prizesJson(const PrizeSources& p) {
    nlohmann::ordered_json j;
    j["wheel"] = {{"meanPrize", p.prizes.wheel}, {"setup", p.wheelSetup}, {"oneTurnAVisit", !p.wheelPaidTurns}};
    j["memory"] = {{"meanPrize", p.prizes.memory}, {"deck", p.memoryDeck}};
    j["race"] = {{"meanPrize", p.prizes.race}, {"race", p.race}};
    j["dice"] = {{"meanPrize", p.prizes.dice}};
    return j;
}

}  // namespace velmor::sim
