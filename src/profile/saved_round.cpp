/*
 * Carries a round between the store's keys and a SavedRound. Both functions must cover the same
 * eight keys, or a field would be lost at the next start; the numbers come in through the range
 * checks of loadSavedInt and loadSavedFloat.
 */
#include "profile/saved_round.h"

#include "platform/preferences.h"
#include "profile/saved_numbers.h"

namespace velmor {

SavedRound readSavedRound(Preferences& p) {
    SavedRound r;
    r.freeSpinsLeft = loadSavedInt(p, "FreeSpinsLeft");
    // A stored 1 means running; an absent key or another number reads as false.
    r.freeSpinsRunning = p.getInt("FreeSpinsRunning") == 1;
    r.freeSpinsPot = loadSavedFloat(p, "FreeSpinsPot");
    r.freeSpinLines = loadSavedInt(p, "FreeSpinLines");
    r.bonusGame = loadSavedInt(p, "BonusGame");
    r.pendingBonusGame = loadSavedInt(p, "PendingBonusGame");
    r.pendingBonusPicks = loadSavedInt(p, "PendingBonusPicks");
    r.pickBonusOwed = loadSavedFloat(p, "PickBonusOwed");
    return r;
}

void writeSavedRound(Preferences& p, const SavedRound& r) {
    p.setInt("FreeSpinsLeft", r.freeSpinsLeft);
    p.setInt("FreeSpinsRunning", r.freeSpinsRunning ? 1 : 0);
    p.setFloat("FreeSpinsPot", r.freeSpinsPot);
    p.setInt("FreeSpinLines", r.freeSpinLines);
    p.setInt("BonusGame", r.bonusGame);
    p.setInt("PendingBonusGame", r.pendingBonusGame);
    p.setInt("PendingBonusPicks", r.pendingBonusPicks);
    p.setFloat("PickBonusOwed", r.pickBonusOwed);
}

}  // namespace velmor
