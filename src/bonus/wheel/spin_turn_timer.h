// SpinTurnTimer: the countdown to the next free turn when the wheel offers
// both kinds. It counts 30 minutes from the last free turn, kept under
// "TIMER_KEY", and hands out the free turn when they are up.
#pragma once

#include "platform/behavior.h"
#include "platform/moment.h"

namespace velmor::Quillon {

class SpinTurnTimer : public Behavior {
public:
    static constexpr const char* TIMER_KEY = "TIMER_KEY";
    static constexpr double nextFreeTurn = 30 * 60;  // seconds

    GameObject timerText;
    double remainingTime = 0;  // seconds
    Moment timeStamp{};        // the last free turn

    // Shows or hides the timer's object; showing it reads the stamp back.
    void Show(bool shown);
    void OnEnable();
    void onFrame() override;
    void onPause(bool paused) override;
    void ActivateFreeSpin();
    // The free turn was taken: the 30 minutes start now, also for the next visit.
    void FreeTurnTaken();

private:
    void update();
    void store();
};

}  // namespace velmor::Quillon
