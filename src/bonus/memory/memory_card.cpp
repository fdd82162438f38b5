/*
 * Turns one card of the memory game and reports it to the rules. A press arrives at Show, which
 * marks the card face up, plays the turn and its sound, then passes the card to Logic::CheckCards.
 * Hide turns it back for another go, while RemoveCard turns it back and destroys its object after
 * a short wait.
 */
#include "bonus/memory/memory_card.h"

#include "bonus/memory/card_mesh.h"
#include "bonus/memory/logic.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/mesh.h"

namespace velmor::Memory {

namespace {
constexpr float kRemoveDelay = 0.5f;
}  // namespace

void MemoryCard::onStart() {
    rules();
    Cameraa = engine().find(kMainCameraName);
    if (Cameraa)
        if (auto* cam = Cameraa.get<Camera>()) cam->aspect = kBoardAspect;
}

// Stays null while the camera or its Logic cannot be found, so the next call looks again; once
// found, the pointer is kept.
Logic* MemoryCard::rules() {
    // A card can be pressed in the frame it was dealt, before its own start.
    if (!logic)
        if (GameObject cam = engine().find(kMainCameraName)) logic = cam.get<Logic>();
    return logic;
}

void MemoryCard::Show() {
    if (selected) return;
    Logic* l = rules();
    if (l && l->ended()) return;  // input is off once the game has ended, whatever pressed the card
    // Set before CheckCards runs, so the rules receive a card already marked and a second press
    // stops at the first check.
    selected = true;
    playFlip(kFlipShow);
    if (auto* sound = object().get<AudioSource>()) sound->play();
    if (l) l->CheckCards(*this);
}

void MemoryCard::SetMemorycard(SpriteId texture, int32_t number, int32_t value) {
    if (MeshRenderer* r = model(); r && r->materials.size() > kFaceMaterial)
        r->materials[kFaceMaterial].texture = texture;
    cardnumber = number;
    cardValue = value;
}

void MemoryCard::Hide() {
    playFlip(kFlipHide);
    selected = false;
}

void MemoryCard::RemoveCard() {
    playFlip(kFlipHide);
    // The name has to match the one given to addRoutine below. The object lives on for
    // kRemoveDelay, half a second in which the turn can play.
    startRoutine("Remove");
}

Routine MemoryCard::Remove() {
    co_await waitSeconds(kRemoveDelay);
    engine().destroy(object());
}

void MemoryCard::playFlip(std::string_view clip) {
    for (Animation* a : object().getAllInChildren<Animation>(true))
        if (a->hasClip(clip)) a->play(clip);
}

MeshRenderer* MemoryCard::model() const {
    return object().getInChildren<MeshRenderer>(true);
}

Color MemoryCard::faceColor() const {
    MeshRenderer* r = model();
    // White stands in when the model or its face material is absent, so callers need no check.
    return r && r->materials.size() > kFaceMaterial ? r->materials[kFaceMaterial].color : Color::white();
}

void MemoryCard::setFaceColor(Color c) {
    if (MeshRenderer* r = model(); r && r->materials.size() > kFaceMaterial) r->materials[kFaceMaterial].color = c;
}

SpriteId MemoryCard::faceTexture() const {
    MeshRenderer* r = model();
    return r && r->materials.size() > kFaceMaterial ? r->materials[kFaceMaterial].texture : SpriteId{};
}

void MemoryCard::light(bool on) {
    if (GameObject glow = object().findChild("Glow")) glow.setActive(on);
}

bool MemoryCard::lit() const {
    GameObject glow = object().findChild("Glow");
    return glow && glow.activeSelf();
}

void MemoryCard::declareOperations(Operations& ops) {
    ops.add("Show", [this] { Show(); });
    ops.add("Hide", [this] { Hide(); });
    ops.add("RemoveCard", [this] { RemoveCard(); });
    ops.addRoutine("Remove", [this] { return Remove(); });
}

}  // namespace velmor::Memory
