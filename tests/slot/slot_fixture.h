// The slot scene on the virtual clock, played through the real pointer path.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"
#include "slot/scene/slot_scene.h"
#include "support/engine_fixture.h"

namespace velmor::testing {

// Whether a cell showing `sprite` shows this symbol: its still or a frame of its animation.
inline bool showsSymbol(const IconInfo& icon, SpriteId sprite) {
    if (icon.sprite == sprite) return true;
    for (SpriteId frame : icon.spriteAnimation)
        if (frame == sprite) return true;
    return false;
}

// Whether any reel is turning.
inline bool reelsMoving(const VelmorSlots& slots) {
    for (const ReelInfo& r : slots.reelInfo)
        if (r.spinning) return true;
    return false;
}

class SlotTest : public EngineTest {
protected:
    explicit SlotTest(uint64_t seed = 1) : EngineTest(0.1f, seed) {}

    void SetUp() override { startSlot(); }

    void startSlot(const std::string& machine = defaultMachinePath()) {
        ASSERT_TRUE(registerSlotScene(engine(), machine));
        ASSERT_TRUE(engine().loadSceneNow(kSlotSceneName));
        // First activation, and one more frame: a fresh profile's payout
        // clocks switch double payout on for their first frame.
        frames(2);
        slots = engine().findComponent<VelmorSlots>();
        user = findProfile(engine());
        ASSERT_NE(slots, nullptr);
        ASSERT_NE(user, nullptr);
    }

    // Presses a machine button where the player sees it (press, then release).
    void press(ButtonFunction f) {
        auto p = slots->controlScreenPoint(enumName(f));
        ASSERT_TRUE(p.has_value()) << enumName(f);
        runner().click(*p);
    }

    // Clicks a screen-space button by its object name (a panel's button).
    bool clickUi(const std::string& name) {
        for (const UiItem& item : layoutUi(engine().world(), engine().screenWidth(), engine().screenHeight())) {
            if (item.object.name() != name || !item.object.get<UiButton>()) continue;
            runner().clickGui(item.screenRect.center());
            return true;
        }
        return false;
    }

    // Frames until the current spin has ended (the fifth reel stopped).
    bool untilStopped(double maxSeconds = 10) {
        return runner().until([&] { return !slots->spinning; }, maxSeconds);
    }

    // Frames until the fifth reel has stopped (a level-up then holds `spinning` for a while).
    bool untilReelsStop(double maxSeconds = 10) {
        return runner().until([&] { return !reelsMoving(*slots); }, maxSeconds);
    }

    // Frames until every reel rests at its target.
    bool untilSettled(double maxSeconds = 5) {
        return runner().until(
            [&] {
                for (const ReelInfo& r : slots->reelInfo)
                    if (r.spinning || std::fabs(r.reel.position().y - r.targetPosition) > 1e-3f) return false;
                return true;
            },
            maxSeconds);
    }

    std::string text(const char* object) {
        GameObject o = engine().find(object);
        auto* t = o ? o.get<TextMesh>() : nullptr;
        return t ? t->text : "<missing " + std::string(object) + ">";
    }

    // The symbols the player sees: on each reel, the four cells nearest the
    // rows of the reel window, read from what their renderers show.
    std::vector<int32_t> visibleFace() {
        std::vector<int32_t> face(kFaceSize, -1);
        for (int r = 0; r < kReelCount; ++r) {
            for (int row = 0; row < kRowCount; ++row) {
                const float y = slots->reelOffsetY + (1 - row) * 0.85f;
                const SlotInfo* best = nullptr;
                float bestDistance = 1e9f;
                for (const SlotInfo& cell : slots->reelInfo[r].slotOrder) {
                    float d = std::fabs(cell.sprite.position().y - y);
                    if (d < bestDistance) bestDistance = d, best = &cell;
                }
                if (!best || bestDistance > 0.05f) continue;
                SpriteId shown = best->sprite.get<SpriteRenderer>()->sprite;
                for (size_t id = 0; id < slots->iconInfo.size(); ++id)
                    if (showsSymbol(slots->iconInfo[id], shown)) face[r * kRowCount + row] = static_cast<int32_t>(id);
            }
        }
        return face;
    }

    // Makes the running spin pay `value` on one line and nothing else.
    void forceWin(size_t line, float value) {
        for (LineInfo& l : slots->linesInfo.lineInfo) l.winningValue = 0, l.winner = false;
        slots->linesInfo.lineInfo[line].winningValue = value;
        slots->linesInfo.lineInfo[line].winner = value > 0;
        slots->tempScatter = 0;
        slots->tempBonusState = 0;
    }

    float spinWin() const {
        float win = 0;
        for (const LineInfo& l : slots->linesInfo.lineInfo)
            if (l.winningValue > 0) win += l.winningValue;
        return win;
    }

    VelmorSlots* slots = nullptr;
    UserData* user = nullptr;
};

}  // namespace velmor::testing
