/*
 * Lays out the leaderboard screen and hands its changing parts to the LeaderBoardScreen component.
 * The component is created first, then the texts, rows and buttons that must change later are
 * stored in its fields, while titles and panels are placed and left alone. Values start blank or
 * as placeholders; the component fills them once it starts and again as its status changes. The
 * buttons reach it by operation name through the director object. Registering the scene also
 * installs the listener that raises the records.
 */
#include "leaderboard/leaderboard_scene.h"

#include <string>

#include "art/layers.h"
#include "art/sprites.h"
#include "effects/dressing.h"
#include "leaderboard/leaderboard_screen.h"
#include "platform/collider_button.h"
#include "platform/engine.h"
#include "platform/portrait_scene.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"

namespace velmor {

namespace {

// The profile's title bar keeps the top 72 reference pixels.
Vec3 at(float x, float y, float z = 0) {
    return portraitPoint(x, y, z);
}

TextMesh& text(Engine& e, const std::string& name, Vec3 where, const std::string& content, float height, Color color,
               TextAnchor anchor = TextAnchor::MiddleCenter, float outline = 0) {
    return addText(e, name, where, content, height, color, anchor, outline);
}

GameObject sprite(Engine& e, const std::string& name, Vec3 where, SpriteId id, int order) {
    return addSprite(e, name, where, id, order);
}

// A flat rounded bar, tinted where it is used (the status pill, the player's row).
SpriteId bar(Assets& art, const char* name, int width, int height) {
    // Sprites are found by name alone, so the first row makes "board row" and the other nine reuse
    // it. A new size or look needs a new name, or the earlier sprite comes back.
    if (SpriteId s = art.findSprite(name)) return s;
    SpriteDesc d{name, width, height, 100};
    d.layers.push_back(layer(ArtShape::RoundedRect, {0, 0, 1, 1}, Color::white(), Color::rgb8(225, 225, 225), 0.5f));
    return art.addSprite(std::move(d));
}

// A trophy for the board while it has no names on it.
SpriteId trophy(Assets& art) {
    if (SpriteId s = art.findSprite("board trophy")) return s;
    SpriteDesc d{"board trophy", 150, 150, 100};
    ArtLayer halo = layer(ArtShape::Ellipse, {0.12f, 0.12f, 0.76f, 0.76f}, Color::rgb8(255, 214, 90, 60),
                          Color::rgb8(255, 214, 90, 60));
    halo.glow = 18;
    d.layers.push_back(halo);
    d.layers.push_back(glyph("\xF0\x9F\x8F\x86", {0.16f, 0.14f, 0.68f, 0.68f}, Color::white(), ArtFont::Emoji));
    return art.addSprite(std::move(d));
}

constexpr float kLeft = 44, kRight = 556;
constexpr float kFirstRow = 522, kRowStep = 34;

}  // namespace

LeaderBoardScreen& buildLeaderboardScene(Engine& e) {
    Assets& art = e.assets();
    addPortraitCamera(e, palette::night);
    addFittedBackdrop(e, "Board Backdrop", background(art, "leaderboard", Color::rgb8(24, 40, 110), palette::night));

    GameObject director = e.create("Leaderboard");
    auto& screen = director.add<LeaderBoardScreen>();
    GameObject click = addClickSound(e);

    // The sign.
    text(e, "Title", at(300, 134), "LEADERBOARD", 0.56f, Color::rgb8(255, 214, 90), TextAnchor::MiddleCenter, 3);
    MarqueeStyle bulbs;
    bulbs.glow = Color::rgb8(120, 200, 255);
    addMarquee(e, {}, at(110, 96, -0.2f), at(490, 96, -0.2f), 13, bulbs);
    addMarquee(e, {}, at(110, 172, -0.2f), at(490, 172, -0.2f), 13, bulbs);

    // The player's own records, and the balance the slot handed over.
    sprite(e, "Records Panel", at(300, 312, 1), panelFrame(art, "board records", 564, 232), -5);
    text(e, "Records Head", at(300, 222), "YOUR RECORDS", 0.24f, Color::rgb8(255, 214, 90));
    const char* labels[] = {"Best balance", "Biggest win", "Highest level"};
    // The labels must keep the order of recordRows, which showRecords fills as balance, win,
    // level. The rows fall at y 262, 302 and 342, and the balance follows at 394.
    for (size_t i = 0; i < screen.recordRows.size(); ++i) {
        const float y = 262 + 40 * static_cast<float>(i);
        text(e, "Record Label", at(kLeft, y), labels[i], 0.24f, Color::rgb8(220, 212, 240), TextAnchor::MiddleLeft);
        screen.recordRows[i].value =
            &text(e, "Record Value", at(400, y), "-", 0.27f, Color::rgb8(255, 248, 225), TextAnchor::MiddleRight);
        screen.recordRows[i].date =
            &text(e, "Record Day", at(kRight, y), "", 0.19f, Color::rgb8(190, 180, 220), TextAnchor::MiddleRight);
    }
    text(e, "Balance Label", at(kLeft, 394), "Balance now", 0.24f, Color::rgb8(220, 212, 240), TextAnchor::MiddleLeft);
    screen.balanceText =
        &text(e, "Balance Value", at(400, 394), "0", 0.3f, Color::rgb8(255, 214, 90), TextAnchor::MiddleRight, 1.5f);

    // The board.
    sprite(e, "Board Panel", at(300, 680, 1), panelFrame(art, "board top", 564, 456), -5);
    text(e, "Board Head", at(kLeft, 480), "TOP 10", 0.3f, Color::rgb8(255, 214, 90), TextAnchor::MiddleLeft, 1.5f);
    screen.statusPill = sprite(e, "Status Pill", at(478, 480), bar(art, "board pill", 156, 36), 10);
    screen.statusLabel = &text(e, "Status", at(478, 481), "", 0.2f, Color::white());
    for (size_t i = 0; i < screen.rows.size(); ++i) {
        const float y = kFirstRow + kRowStep * static_cast<float>(i);
        BoardRow& row = screen.rows[i];
        row.highlight = sprite(e, "Row Highlight", at(300, y, 0.5f), bar(art, "board row", 536, 30), -2);
        // The bar sprite is shared, so the tint goes on this row's renderer and leaves the other
        // rows alone.
        row.highlight.get<SpriteRenderer>()->color = Color::rgb8(255, 200, 40, 70);
        // Hidden until showBoard finds an entry marked as the player's own.
        row.highlight.setActive(false);
        row.rank = &text(e, "Row Rank", at(74, y), "", 0.22f, Color::rgb8(255, 214, 90));
        row.name = &text(e, "Row Name", at(108, y), "", 0.22f, Color::rgb8(255, 248, 225), TextAnchor::MiddleLeft);
        row.score =
            &text(e, "Row Score", at(kRight - 8, y), "", 0.22f, Color::rgb8(255, 248, 225), TextAnchor::MiddleRight);
    }
    // The trophy stands in the middle of the rows, so showBoard turns it off once the board is
    // Online.
    screen.emptyBoard = sprite(e, "Board Trophy", at(300, 660), trophy(art), 5);
    screen.emptyBoard.get<SpriteRenderer>()->color = Color::white().withAlpha(0.55f);
    // At y 780 the note falls between the rows at 760 and 794. That works because showBoard leaves
    // it empty while Online, and in the other states fills the first row at most.
    screen.noteText = &text(e, "Board Note", at(300, 780), "", 0.22f, Color::rgb8(190, 180, 220));
    screen.placeText = &text(e, "Board Place", at(300, 876), "", 0.22f, Color::rgb8(255, 214, 90));

    // Back to the machine, and another try when the board could not be reached.
    const ButtonLooks back = buttonLooks(art, "board back", "BACK", palette::plum, 180, 54);
    // "Back" and, below, "Refresh" must match the names that LeaderBoardScreen::declareOperations
    // adds; they are plain text, so the compiler cannot catch a mismatch.
    screen.backButton = &addClickButton(e, "Back Button", at(300, 936), back.up, back.down, director, "Back", click);
    const ButtonLooks retry = buttonLooks(art, "board retry", "TRY AGAIN", palette::sapphire, 180, 54);
    // Only the y and z of this position last: showBoard moves both buttons to its own x each time
    // it runs.
    screen.retryButton =
        &addClickButton(e, "Retry Button", at(496, 936), retry.up, retry.down, director, "Refresh", click);
    screen.retryButton->object().setActive(false);
    return screen;
}

void registerLeaderboardScene(Engine& engine) {
    // Set here and not in the scene builder, so progress is recorded even if the player never
    // opens the board.
    keepRecordsOfProgress();
    engine.registerScene(kLeaderboardSceneName, [](Engine& e) { buildLeaderboardScene(e); });
}

}  // namespace velmor
