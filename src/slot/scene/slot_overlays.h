// The parts of the slot scene that lie over the machine or replace it for a
// while: the win banners, the paytable overlay and the pick-bonus screen
// with its own camera. Each maker fills the controller's handles to them.
#pragma once

#include "slot/machine/machine.h"
#include "slot/scene/slot_layout.h"

namespace velmor {

class VelmorSlots;

// The big-win, five-of-a-kind, level-up and free-spin banners and the large win line.
void buildWinBanners(Engine& engine, VelmorSlots& slots, const SlotLayout& at, float texturePpu);

// The paytable overlay and its component on the slot camera's object.
void buildPaytable(Engine& engine, VelmorSlots& slots, GameObject slotCamera, const SlotLayout& at, float texturePpu);

// The pick-bonus screen, drawn only by its own camera (VelmorSlots::kBonusLayer), and the
// bonus word shown over the reels as any bonus game begins.
void buildPickBonus(Engine& engine, VelmorSlots& slots, const MachineLayout& layout, const SlotLayout& at, Vec2 view,
                    float texturePpu);

}  // namespace velmor
