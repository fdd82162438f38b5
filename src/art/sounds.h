// The game's sounds, synthesised from tone recipes: short, soft-edged and
// in one key (C major) so overlapping effects stay pleasant.
#pragma once

#include "platform/assets.h"

namespace velmor {

enum class Sound {
    ReelStop,       // a wooden knock as a reel lands
    SpinLoop,       // the whirr under spinning reels (looped)
    CoinCountUp,    // coins ticking while a credit counts up (looped)
    InstantCredit,  // one bright coin drop
    WinChime,       // a small line win
    BigWinFanfare,  // big win and five of a kind
    BonusStart,     // a bonus game begins
    BonusMusic,     // loop under the pick bonus
    Pick,           // a chest opened
    BonusEnd,       // the pick bonus closes
    ButtonClick,
    FreeSpinAward,  // free spins won
    BonusSymbol,    // a bonus symbol lands
    LevelUp,
    FreeSpinMusic,   // loop under free spins
    BackgroundSpin,  // the spin music that fades after each spin (looped)
    // Scene music: a loop for each screen, quiet enough to play under its effects.
    SlotMusic,  // the base game, between and under spins
    LobbyMusic,
    WheelMusic,
    MemoryMusic,
    RaceMusic,
    DiceMusic,
    TableMusic,      // the double-up card table
    Anticipation,    // a rising tone while a reel turns longer for a possible feature
    MegaWinFanfare,  // longer and grander than the big win's
    EpicWinFanfare,
};

// Adds the clip's recipe to the assets once and returns its id.
ClipId soundClip(Assets& assets, Sound sound);
const char* soundName(Sound sound);
// Looks a sound up by its name (as machine files write it); false if unknown.
bool parseSound(const char* name, Sound& out);
// The clip with every pitched tone moved by `semitones` (noise stays as it
// is), added once under the name "<clip> +N" / "<clip> -N"; the clip itself for 0.
ClipId transposedClip(Assets& assets, ClipId clip, int semitones);

}  // namespace velmor
