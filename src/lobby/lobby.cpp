/*
 * Draws the row of machines, keeps the featured card in step with it and opens the scene of the
 * machine chosen. Each onGui pass works out which card is under the pointer and leaves it in
 * hovered_; featured() turns that into an entry, and onFrame fills the card from it. Clicks on the
 * row, the PLAY button and the keys all end in Open(), which holds the rules for what may be
 * opened. The row is laid out in reference pixels, so pointer positions are divided by the scale
 * on the way in and control positions multiplied by it on the way out.
 */
#include "lobby/lobby.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "lobby/def_data.h"
#include "lobby/machine_choice.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/profile_template.h"

namespace velmor {

namespace {

constexpr float kRowTop = 90;
constexpr float kPageButtonWidth = 40;
// With the default button size the row spans x 115 to 485. The left page button covers 75 to 115
// and the right one starts at 600 - 115 = 485, so both touch the row without covering it. A change
// to one of these numbers or to rowRect() has to keep that fit.
constexpr float kPreviousPageX = 75;
constexpr float kNextPageFromRight = 115;
constexpr float kProfileCheckDelay = 0.1f;
const Color kLockedTint = Color::rgb8(120, 110, 140);

void setText(GameObject o, const std::string& text) {
    if (o)
        if (auto* t = o.get<UiText>()) t->text = text;
}

void show(GameObject o, bool shown) {
    if (o) o.setActive(shown);
}

}  // namespace

void Lobby::declareOperations(Operations& ops) {
    ops.add("PreviousPage", [this] { PreviousPage(); });
    ops.add("NextPage", [this] { NextPage(); });
    ops.add("Back", [this] { Back(); });
    ops.add("PlayFeatured", [this] { PlayFeatured(); });
    ops.add("Open", [this](int entry) { Open(entry); });
}

void Lobby::onStart() {
    startRoutine(ProfileCheck());
    showFeatured(featured());
}

// Waits briefly, then makes a profile only if none is found under the template's name plus
// "(Clone)", so a profile that is already there is kept. The template must be registered before
// instantiate() can use it.
Routine Lobby::ProfileCheck() {
    co_await waitSeconds(kProfileCheckDelay);
    if (!engine().find(userData + "(Clone)")) {
        if (!engine().hasTemplate(userData)) registerProfileTemplate(engine());
        engine().instantiate(userData, object().position(), object().eulerAngles());
    }
}

void Lobby::onFrame() {
    const InputState& in = engine().input();
    if (in.keyDown(Key::Escape)) {
        // Leaving ends the frame's work here, so a page or play key pressed in the same frame has
        // no effect.
        Back();
        return;
    }
    // The keyboard's way through the same buttons.
    if (in.keyDown(Key::Left)) PreviousPage();
    if (in.keyDown(Key::Right)) NextPage();
    if (in.keyDown(Key::Enter) || in.keyDown(Key::Space)) PlayFeatured();
    // Refilled each frame, because the pointer, the stored level or the stored machine may have
    // changed since the last one.
    showFeatured(featured());
}

int Lobby::level() const {
    return storedLevel(engine().prefs());
}

// An entry that is coming soon is not counted as locked, whatever its level; callers test
// comingSoon() separately and show other words for it.
bool Lobby::locked(const LobbyEntry& e) const {
    return !e.comingSoon() && level() < e.levelToUnlock;
}

void Lobby::PreviousPage() {
    if (pageNumber > 0) pageNumber -= 1;
}

void Lobby::NextPage() {
    if (pageNumber < kLobbyPages - 1) pageNumber += 1;
}

void Lobby::Back() {
    engine().loadScene(DefData::mainScene);
}

// Does its own checks of range, icon and level, since the index can come from a script operation
// or be the -1 that featured() gives for an empty row.
void Lobby::Open(int i) {
    if (i < 0 || i >= static_cast<int>(slotData.size())) return;
    const LobbyEntry& e = slotData[static_cast<size_t>(i)];
    if (!e.Icon || e.comingSoon() || level() < e.levelToUnlock) return;
    if (!engine().hasScene(e.sceneName)) {
        log::warning("lobby: the scene '", e.sceneName, "' of entry ", i, " is not in this build");
        return;
    }
    // The choice is stored before the scene is asked for, so it is already in place when that
    // scene starts.
    if (!e.machine.empty()) rememberMachine(engine().prefs(), e.machine);
    log::info("lobby: opening ", e.title.empty() ? e.sceneName : e.title);
    engine().loadScene(e.sceneName);
}

void Lobby::PlayFeatured() {
    Open(featured());
}

Rect Lobby::rowRect() const {
    const float w = 5 * buttonSize.x + 30, h = buttonSize.y + 10;
    return {std::floor(kReferenceWidth / 2) - w / 2, kRowTop, w, h};
}

Rect Lobby::entryRect(int i) const {
    const Rect row = rowRect();
    // A page step is row.width - 5, which equals five buttons with their gaps. With 68-pixel
    // buttons that is 370 - 5 = 365 = 5 * 73, so entry 5 sits at x 370 on page 0 and at x 5 on
    // page 1, just where entry 0 was.
    const float x = i * (buttonSize.x + 5) + 5 - pageNumber * (row.width - 5);
    return {row.x + x, row.y + 5, buttonSize.x, buttonSize.y};
}

// Order of choice: the card under the pointer, then the unlocked entry of the stored machine, then
// the first entry that has an icon and is not coming soon, even a locked one. Returns -1 when
// nothing fits.
int Lobby::featured() const {
    if (hovered_ >= 0) return hovered_;
    const std::string playing = engine().prefs().getString(kMachineKey);
    int first = -1;
    for (size_t i = 0; i < slotData.size(); ++i) {
        const LobbyEntry& e = slotData[i];
        if (!e.Icon || e.comingSoon()) continue;
        if (!e.machine.empty() && e.machine == playing && !locked(e)) return static_cast<int>(i);
        if (first < 0) first = static_cast<int>(i);
    }
    return first;
}

void Lobby::onGui(Gui& gui) {
    const float k = uiScale(gui.screenWidth());
    gui.scale = {k, k};
    const InputState& in = engine().input();
    // The input's y runs up from the bottom and the GUI's runs down from the top. With k = 2 on a
    // screen 2048 high, a pointer at y 1848 becomes (2048 - 1848) / 2 = 100.
    const Vec2 pointer{in.pointerPosition.x / k, (gui.screenHeight() - in.pointerPosition.y) / k};
    const float h = buttonSize.y + 10;

    // Cleared before drawing, so a pointer that has left the row stops holding its last card.
    hovered_ = -1;
    if (!slotData.empty()) drawRow(gui, pointer);
    if (gui.button({kPreviousPageX, kRowTop, kPageButtonWidth, h}, "<", menuSkin.pageButton)) PreviousPage();
    if (gui.button({kReferenceWidth - kNextPageFromRight, kRowTop, kPageButtonWidth, h}, ">", menuSkin.pageButton))
        NextPage();
    gui.label({150, kRowTop + h + 6, 300, 26},
              "PAGE " + std::to_string(static_cast<int>(pageNumber) + 1) + " OF " + std::to_string(kLobbyPages),
              menuSkin.levelLabel);
    // Scale and tint belong to the shared Gui, so they are put back for whatever draws next.
    gui.scale = {1, 1};
    gui.backgroundColor = Color::white();
}

void Lobby::drawRow(Gui& gui, Vec2 pointer) {
    const Rect row = rowRect();
    const int lvl = level();
    gui.beginGroup(row, menuSkin.box);
    bool pageShowsAny = false;
    for (size_t n = 0; n < slotData.size(); ++n) {
        const int i = static_cast<int>(n);
        const LobbyEntry& e = slotData[n];
        Rect r = entryRect(i);
        // Positions inside the group count from the row's corner, while entryRect() counts from
        // the screen's.
        r.x -= row.x;
        r.y -= row.y;
        if (!e.Icon) continue;  // keeps its place, shows nothing
        pageShowsAny = pageShowsAny || (r.x >= 0 && r.x + r.width <= row.width);
        const bool open = !e.comingSoon() && lvl >= e.levelToUnlock;
        const bool isLocked = !e.comingSoon() && lvl < e.levelToUnlock;
        const bool under = Rect{row.x + r.x, row.y + r.y, r.width, r.height}.contains(pointer);
        // The row test matters for cards of other pages. On page 0 entry 5 lies at screen x 485,
        // beneath the next-page button, and would otherwise be featured when the pointer is there.
        if (under && row.contains(pointer)) hovered_ = i;
        gui.backgroundColor = isLocked ? kLockedTint : Color::white();
        // The button call comes first in the condition so that the card is drawn even when it may
        // not be opened.
        if (gui.button(r, e.Icon) && open) Open(i);
        gui.backgroundColor = Color::white();
        if (under && open)
            gui.drawTexture({r.x - 6, r.y - 6, r.width + 12, r.height + 12}, cardHighlight(engine().assets()));
        if (isLocked) {
            gui.drawTexture({r.x + lockOffset.x, 5 + lockOffset.y, lockSize.x, lockSize.y}, lockTexture);
            if (under) {
                const Rect label{r.x, 5, buttonSize.x, buttonSize.y / 2};
                gui.box(label, "", GuiStyle{});
                gui.label(label, "Level " + std::to_string(e.levelToUnlock), menuSkin.levelLabel);
            }
        }
    }
    if (!pageShowsAny) gui.label({0, 0, row.width, row.height}, "More machines are on their way", menuSkin.emptyPage);
    gui.endGroup();
}

void Lobby::showFeatured(int i) {
    const Featured& f = featuredUi;
    // With faults the card becomes a notice. The text gives the full count but quotes at most
    // three, so five faults read as "5 faults" followed by the first three.
    if (!faults.empty()) {
        show(f.icon, false);
        show(f.preview, false);
        show(f.lock, false);
        show(f.lockText, false);
        show(f.play, false);
        setText(f.title, "The lobby is closed");
        std::string text = "Its file has " + std::to_string(faults.size()) +
                           (faults.size() == 1 ? " fault" : " faults") + "; the machine you play stays open.";
        for (size_t n = 0; n < faults.size() && n < 3; ++n) text += "\n\n" + faults[n];
        setText(f.about, text);
        return;
    }
    const bool any = i >= 0 && i < static_cast<int>(slotData.size());
    show(f.icon, any);
    if (!any) {
        setText(f.title, "");
        setText(f.about, "");
        show(f.preview, false);
        show(f.lock, false);
        show(f.lockText, false);
        show(f.play, false);
        return;
    }
    const LobbyEntry& e = slotData[static_cast<size_t>(i)];
    if (f.icon)
        if (auto* img = f.icon.get<UiImage>()) img->sprite = e.Icon;
    setText(f.title, e.title);
    std::string glyphs;
    for (const std::string& g : e.preview) glyphs += (glyphs.empty() ? "" : "  ") + g;
    setText(f.preview, glyphs);
    show(f.preview, !glyphs.empty());
    setText(f.about, e.about);
    const bool isLocked = locked(e);
    show(f.lock, isLocked);
    show(f.lockText, isLocked || e.comingSoon());
    setText(f.lockText, e.comingSoon() ? "Coming soon" : "Unlocks at Level " + std::to_string(e.levelToUnlock));
    show(f.play, !isLocked && !e.comingSoon());
    if (f.icon)
        if (auto* img = f.icon.get<UiImage>()) img->color = isLocked ? kLockedTint : Color::white();
}

void Lobby::inspect(nlohmann::json& out) const {
    nlohmann::json entries = nlohmann::json::array();
    for (const LobbyEntry& e : slotData)
        entries.push_back({{"title", e.title},
                           {"machine", e.machine},
                           {"sceneName", e.sceneName},
                           {"levelToUnlock", e.levelToUnlock},
                           {"icon", e.hasIcon ? e.icon.name : ""},
                           {"locked", locked(e)}});
    out["lobby"] = {{"pageNumber", pageNumber},
                    {"level", level()},
                    {"featured", featured()},
                    {"entries", entries},
                    {"faults", faults}};
}

std::optional<Vec2> Lobby::controlScreenPoint(std::string_view control) const {
    const Engine& e = engine();
    const float k = uiScale(e.screenWidth());
    // The reverse of the pointer conversion in onGui: scale up, then count y from the bottom.
    auto onScreen = [&](Rect r) { return Vec2{r.center().x * k, e.screenHeight() - r.center().y * k}; };
    const float h = buttonSize.y + 10;
    if (control == "PreviousPage") return onScreen({kPreviousPageX, kRowTop, kPageButtonWidth, h});
    if (control == "NextPage") return onScreen({kReferenceWidth - kNextPageFromRight, kRowTop, kPageButtonWidth, h});
    if (control == "Back" || control == "PlayFeatured")
        return uiButtonPoint(world(), e.screenWidth(), e.screenHeight(), object(), control);
    if (control.starts_with("Entry")) {
        const std::string digits(control.substr(5));
        // Two digits at most keep std::stoi from ever meeting a number too large for an int, and
        // the digit test keeps it from throwing on other text.
        if (digits.empty() || digits.size() > 2 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        const int i = std::stoi(digits);
        if (i >= static_cast<int>(slotData.size()) || !slotData[static_cast<size_t>(i)].Icon) return {};
        const Rect r = entryRect(i), row = rowRect();
        if (r.x < row.x || r.x + r.width > row.x + row.width) return {};  // on another page
        return onScreen(r);
    }
    return {};
}

}  // namespace velmor
