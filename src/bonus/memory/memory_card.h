// MemoryCard: one card on the board. Its object carries the collider the
// pointer's ray hits and the card's sound; below it lie the 3D model (back
// and face materials, the two turn animations), its shadow on the table and
// the glow that lights a winner.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/assets.h"
#include "platform/behavior.h"
#include "platform/math.h"

namespace velmor {
class MeshRenderer;
}

namespace velmor::Memory {

class Logic;

inline constexpr const char* kFlipShow = "Flip_show";
inline constexpr const char* kFlipHide = "Flip_hide";
inline constexpr const char* kMainCameraName = "Main Camera";
// The portrait screen the board is laid out for (600:1024).
inline constexpr float kBoardAspect = 0.5859375f;

class MemoryCard : public Behavior {
public:
    int32_t cardnumber = 0;
    Logic* logic = nullptr;
    bool selected = false;  // turned face up by the player
    bool winner = false;    // one of the three cards of the triple
    int32_t cardValue = 0;
    GameObject Cameraa;

    // Turns the card face up and hands it to the rules; a face-up card stays as it is.
    void Show();
    void SetMemorycard(SpriteId texture, int32_t number, int32_t value);
    void Hide();
    void RemoveCard();
    Routine Remove();

    // Plays a turn animation on the model and its shadow.
    void playFlip(std::string_view clip);
    // Whether the card shows its face: turned by the player, or by the reveal.
    bool faceUp() const { return selected || revealed; }
    bool revealed = false;

    Color faceColor() const;
    void setFaceColor(Color c);
    SpriteId faceTexture() const;
    // The winner's glow under the card.
    void light(bool on);
    bool lit() const;

    void onStart() override;

protected:
    void declareOperations(Operations& ops) override;

private:
    MeshRenderer* model() const;
    Logic* rules();
};

}  // namespace velmor::Memory
