/*
 * Corrects a card stock's measurements in place: both sides are raised to the minimum first,
 * because the corner limit is then taken from them.
 */
#include "bonus/cards/card_stock.h"

#include <algorithm>

#include "platform/log.h"

namespace velmor {

void CardStock::Validate() {
    if (Smooth < 0) Smooth = 0;
    Size.x = std::max(Size.x, MinSize);
    Size.y = std::max(Size.y, MinSize);
    // At the default 2.5 by 3.5 the cap is 0.625.
    CornerSize = std::min(CornerSize, std::min(Size.x, Size.y) * 0.25f);
    // Corners too small to see are cut square.
    if (CornerSize < std::max(Size.x, Size.y) * 0.01f) Smooth = 0;
    if (Paper.empty()) log::error("Paper must be set to a valid shape from your atlas.");
    if (TwoSided && Back.empty()) log::error("Back must be set to a valid shape from your atlas.");
}

}  // namespace velmor
