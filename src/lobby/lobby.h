// The lobby: the game's machines in a row of five per page, each opening
// its scene once the stored level reaches the machine's; a locked one shows a
// padlock and, under the pointer, the level it opens at. Below the row the
// machine under the pointer (else the one being played) is shown large, with
// a PLAY button that follows the same rules (Left and Right turn the pages,
// Enter or Space plays). A lobby file that cannot be used
// leaves the row empty and the card says why.
// Back and Escape return to the slot.
//
// The row, the padlock and the page buttons are drawn by the immediate-mode
// GUI in reference pixels of the 600-pixel-wide screen, scaled to the real one.
#pragma once

#include <string>
#include <vector>

#include "lobby/lobby_art.h"
#include "lobby/lobby_file.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"

namespace velmor {

class Lobby : public Behavior, public Scriptable {
public:
    LobbySkin menuSkin;
    std::string userData = "UserData";  // the profile's template, made when no profile exists
    std::vector<LobbyEntry> slotData;
    Vec2 buttonSize{68, 96};
    SpriteId lockTexture{};
    Vec2 lockSize{40, 44};
    Vec2 lockOffset{14, 18};
    float pageNumber = 0;
    std::vector<std::string> faults;  // a lobby file that cannot be used: shown in place of the machines

    // The featured machine's card (screen-space UI beneath the row).
    struct Featured {
        GameObject card, icon, title, preview, about, lock, lockText, play;
    } featuredUi;

    void onStart() override;
    void onFrame() override;
    void onGui(Gui& gui) override;

    void PreviousPage();
    void NextPage();
    void Back();
    // The featured card's PLAY button.
    void PlayFeatured();
    // Opens entry i when it may be opened at the stored level; otherwise nothing.
    void Open(int entry);

    // The level the lobby unlocks by: read from the store every time.
    int level() const;
    bool locked(const LobbyEntry& e) const;
    // Entry i's button in reference pixels (its place on the current page may be off screen).
    Rect entryRect(int entry) const;
    // The entry shown large: the one under the pointer, else the machine being played.
    int featured() const;

    void inspect(nlohmann::json& out) const override;
    // "PreviousPage", "NextPage", "Back", "PlayFeatured" and "Entry<i>" (shown on the current page only).
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    Routine ProfileCheck();
    Rect rowRect() const;
    void drawRow(Gui& gui, Vec2 pointer);
    void showFeatured(int entry);

    int hovered_ = -1;
};

}  // namespace velmor
