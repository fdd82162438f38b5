#include "bonus/wheel/spin_turn_timer.h"

#include <exception>

#include "bonus/wheel/ui_manager.h"
#include "bonus/wheel/wheel_clock.h"
#include "bonus/wheel/wheel_rules.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor::Quillon {

void SpinTurnTimer::Show(bool on) {
    const bool was = object().activeSelf();
    object().setActive(on);
    // Becoming shown is when the timer reads its stamp back, as it would on being enabled.
    if (on && !was) OnEnable();
}

void SpinTurnTimer::OnEnable() {
    Engine& e = engine();
    const Moment now = e.system().now();
    const std::string text = e.prefs().getString(TIMER_KEY, localDateTimeText(now));
    // An unreadable stamp counts as the earliest moment: the free turn is due at once.
    timeStamp = parseLocalDateTime(text, now.offsetSeconds).value_or(kEarliestMoment);
}

void SpinTurnTimer::onFrame() {
    update();
}

void SpinTurnTimer::update() {
    if (!object().activeInHierarchy()) return;
    try {
        const Moment now = engine().system().now();
        remainingTime = nextFreeTurn - now.secondsSince(timeStamp);
        setLabel(timerText, countdownText(remainingTime));
        if (remainingTime / 60 <= 0) ActivateFreeSpin();
    } catch (const std::exception& e) {
        log::error("the free-turn timer failed: ", e.what());
        ActivateFreeSpin();
    }
}

void SpinTurnTimer::ActivateFreeSpin() {
    timeStamp = engine().system().now();
    if (UIManager* ui = UIManager::Instance(world())) ui->ActivateFreeSpin();
    Show(false);
}

void SpinTurnTimer::FreeTurnTaken() {
    timeStamp = engine().system().now();
    store();
}

void SpinTurnTimer::onPause(bool paused) {
    // Only a timer that is counting has a stamp worth keeping.
    if (paused && isActiveAndEnabled()) store();
}

void SpinTurnTimer::store() {
    Preferences& prefs = engine().prefs();
    prefs.setString(TIMER_KEY, localDateTimeText(timeStamp));
    prefs.flush();
}

}  // namespace velmor::Quillon
