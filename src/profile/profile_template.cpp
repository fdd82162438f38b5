/*
 * Builds the object tree that carries the player's profile, and finds that profile or creates it
 * on demand. registerProfileTemplate hands buildProfile to the engine under a template name;
 * ensureProfile instantiates it when no copy is there yet, and findProfile reaches the component
 * through the "Player" tag. buildProfile makes the title bar, the sound source and the notice
 * layer first, then adds the components to the root and gives them handles to those objects, which
 * they use to show their state.
 */
#include "profile/profile_template.h"

#include "ads/ads.h"
#include "art/sounds.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "profile/store_notice.h"
#include "profile/user_data.h"

namespace velmor {

namespace {

constexpr const char* kTemplateName = "UserData";
// The name ensureProfile searches for. It has to stay the name an instance of the template
// carries, or each call would find nothing and build a second profile.
constexpr const char* kCloneName = "UserData(Clone)";
constexpr int kStoreNoticeOrder = 850;
// 6 pixels times the full scale of 42 gives 252; with the 10 pixel margin on both sides that fills
// the 272 pixel "ExpInfo" panel.
constexpr float kBarTrackWidth = kExperienceBarBaseWidth * UserData::kExperienceBarFullScale;

const Color kPanelColor = Color::rgb8(46, 28, 92, 235);
const Color kTrackColor = Color::rgb8(8, 4, 20, 255);
const Color kGold = Color::rgb8(255, 214, 92);

SpriteId coinIcon(Assets& assets) {
    SpriteDesc d{"profile coin", 96, 96, 100};
    ArtLayer face{
        ArtShape::Ellipse, {0.04f, 0.04f, 0.92f, 0.92f}, Color::rgb8(255, 226, 110), Color::rgb8(214, 142, 20), true};
    face.outline = 3;
    face.outlineColor = Color::rgb8(150, 92, 8);
    ArtLayer rim{ArtShape::Ring, {0.16f, 0.16f, 0.68f, 0.68f}, Color::rgb8(190, 120, 14)};
    rim.radius = 0.06f;
    ArtLayer mark{ArtShape::Glyph, {0.28f, 0.24f, 0.44f, 0.52f}, Color::rgb8(140, 84, 6)};
    mark.text.assign(1, 'V');  // (assigning a literal trips a false -Wrestrict in GCC 12 with sanitizers)
    d.layers = {face, rim, mark};
    return assets.addSprite(d);
}

SpriteId levelBadge(Assets& assets) {
    SpriteDesc d{"profile level badge", 120, 120, 100};
    ArtLayer star{ArtShape::Star, {0, 0, 1, 1}, Color::rgb8(120, 200, 255), Color::rgb8(40, 90, 220), true};
    star.outline = 3;
    star.outlineColor = Color::rgb8(16, 28, 90);
    star.glow = 4;
    d.layers = {star};
    return assets.addSprite(d);
}

GameObject uiChild(Engine& e, GameObject parent, const char* name, Rect rect) {
    GameObject o = e.create(name, parent);
    o.add<UiRect>(rect);
    return o;
}

UiText& label(GameObject o, float size, TextAlign align, Color color) {
    auto& t = o.add<UiText>();
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    t.outline = 2;
    return t;
}

void panelBackground(GameObject o) {
    auto& bg = o.add<UiImage>();
    bg.color = kPanelColor;
    bg.cornerRadius = 16;
}

void buildProfile(Engine& e, GameObject root) {
    root.setTag("Player");
    root.add<UiCanvas>().sortingOrder = 100;
    Assets& assets = e.assets();

    // The three panels share the 600 pixel width: coins take 8 to 244, the level 250 to 314,
    // experience 320 to 592. The lowest edge is 68, inside kTitleBarHeight.
    GameObject coinPanel = uiChild(e, root, "CoinInfo", {8, 10, 236, 52});
    panelBackground(coinPanel);
    uiChild(e, coinPanel, "CoinIcon", {6, 6, 40, 40}).add<UiImage>().sprite = coinIcon(assets);
    GameObject coinText = uiChild(e, coinPanel, "CoinText", {54, 0, 174, 52});
    label(coinText, 30, TextAlign::Left, kGold);

    GameObject levelPanel = uiChild(e, root, "LevelInfo", {250, 4, 64, 64});
    levelPanel.add<UiImage>().sprite = levelBadge(assets);
    GameObject levelText = uiChild(e, levelPanel, "LevelText", {0, 4, 64, 60});
    label(levelText, 24, TextAlign::Center, Color::white());

    GameObject expPanel = uiChild(e, root, "ExpInfo", {320, 10, 272, 52});
    panelBackground(expPanel);
    auto& track = uiChild(e, expPanel, "ExpBarTrack", {10, 12, kBarTrackWidth, 28}).add<UiImage>();
    track.color = kTrackColor;
    track.cornerRadius = 10;
    GameObject bar = uiChild(e, expPanel, "ExpBar", {10, 12, kExperienceBarBaseWidth, 28});
    auto& fill = bar.add<UiImage>();
    fill.color = Color::rgb8(72, 220, 120);
    fill.cornerRadius = 10;
    // The bar starts empty; updateExperienceBar later stretches it by its x scale alone, so the
    // rect keeps the base width.
    bar.setLocalScale({0, 1, 1});
    GameObject expText = uiChild(e, expPanel, "ExpText", {10, 12, kBarTrackWidth, 28});
    label(expText, 20, TextAlign::Center, Color::white());

    GameObject audioObject = e.create("ProfileAudio", root);
    auto& source = audioObject.add<AudioSource>();
    source.clip = soundClip(assets, Sound::CoinCountUp);
    source.loop = true;  // the count-up sound repeats until the display arrives

    // Hidden until the store's health changes (store_notice.h). Just below
    // the title bar, between the corners where scenes put their own buttons,
    // and above every scene's own screen (but under consent and ads).
    GameObject noticeLayer = e.create("StoreNoticeLayer");
    noticeLayer.add<UiCanvas>().sortingOrder = kStoreNoticeOrder;
    // The layer is created without a parent, so it needs its own mark; UserData::onCreate marks
    // only the profile's object.
    noticeLayer.markPersistent();
    GameObject noticePanel = uiChild(e, noticeLayer, "StoreNotice", {120, kTitleBarHeight + 4, 360, 64});
    noticePanel.add<UiImage>().cornerRadius = 14;
    GameObject noticeText = uiChild(e, noticePanel, "StoreNoticeText", {8, 4, 344, 56});
    label(noticeText, 15, TextAlign::Center, Color::white());
    noticePanel.setActive(false);
    // The component sits on the root and not on the panel it hides, so it goes on watching the
    // store's health while the panel is inactive.
    auto& notice = root.add<StoreNotice>();
    notice.panel = noticePanel;
    notice.label = noticeText;

    auto& profile = root.add<UserData>();
    // The ad layer lives on the profile's object, as long as it, and honours its BlockAllAds.
    auto& ads = root.add<Ads>();
    // The flag is read at each call, so a later change of BlockAllAds counts without wiring this
    // again.
    ads.blockedBy = [&profile] { return profile.BlockAllAds; };
    profile.ads = &ads;
    profile.coinText = coinText;
    profile.levelText = levelText;
    profile.expText = expText;
    profile.expBar = bar;
    profile.profileAudio = audioObject;
    // UserData picks these by position: entry 0 accompanies the count-up in stepCountUp, entry 1
    // is the single sound of an instant credit in AddCoins. Swapping them swaps the sounds.
    profile.audioInfo = {
        {soundName(Sound::CoinCountUp), 0.5f, soundClip(assets, Sound::CoinCountUp)},
        {soundName(Sound::InstantCredit), 0.8f, soundClip(assets, Sound::InstantCredit)},
    };
}

}  // namespace

void registerProfileTemplate(Engine& engine) {
    engine.registerTemplate(kTemplateName, buildProfile);
}

UserData* findProfile(Engine& engine) {
    GameObject player = engine.findWithTag("Player");
    return player ? player.get<UserData>() : nullptr;
}

UserData* ensureProfile(Engine& engine, GameObject asker) {
    // The check goes by object name while the result comes from the tag lookup, so the root needs
    // both. Registering the template here on demand lets a scene ask for the profile without any
    // setup before it.
    if (!engine.find(kCloneName)) {
        if (!engine.hasTemplate(kTemplateName)) registerProfileTemplate(engine);
        Vec3 position = asker ? asker.position() : Vec3{};
        Vec3 rotation = asker ? asker.eulerAngles() : Vec3{};
        engine.instantiate(kTemplateName, position, rotation);
    }
    return findProfile(engine);
}

}  // namespace velmor
