// The slot screen's panels and menus, in screen-space UI over the machine:
// the offers, the out-of-money gift, the boost, triple-payout, no-internet,
// menu, information, settings, rating and quit panels, the MENU and 3X
// buttons at the top; and, in the world, the double and triple payout
// indicators on the win display and the more-bonus and more-scatter
// countdowns on the reel frame. The maker fills the controller's handles.
//
// Panels that hold the machine until answered sit on a dimmed screen that
// takes every press; the others leave the machine free around them.
#pragma once

#include "slot/scene/slot_layout.h"

namespace velmor {

class VelmorSlots;

void buildSlotPanels(Engine& engine, VelmorSlots& slots, const SlotLayout& at, float texturePpu);

}  // namespace velmor
