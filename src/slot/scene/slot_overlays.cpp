/*
 * Builds the layers that lie over the slot machine for a while: the win banners, the paytable and
 * the pick-bonus screen. Each builder places sprites and labels in reference pixels through
 * SlotLayout, stores the handles it makes in VelmorSlots or its components, and leaves the objects
 * hidden until something activates or fades them in. The builders also read the controller:
 * buildPaytable needs iconInfo and buttonInfo filled first, and buildPickBonus needs
 * bonusInfo.winningAmounts. Sorting orders keep the layers apart, with the win amount at 35 and
 * 36, the banners from 60, the bonus word at 70 and the paytable from 80.
 */
#include "slot/scene/slot_overlays.h"

#include <algorithm>

#include "art/layers.h"
#include "art/sounds.h"
#include "art/sprites.h"
#include "effects/anim_exit.h"
#include "effects/dressing.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/particles.h"
#include "slot/controller/bonus_object_value.h"
#include "slot/controller/paytable.h"
#include "slot/controller/velmor_slots.h"
#include "slot/scene/slot_art.h"

namespace velmor {

namespace {

// Parts of a banner stack up from here: plate 60, bulbs 61, captions 62, particles 63. A new part
// has to stay below 70, where the bonus word is.
constexpr int kBannerOrder = 60;
// Panel 80, symbol tiles 81, texts 82, close button 83.
constexpr int kPaytableOrder = 80;
constexpr Color kGold = Color::rgb8(255, 214, 90);

// The one rectangle `ref` gives both the place and the art's size, so a plate is drawn at the size
// it is shown. The position is in world space even when there is a parent.
GameObject plate(Engine& e, const std::string& name, GameObject parent, const SlotLayout& at, Rect ref, float ppu,
                 Color top, Color bottom, Color frame, int order, float z) {
    return slotSprite(e, name, parent, at.centre(ref, z),
                      bannerPlate(e.assets(), name, at.size(ref), ppu, top, bottom, frame), order);
}

// What a chest's value is drawn on: a dark plate, gold-framed and glowing for
// a chest the player picked.
SpriteId valuePlate(Assets& assets, bool picked) {
    // 200 by 108 texels at 100 to the unit: a plate 2 by 1.08 world units before any scaling. Both
    // variants share the size, so one can stand in for the other.
    SpriteDesc d{picked ? "slot chest value picked" : "slot chest value", 200, 108, 100};
    ArtLayer body = layer(ArtShape::RoundedRect, {0.04f, 0.08f, 0.92f, 0.84f},
                          picked ? Color::rgb8(96, 40, 8) : Color::rgb8(40, 22, 30),
                          picked ? Color::rgb8(50, 16, 2) : Color::rgb8(22, 10, 16), 0.45f);
    body.outline = picked ? 5 : 3;
    body.outlineColor = picked ? kGold : Color::rgb8(150, 110, 100);
    if (picked) body.glow = 6;
    d.layers.push_back(body);
    return assets.addSprite(std::move(d));
}

// A burst of coins and sparkles that plays with its banner.
void shower(Engine& e, GameObject banner, const SlotLayout& at, Vec2 ref, float width, SpriteId look) {
    // buildBigWinBanner finds the emitter by this name to change its burst.
    GameObject o = e.create("Shower", banner);
    o.setPosition(at.world(ref, -3));
    auto& p = o.add<ParticleEmitter>();
    p.sprite = look;
    // 40 particles at once, then 30 a second for 1.2 seconds, about 76 in all.
    p.burst = 40;
    p.rate = 30;
    p.duration = 1.2f;
    p.angle = 90;
    p.spread = 55;
    // Against a gravity of 7, a coin thrown straight up at 5.5 climbs about 2.2 units and is back
    // at its starting height after 1.57 seconds, just inside its 1.6 second lifetime.
    p.speedMin = 2.5f;
    p.speedMax = 5.5f;
    p.gravity = {0, -7, 0};
    p.area = {width, 0.2f};
    p.lifetime = 1.6f;
    p.startSize = 0.28f;
    p.endSize = 0.16f;
    p.sortingOrder = kBannerOrder + 3;
}

GameObject banner(Engine& e, const char* name, const SlotLayout& at, Rect ref, float ppu, Color top, Color bottom,
                  Sound sound) {
    // The root itself draws nothing. Plate, captions and shower are its children, so activating or
    // hiding the root handles the whole banner at once.
    GameObject root = e.create(name);
    root.setPosition(at.centre(ref, -2.5f));
    plate(e, std::string(name) + " Plate", root, at, ref, ppu, top, bottom, kGold, kBannerOrder, -2.5f);
    auto& a = root.add<AudioSource>();
    a.clip = soundClip(e.assets(), sound);
    return root;
}

// A look's entrance: it pops in a little past its size and settles.
void pop(GameObject o, float from, float over) {
    // The scale goes from `from` to `over` at 0.3 seconds and ends at exactly 1 at 0.45, so the
    // object's resting scale has to be 1. With 0.3 and 1.06 it starts at under a third of its size
    // and overshoots by 6%.
    auto& a = o.add<Animation>();
    a.clips.push_back({"Pop",
                       0.45f,
                       false,
                       {{AnimProperty::Scale, {{0, {from, from, 1}}, {0.3f, {over, over, 1}}, {0.45f, {1, 1, 1}}}}},
                       ""});
}

// The big-win banner has a look for each tier, one shown at a time: the
// big win's plate, the mega win's larger and cooler one with a bigger coin
// shower, the epic win's largest, framed in strobing bulbs, with coins and
// sparkles. The title and the count are shared.
void buildBigWinBanner(Engine& e, VelmorSlots& slots, const SlotLayout& at, float ppu) {
    Assets& assets = e.assets();
    const SpriteId coin = coinSprite(assets), sparkle = sparkleSprite(assets);
    constexpr Rect kBigPlate{50, 215, 500, 230};
    // The three looks, the title and the count are all children of this root, so changing the look
    // leaves the texts where they are.
    slots.bigWin = e.create("BigWin");
    slots.bigWin.setPosition(at.centre(kBigPlate, -2.5f));
    slots.bigWin.add<AudioSource>().clip = soundClip(assets, Sound::BigWinFanfare);
    // Each grander plate reaches further out from the big win's, in reference pixels.
    struct Tier {
        const char* name;
        float reach;
        Color top, bottom, frame;
        // Replaces the burst of 40 that shower() sets.
        int coins;
        Sound fanfare;
    };
    const Color crimson = Color::rgb8(150, 20, 60), wine = Color::rgb8(60, 6, 30);
    const Color royal = Color::rgb8(40, 40, 170), night = Color::rgb8(14, 8, 70), ice = Color::rgb8(140, 230, 255);
    const Color violet = Color::rgb8(120, 20, 150), plum = Color::rgb8(40, 4, 50), rose = Color::rgb8(255, 150, 230);
    // The position in this list is the tier's index in winTierLooks and winTierFanfares, and the
    // loop below also decides sparkles and bulbs by it, so the order can't change on its own.
    const Tier tiers[] = {
        {"BigWin", 0, crimson, wine, kGold, 40, Sound::BigWinFanfare},
        {"MegaWin", 20, royal, night, ice, 80, Sound::MegaWinFanfare},
        {"EpicWin", 37, violet, plum, rose, 130, Sound::EpicWinFanfare},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Tier& t = tiers[i];
        // Growing by `reach` on each side keeps the centre at (300, 330), and 1.9 is twice 0.95
        // for the same reason. The mega win's 20 gives x 30, y 196, width 540, height 268; its
        // centre is still 300 across and 196 + 134 = 330 down.
        const Rect r{kBigPlate.x - t.reach, kBigPlate.y - t.reach * 0.95f, kBigPlate.width + 2 * t.reach,
                     kBigPlate.height + 1.9f * t.reach};
        GameObject look = e.create(std::string(t.name) + " Look", slots.bigWin);
        // Placed at the plate's centre so that the entrance animation scales the look from its
        // middle.
        look.setPosition(at.centre(kBigPlate, -2.5f));
        plate(e, std::string(t.name) + " Plate", look, at, r, ppu, t.top, t.bottom, t.frame, kBannerOrder, -2.5f);
        shower(e, look, at, {300, 440}, 4.5f, coin);
        // This has to come before the sparkle shower is added: that one is also called "Shower",
        // and with two of them the name would no longer point to the coins alone.
        look.findChild("Shower").get<ParticleEmitter>()->burst = t.coins;
        if (i > 0) shower(e, look, at, {300, 300}, 5.0f, sparkle);
        if (i == 2) {
            // Strobing bulbs along the epic plate's top and bottom edges.
            MarqueeStyle bulbs;
            bulbs.glow = Color::rgb8(255, 170, 240);
            bulbs.sortingOrder = kBannerOrder + 1;
            const float left = r.x + 26, right = r.x + r.width - 26;
            // For the epic plate the rows run from x 39 to 561, at y of about 192 and 468.
            // addMarquee is given ends relative to `look`, so the look's position is subtracted
            // here, unlike the plates and labels, which take world positions.
            for (float y : {r.y + 12, r.y + r.height - 12})
                addMarquee(e, look, at.world({left, y}, -0.2f) - look.position(),
                           at.world({right, y}, -0.2f) - look.position(), 15, bulbs);
        }
        pop(look, 0.3f, i == 0 ? 1.06f : 1.12f);
        // Just one look may be active at a time. The first is the default, and it too stays unseen
        // while the bigWin root is off.
        look.setActive(i == 0);
        slots.winTierLooks[i] = look;
        slots.winTierFanfares[i] = soundClip(assets, t.fanfare);
    }
    auto& title = slotLabel(e, "BigWinTitle", slots.bigWin, at.world({300, 275}, -2.6f), "BIG WIN", at.units(60), kGold,
                            kBannerOrder + 2);
    title.outline = 4;
    slots.bigWinTitle = title.object();
    slots.bigWinText = slotLabel(e, "BigWinText", slots.bigWin, at.world({300, 370}, -2.6f), "0", at.units(70),
                                 Color::white(), kBannerOrder + 2)
                           .object();
    slots.bigWinText.get<TextMesh>()->outline = 4;
    slots.coinLook = coin;
}

}  // namespace

// Builds every banner in its active state and switches the roots off together at the end. Titles
// are fixed text, while the counts start as "0" or blank and are rewritten later through the
// objects kept in `slots`.
void buildWinBanners(Engine& e, VelmorSlots& slots, const SlotLayout& at, float ppu) {
    Assets& assets = e.assets();
    const SpriteId coin = coinSprite(assets), sparkle = sparkleSprite(assets);

    buildBigWinBanner(e, slots, at, ppu);

    slots.fiveOfKind = banner(e, "FiveOfKind", at, {50, 245, 500, 170}, ppu, Color::rgb8(30, 90, 170),
                              Color::rgb8(10, 30, 80), Sound::BigWinFanfare);
    slotLabel(e, "FiveOfKindTitle", slots.fiveOfKind, at.world({300, 312}, -2.6f), "FIVE OF A KIND!", at.units(54),
              kGold, kBannerOrder + 2)
        .outline = 4;
    shower(e, slots.fiveOfKind, at, {300, 410}, 4.5f, sparkle);

    slots.nextLevel = banner(e, "NextLevel", at, {60, 160, 480, 340}, ppu, Color::rgb8(40, 130, 70),
                             Color::rgb8(10, 50, 25), Sound::LevelUp);
    slotLabel(e, "LevelUpTitle", slots.nextLevel, at.world({300, 208}, -2.6f), "LEVEL UP!", at.units(50), kGold,
              kBannerOrder + 2)
        .outline = 4;
    {
        // No handle to this label is stored, so its name under nextLevel is the way to reach it.
        auto& level = slotLabel(e, "Level Text", slots.nextLevel, at.world({300, 380}, -2.6f), "", at.units(84), kGold,
                                kBannerOrder + 2);
        level.fontSize = 8;  // the reward line's <size=5> is 5/8 of the level number
        level.outline = 4;
    }
    shower(e, slots.nextLevel, at, {300, 480}, 4.2f, coin);

    slots.bigFreeSpins = banner(e, "BigFreeSpins", at, {70, 230, 460, 200}, ppu, Color::rgb8(200, 100, 20),
                                Color::rgb8(90, 30, 5), Sound::FreeSpinAward);
    // banner() gives each banner a clip, so it is emptied here; the AudioSource itself stays on
    // the object.
    slots.bigFreeSpins.get<AudioSource>()->clip = {};  // the award sound is the machine's own (audio entry 2)
    slotLabel(e, "BigFreeSpinsTitle", slots.bigFreeSpins, at.world({300, 285}, -2.6f), "FREE SPINS", at.units(50),
              kGold, kBannerOrder + 2)
        .outline = 4;
    slots.numOfSpins = slotLabel(e, "NumOfSpins", slots.bigFreeSpins, at.world({300, 370}, -2.6f), "0", at.units(70),
                                 Color::white(), kBannerOrder + 2)
                           .object();
    slots.numOfSpins.get<TextMesh>()->outline = 4;

    // The spin's total while its lines cycle, over the machine's title.
    slots.winAmountText =
        slotLabel(e, "WinAmount", {}, at.world({300, 122}, -1.5f), "", at.units(46), kGold, 36).object();
    slots.winAmountText.get<TextMesh>()->outline = 4;
    // A child of the text, so it comes and goes with it, and one order lower (35 against 36), so
    // the digits are drawn over it.
    plate(e, "WinAmount Plate", slots.winAmountText, at, {110, 92, 380, 62}, ppu, Color::rgb8(40, 10, 60),
          Color::rgb8(15, 4, 30), kGold, 35, -1.4f);

    // Hiding a root hides all that hangs from it. A banner left out of this list would be on the
    // screen from the start.
    for (GameObject o : {slots.bigWin, slots.fiveOfKind, slots.nextLevel, slots.bigFreeSpins, slots.winAmountText})
        o.setActive(false);
}

// The Paytable component lives on the camera's object while the panel is an object of its own, so
// the component stays active when the panel is hidden. The texts made here are blank; their names
// come from Paytable::kLabels and from the `specials` list.
void buildPaytable(Engine& e, VelmorSlots& slots, GameObject slotCamera, const SlotLayout& at, float ppu) {
    Assets& assets = e.assets();
    auto& table = slotCamera.add<Paytable>();
    // A label starts 50 past its tile's centre; the next tile (270 on) begins
    // 38 before its own: the column, less a little air.
    table.scoreWidth = at.units(170);
    const Rect panel{16, 84, 568, 840};
    GameObject back = e.create("PaytableBack");
    back.setPosition(at.centre(panel, -3));
    table.paytableBack = back;
    auto& look = back.add<SpriteRenderer>();
    look.sprite =
        bannerPlate(assets, "paytable", at.size(panel), ppu, Color::rgb8(34, 14, 70), Color::rgb8(12, 4, 30), kGold);
    look.sortingOrder = kPaytableOrder;
    // A click on the panel stays on it; one outside closes it.
    auto& box = back.add<BoxCollider>();
    const Vec2 size = at.size(panel);
    box.size = {size.x, size.y, 0.1f};

    slotLabel(e, "PaytableTitle", back, at.world({300, 130}, -3.1f), "PAYTABLE", at.units(46), kGold,
              kPaytableOrder + 2)
        .outline = 3;

    auto tile = [&](const std::string& name, int symbol, Vec2 ref, float refSize) {
        // A symbol outside iconInfo gets no picture, which also covers the -1 that firstOf
        // returns. The text beside it is still made, so a machine without, say, a bonus symbol has
        // a row with no tile.
        if (symbol < 0 || symbol >= static_cast<int>(slots.iconInfo.size())) return;
        GameObject t =
            slotSprite(e, name, back, at.world(ref, -3.1f), slots.iconInfo[symbol].sprite, kPaytableOrder + 1);
        // Symbol art is taken to be kCellWorldSize across, so the wanted size divided by that is
        // the scale.
        const float s = at.units(refSize) / kCellWorldSize;
        t.setLocalScale({s, s, 1});
    };
    // The five paying symbols, two to a row: the picture, then its pays.
    for (size_t i = 0; i < Paytable::kLabels.size(); ++i) {
        const Paytable::Label& l = Paytable::kLabels[i];
        // Even indexes go in the left column and odd ones in the right, and i / 2 drops the
        // remainder to give the row. Items 0 and 1 are at y 240, 2 and 3 at 362, and item 4 is
        // alone at 484, clear of the special symbols from 612 on.
        const float x = i % 2 == 0 ? 76.0f : 346.0f, y = 240.0f + 122.0f * static_cast<float>(i / 2);
        tile(std::string("Tile ") + l.objectName, l.symbol, {x, y}, 76);
        auto& text = slotLabel(e, l.objectName, back, at.world({x + 50, y}, -3.1f), "", at.units(29), Color::white(),
                               kPaytableOrder + 2);
        // With the anchor on the left, x + 50 is where the text starts, whatever its length.
        text.anchor = TextAnchor::MiddleLeft;
        text.alignment = TextAlign::Left;
    }
    // The special symbols and what they do.
    auto firstOf = [&](IconType type) {
        // When several symbols share a type, the first one stands for it.
        for (size_t i = 0; i < slots.iconInfo.size(); ++i)
            if (slots.iconInfo[i].iconType == type) return static_cast<int>(i);
        return -1;
    };
    const std::pair<const char*, IconType> specials[] = {
        {"WildText", IconType::Wild}, {"ScatterText", IconType::Scatter}, {"BonusText", IconType::Bonus}};
    for (size_t i = 0; i < 3; ++i) {
        // The rows are at 612, 698 and 784, which leaves room for the close button from 852.
        const float y = 612.0f + 86.0f * static_cast<float>(i);
        tile(std::string("Tile ") + specials[i].first, firstOf(specials[i].second), {76, y}, 70);
        auto& text = slotLabel(e, specials[i].first, back, at.world({122, y}, -3.1f), "", at.units(23),
                               Color::rgb8(255, 236, 190), kPaytableOrder + 2);
        text.anchor = TextAnchor::MiddleLeft;
        text.alignment = TextAlign::Left;
    }

    // Its close button is the machine's HidePayTable button.
    for (ButtonInfo& b : slots.buttonInfo) {
        // A button that already has a sprite was built elsewhere and is left alone.
        if (b.functionType != ButtonFunction::HidePayTable || b.sprite) continue;
        const Rect r{200, 852, 200, 58};
        // The machine's own caption is kept if it has one, but the colour is replaced in any case.
        // Both must be set before machineButton, which draws the art from `b`.
        if (b.layout.label.empty()) b.layout.label = "CLOSE";
        b.layout.color = Color::rgb8(122, 79, 208);
        ButtonSprites looks = machineButton(assets, b, at.size(r), ppu);
        b.sprite = slotSprite(e, "Button HidePayTable", back, at.centre(r, -3.2f), looks.up, kPaytableOrder + 3);
        b.buttonUp = looks.up;
        b.buttonDown = looks.down;
        // At z -3.2 this thin box lies wholly in front of the panel's own collider at -3, so the
        // two don't overlap in depth.
        auto& c = b.sprite.add<BoxCollider>();
        const Vec2 s = at.size(r);
        c.size = {s.x, s.y, 0.1f};
    }
    back.setActive(false);
}

// Needs bonus.winningAmounts filled, since that decides how many chests there are. The room and
// all under "BonusInfo" go on kBonusLayer; the bonus word does not, as it belongs over the reels.
void buildPickBonus(Engine& e, VelmorSlots& slots, const MachineLayout& L, const SlotLayout& at, Vec2 view,
                    float /*texturePpu*/) {
    Assets& assets = e.assets();
    BonusInfo& bonus = slots.bonusInfo;
    const int layer = VelmorSlots::kBonusLayer;

    // Its own camera over the same view, drawn first; the slot camera draws over it and fades away.
    GameObject cam = e.create("BonusCamera");
    cam.setPosition({L.cameraPosition.x, L.cameraPosition.y, -10});
    auto& camera = cam.add<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = L.orthographicSize;
    camera.aspect = kReferenceWidth / kReferenceHeight;
    camera.depth = -1;
    camera.background = Color::rgb8(12, 4, 10);
    // The mask has one bit for each layer, so this camera draws kBonusLayer and nothing else.
    camera.cullingMask = 1u << layer;
    cam.add<AudioSource>();
    bonus.bonusCamera = cam;

    // The treasure room: faded in by "BonusStart", out by "BonusEnd".
    GameObject room =
        slotSprite(e, "BonusBackground", {}, {L.cameraPosition.x, L.cameraPosition.y, 8},
                   screenBackground(assets, Color::rgb8(110, 34, 12), Color::rgb8(26, 6, 4), view, at.ppu), -20);
    // The room stays active all the time, so zero alpha is what hides it until "BonusStart" runs.
    // Its music likewise starts at volume 0.
    room.get<SpriteRenderer>()->color.a = 0;
    auto& roomAnimation = room.add<Animation>();
    // An alpha key uses only the first of its three numbers.
    roomAnimation.clips.push_back(
        {"BonusStart", 0.5f, false, {{AnimProperty::Alpha, {{0, {0, 0, 0}}, {0.5f, {1, 0, 0}}}}}, ""});
    roomAnimation.clips.push_back(
        {"BonusEnd", 0.3f, false, {{AnimProperty::Alpha, {{0, {1, 0, 0}}, {0.3f, {0, 0, 0}}}}}, ""});
    auto& music = room.add<AudioSource>();
    music.group = AudioGroup::Music;
    music.volume = 0;
    bonus.bonusBackground = room;
    room.setLayer(layer);

    GameObject root = e.create("BonusInfo");
    bonus.bonusInfoParent = root;
    slotLabel(e, "BonusTitle", root, at.world({300, 190}, -1), "PICK A CHEST!", at.units(56), kGold).outline = 4;
    slotLabel(e, "PicksCaption", root, at.world({262, 262}, -1), "PICKS LEFT", at.units(30),
              Color::rgb8(255, 220, 170));
    // Stands just right of the "PICKS LEFT" caption, so whatever number it holds is read as the
    // picks that remain.
    bonus.bonusAmountText =
        slotLabel(e, "BonusAmount", root, at.world({412, 262}, -1), "0", at.units(40), Color::white()).object();

    slots.closedChest = chest(assets, false);
    slots.openChest = chest(assets, true);
    slots.pickedValuePlate = valuePlate(assets, true);
    slots.valuePlate = valuePlate(assets, false);
    const Vec2 chestSize = assets.spriteSize(slots.closedChest);
    // Makes a chest 128 reference pixels wide whatever its texture size; the height follows by the
    // same factor.
    const float scale = at.units(128) / chestSize.x;
    // There are eight places, so amounts past the eighth get no chest, and with none there are no
    // chests at all.
    const size_t items = std::min<size_t>(8, bonus.winningAmounts.size());
    // Rows of three, two and three, filled in order: five amounts take the top and middle rows.
    const Vec2 places[8] = {{150, 420}, {300, 420}, {450, 420}, {225, 575},
                            {375, 575}, {150, 730}, {300, 730}, {450, 730}};
    // Cleared first so that entry i belongs to "Item i" even if the list held something before.
    bonus.bonusItemInfo.clear();
    for (size_t i = 0; i < items; ++i) {
        GameObject item =
            slotSprite(e, "Item " + std::to_string(i), root, at.world(places[i], -3), slots.closedChest, 10);
        item.setTag("Item");
        item.setLocalScale({scale, scale, 1});
        // Picture and collider both start off, so a chest can be neither seen nor pressed until
        // each is enabled.
        item.get<SpriteRenderer>()->setEnabled(false);
        auto& c = item.add<BoxCollider>();
        // The size before scaling: the item's own scale applies to the box as it does to the
        // picture.
        c.size = {chestSize.x, chestSize.y, 0.2f};
        c.setEnabled(false);
        item.add<BonusObjectValue>();
        bonus.bonusItemInfo.push_back({item, 0});
    }
    // Has to follow the last child. One added later would keep its old layer, and the bonus camera
    // would not draw it.
    root.setLayerRecursively(layer);
    root.setActive(false);

    // The word that opens every bonus game, over the reels.
    auto& word = slotLabel(e, "BonusWord", {}, at.world({300, 330}, -3.5f), "BONUS GAME!", at.units(60), kGold, 70);
    word.outline = 5;
    word.color.a = 0;
    // Inside this function the name hides the pop() helper above.
    auto& pop = word.object().add<Animation>();
    // The word grows to 1.15 by 0.35 seconds and settles at 0.55. It is fully visible from 0.15 to
    // 2.6 seconds and gone at 3.1, when the clip's end message reaches the AnimExit added below.
    pop.clips.push_back(
        {"ShowBonusWord",
         3.1f,
         false,
         {{AnimProperty::Scale, {{0, {0.2f, 0.2f, 1}}, {0.35f, {1.15f, 1.15f, 1}}, {0.55f, {1, 1, 1}}}},
          {AnimProperty::Alpha, {{0, {0, 0, 0}}, {0.15f, {1, 0, 0}}, {2.6f, {1, 0, 0}}, {3.1f, {0, 0, 0}}}}},
         AnimExit::kEndMessage});
    // Faded out, the word goes away with its animation's end.
    word.object().add<AnimExit>();
    word.object().setActive(false);
    bonus.bonusText = word.object();
}

}  // namespace velmor
