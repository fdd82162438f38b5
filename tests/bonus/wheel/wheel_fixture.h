// The wheel scene "demo" on the virtual clock, from a setup file written
// for the test, played through the real pointer path.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bonus/wheel/chunk_slice.h"
#include "bonus/wheel/spin_turn_timer.h"
#include "bonus/wheel/spin_wheel.h"
#include "bonus/wheel/ui_manager.h"
#include "bonus/wheel/wheel_rules.h"
#include "bonus/wheel/wheel_scene.h"
#include "platform/system.h"
#include "profile/coin_carriers.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "wheel_setup_text.h"

namespace velmor::testing {

class WheelTest : public EngineTest {
protected:
    WheelTest() : EngineTest(0.1f) { engine().setSystem(&clock); }

    void startWheel(const WheelSetupText& setup = {}) {
        Quillon::registerWheelScene(engine(), dir.write("setup.json", setup.json()));
        WheelScore::coins = 0;  // as the slot hands over
        loadWheel();
    }
    // The scene loaded (again) as the slot loads it.
    void loadWheel() {
        ASSERT_TRUE(engine().loadSceneNow(Quillon::kWheelSceneName));
        frames(1);
        wheel = engine().findComponent<Quillon::SpinWheel>();
        ui = engine().findComponent<Quillon::UIManager>();
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(ui, nullptr);
    }

    // Presses a control where the player sees it; false when it is not on screen.
    bool press(const char* control) {
        auto p = wheel->controlScreenPoint(control);
        if (!p) p = ui->controlScreenPoint(control);
        if (!p) return false;
        runner().click(*p);
        return true;
    }
    bool untilLanded(double maxSeconds = 12) {
        return runner().until([&] { return !wheel->spinning; }, maxSeconds);
    }
    // A whole turn: pressed, turned, landed.
    void turn(const char* button) {
        ASSERT_TRUE(press(button)) << button;
        ASSERT_TRUE(wheel->spinning) << button;
        ASSERT_TRUE(untilLanded());
    }

    Quillon::ChunkSlice& slice(int i) { return *wheel->chunkSlices[static_cast<size_t>(i)]; }
    bool lit(int i) { return slice(i).spRend->sprite == wheel->chunkSp[1]; }

    FixedSystem clock;
    TempDir dir;
    Quillon::SpinWheel* wheel = nullptr;
    Quillon::UIManager* ui = nullptr;
};

}  // namespace velmor::testing
