/*
 * Turns changes in the store's health into a coloured line of text that hides itself again.
 * onFrame compares the health with the last one seen; a change fills the label, shows the panel
 * and restarts the clock, and the frames after it run the clock down. Since seen_ starts as
 * Saving, a store that is healthy from the start shows nothing.
 */
#include "profile/store_notice.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/ui.h"

namespace velmor {

namespace {

const Color kTroubleColor = Color::rgb8(150, 30, 40);
const Color kSavedColor = Color::rgb8(24, 120, 60);

}  // namespace

std::string StoreNotice::textFor(StoreHealth health) {
    const char* why = nullptr;
    switch (health) {
        case StoreHealth::Saving:
            return "Progress is saved again.";
        case StoreHealth::DiskFull:
            why = "the disk is full";
            break;
        case StoreHealth::ReadOnly:
            why = "the data folder cannot be written";
            break;
        case StoreHealth::Locked:
            why = "another program holds the saved data";
            break;
        case StoreHealth::Unavailable:
            why = "the saved data cannot be reached";
            break;
        case StoreHealth::OtherCopy:
            return "Another copy of the game is open:\nit keeps its progress, and play\nin this copy is not saved.";
    }
    // Each case that gets here has set why; a new one must do so too, because appending a null
    // pointer to a string is undefined.
    return std::string("Progress cannot be saved:\n") + why + ".\nThe game keeps it and tries again.";
}

void StoreNotice::onFrame() {
    const StoreHealth now = engine().prefs().health();
    if (now != seen_) {
        seen_ = now;
        // Another copy keeping the progress lasts the whole run, and so does its notice.
        left_ = now == StoreHealth::OtherCopy ? std::numeric_limits<float>::infinity() : kShowSeconds;
        if (label)
            if (auto* text = label.get<UiText>()) text->text = textFor(now);
        if (panel) {
            if (auto* background = panel.get<UiImage>())
                background->color = now == StoreHealth::Saving ? kSavedColor : kTroubleColor;
            panel.setActive(true);
        }
    } else if (left_ > 0) {
        // Infinity minus a frame's time is still infinity, so the notice for another copy does not
        // run out.
        left_ -= engine().deltaTime();
        if (left_ <= 0 && panel) panel.setActive(false);
    }
}

void StoreNotice::inspect(nlohmann::json& out) const {
    const bool shown = panel && panel.activeSelf();
    const UiText* text = label ? label.get<UiText>() : nullptr;
    // The label keeps its last text after the panel is hidden, so the text is reported as empty
    // then.
    out["storeNotice"] = {{"shown", shown},
                          {"text", shown && text ? text->text : std::string()},
                          {"saving", seen_ == StoreHealth::Saving}};
}

}  // namespace velmor
