#include "profile/coin_carriers.h"

#include <cmath>
#include <limits>

namespace velmor {

int32_t Score::getCoins() {
    // A balance beyond the 32-bit range (or not a number) must not be
    // undefined behaviour; it saturates instead.
    float t = std::trunc(coins);
    if (std::isnan(t)) t = 0;
    if (t >= 2147483648.0f) {
        tempCoins = std::numeric_limits<int32_t>::max();
    } else if (t < -2147483648.0f) {
        tempCoins = std::numeric_limits<int32_t>::min();
    } else {
        tempCoins = static_cast<int32_t>(t);
    }
    return tempCoins;
}

}  // namespace velmor
