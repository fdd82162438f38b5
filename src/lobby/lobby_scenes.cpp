/*
 * Builds the four scenes that lead the player to the slot, wholly in code. Each builder makes a
 * root with the shared backdrop, hangs its pictures and labels under it and adds the component
 * that runs the scene. That component gets what it must change later as handles in its fields,
 * while buttons reach it by operation name through the root. The lobby file is read once, at
 * registration, and the lobby's builder shares that one copy, so the builders must be registered
 * before any of these scenes is loaded.
 */
#include "lobby/lobby_scenes.h"

#include "ads/ui_build.h"
#include "art/scene_music.h"
#include "art/sprites.h"
#include "lobby/def_data.h"
#include "lobby/gdpr.h"
#include "lobby/loading.h"
#include "lobby/lobby.h"
#include "lobby/lobby_art.h"
#include "lobby/lobby_x.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "slot/machine/machine.h"

namespace velmor {

namespace {

constexpr float kLoadingSpeed = 50;  // the bar fills in two seconds
const Color kCard = Color::rgb8(34, 30, 64);
const Color kGold = Color::rgb8(255, 214, 90);
const Color kYes = Color::rgb8(46, 170, 86);
const Color kNo = Color::rgb8(96, 92, 116);

GameObject image(Engine& e, std::string name, GameObject parent, Rect rect, SpriteId sprite) {
    GameObject o = e.create(std::move(name), parent);
    o.add<UiRect>(rect);
    o.add<UiImage>().sprite = sprite;
    return o;
}

// The backdrop every start-up screen and the lobby stand on.
GameObject screen(Engine& e, const char* name) {
    GameObject root = e.create(name);
    root.add<UiCanvas>().sortingOrder = 0;
    image(e, "Backdrop", root, {0, 0, kReferenceWidth, kReferenceHeight}, startBackdrop(e.assets()));
    return root;
}

// The component sits on an object of its own instead of the root, as no button here has to reach
// it by name.
void buildStartUp(Engine& e) {
    GameObject root = screen(e, "StartUpScreen");
    image(e, "Logo", root, {60, 300, 480, 300}, gameLogo(e.assets()));
    e.create("StartUp").add<loading>();
}

// A card holding one of the consent screen's panels.
GameObject consentCard(Engine& e, const char* name, GameObject parent, Rect rect, const char* title) {
    // Rects of the parts count from the card's own corner. Trim and title are inset by 24 on both
    // sides, so a card 528 wide gives them 480.
    GameObject card = ui::box(e, name, parent, rect, kCard, 24);
    ui::box(e, std::string(name) + "Trim", card, {24, 0, rect.width - 48, 8}, kGold, 4);
    ui::label(e, std::string(name) + "Title", card, {24, 30, rect.width - 48, 60}, title, 40, kGold);
    return card;
}

// What follows an answer: a word of thanks and the way on. It starts hidden.
GameObject answerPanel(Engine& e, const char* name, GameObject root, const char* title, const char* text) {
    GameObject panel = consentCard(e, name, root, {36, 380, 528, 420}, title);
    ui::label(e, std::string(name) + "Text", panel, {36, 110, 456, 150}, text, 24, Color::white(), TextAlign::Center,
              false);
    // Both answer panels send the same operation to the root, where GDPR sits. The button is
    // centred: 134 + 260 + 134 = 528.
    ui::button(e, std::string(name) + "Close", panel, {134, 290, 260, 90}, "CONTINUE", kYes, root, "onCloseClick", 32);
    // The panel spans 380 to 800 and the main panel 290 to 940, so it would lie over the question
    // if it were active from the start.
    panel.setActive(false);
    return panel;
}

void buildConsentScreen(Engine& e) {
    GameObject root = screen(e, "ConsentScreen");
    image(e, "Logo", root, {150, 70, 300, 188}, gameLogo(e.assets()));
    // GDPR has to be on the root, because every button of this screen names the root as the
    // receiver of its operation.
    auto& gdpr = root.add<GDPR>();

    GameObject main = consentCard(e, "MainPanel", root, {36, 290, 528, 650}, "Before you play");
    // The label is made empty and handed over; this builder gives it no words.
    gdpr.mainText =
        ui::label(e, "MainText", main, {36, 104, 456, 330}, "", 24, Color::white(), TextAlign::Center, false);
    ui::button(e, "PrivacyPolicyLink", main, {104, 444, 320, 52}, "Read the privacy policy", Color::rgb8(52, 48, 92),
               root, "onPLClick", 24, Color::rgb8(140, 210, 255));
    // Both answers get the same size and text size, and together they fill the card: 36 + 216 + 24
    // + 216 + 36 = 528.
    ui::button(e, "YesButton", main, {36, 526, 216, 96}, "YES", kYes, root, "onYesClick", 36);
    ui::button(e, "NoButton", main, {276, 526, 216, 96}, "NO", kNo, root, "onNoClick", 36);
    gdpr.mainPanel = main;

    gdpr.yesPanel = answerPanel(e, "YesPanel", root, "Thank you!",
                                "Ads in the game will be picked for what interests you. The privacy policy is in "
                                "the game's menu whenever you want to read it.");
    gdpr.noPanel = answerPanel(e, "NoPanel", root, "All right",
                               "You will still see ads, as they keep the game free, but they will not be picked for "
                               "you. The privacy policy is in the game's menu.");
}

void buildLoadingBar(Engine& e) {
    Assets& assets = e.assets();
    GameObject root = screen(e, "LoadingScreen");
    image(e, "Logo", root, {60, 230, 480, 300}, gameLogo(assets));
    ui::label(e, "Tagline", root, {40, 580, 520, 44}, "The reels are warming up", 30, Color::rgb8(255, 236, 200));
    const LoadingBarArt art = loadingBarArt(assets);
    image(e, "BarTrack", root, {80, 700, 440, 44}, art.track);
    // The fill lies 6 inside the track on every side: 440 by 44 becomes 428 by 32.
    GameObject bar = image(e, "Bar", root, {86, 706, 428, 32}, art.fill);
    // Empty at first, to agree with the "0 %" label and with LobbyX, whose currentAmount starts at
    // 0.
    bar.get<UiImage>()->fillAmount = 0;
    GameObject percent = ui::label(e, "Percent", root, {80, 756, 440, 40}, "0 %", 26, kGold);
    auto& x = root.add<LobbyX>();
    // LobbyX skips a handle that is not set, so without these two lines the slot would still load
    // but the screen would show no progress.
    x.LoadingBar = bar;
    x.percentText = percent;
    // Each frame adds speed times its duration: at 50, a frame of 0.02 s moves the bar by one
    // percent. At 0 it would never fill.
    x.speed = kLoadingSpeed;
}

void buildLobby(Engine& e, const LobbyFile& file) {
    Assets& assets = e.assets();
    GameObject root = screen(e, "LobbyScreen");
    auto& lobby = root.add<Lobby>();
    lobby.menuSkin = lobbySkin(assets);
    // A copy, since the icons are written into the entries below while the file is shared and
    // const. Each build of the scene starts again from the entries as read.
    lobby.slotData = file.entries;
    for (LobbyEntry& entry : lobby.slotData)
        if (entry.hasIcon) entry.Icon = machineCard(assets, entry.icon);
    lobby.buttonSize = file.buttonSize;
    lobby.lockTexture = padlock(assets);
    lobby.lockSize = file.lockSize;
    lobby.lockOffset = file.lockOffset;
    // A faulty file gets this far too. Its entries are then empty, the loop above does nothing,
    // and these lines are what the lobby has to show.
    lobby.faults = file.errors;

    Lobby::Featured& f = lobby.featuredUi;
    f.card = image(e, "FeaturedCard", root, {40, 240, 520, 600}, lobby.menuSkin.card);
    f.icon = image(e, "FeaturedIcon", f.card, {166, 22, 188, 265}, {});
    // Twice the default lock size and independent of the file's lockSize. It is centred across the
    // icon: both have their middle at 260.
    f.lock = image(e, "FeaturedLock", f.card, {220, 100, 80, 88}, lobby.lockTexture);
    f.title = ui::label(e, "FeaturedTitle", f.card, {20, 300, 480, 46}, "", 36, kGold);
    f.preview = ui::label(e, "FeaturedSymbols", f.card, {20, 350, 480, 52}, "", 38);
    f.about = ui::label(e, "FeaturedAbout", f.card, {34, 410, 452, 96}, "", 22, Color::rgb8(240, 232, 255),
                        TextAlign::Center, false);
    // The lock text (516 to 566) lies within the height of the PLAY button (506 to 580), so the
    // two would overlap if shown together.
    f.lockText = ui::label(e, "FeaturedLockText", f.card, {20, 516, 480, 50}, "", 30, Color::rgb8(255, 190, 110));
    f.play = ui::button(e, "PlayButton", f.card, {110, 506, 300, 74}, "PLAY", kYes, root, "PlayFeatured", 36);
    ui::button(e, "BackButton", root, {180, 860, 240, 72}, "BACK", Color::rgb8(85, 96, 112), root, "Back", 30);
    addSceneMusic(e, Sound::LobbyMusic);
}

}  // namespace

std::shared_ptr<const LobbyFile> registerLobbyScenes(Engine& engine, const std::string& lobbyPath,
                                                     const std::string& machinesDir) {
    auto file = std::make_shared<const LobbyFile>(loadLobbyFile(lobbyPath, machinesDir));
    // Faults are logged but do not stop the registration: the start-up screens do not need the
    // file, and the lobby itself reports them.
    if (!file->ok()) {
        log::error("the lobby '", lobbyPath, "' cannot be used; the slot plays its default machine. Its file has ",
                   file->errors.size(), file->errors.size() == 1 ? " fault:" : " faults:");
        for (const std::string& fault : file->errors) log::error(fault);
    }
    engine.registerScene(kStartUpScene, buildStartUp);
    engine.registerScene(kConsentScreenScene, buildConsentScreen);
    engine.registerScene(kLoadingBarScene, buildLoadingBar);
    // The builder runs after this function has returned, so it holds its own shared pointer. The
    // file then lives as long as the builder, even if the caller drops the returned one.
    engine.registerScene(kLobbyScene, [file](Engine& e) { buildLobby(e, *file); });
    return file;
}

std::shared_ptr<const LobbyFile> registerLobbyScenes(Engine& engine) {
    return registerLobbyScenes(engine, defaultLobbyPath(), machinesDirectory());
}

}  // namespace velmor
