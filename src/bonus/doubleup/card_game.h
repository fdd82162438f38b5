// CardGame: the double-up game of the scene "Blackjack". The slot's last
// win is the stake; the player guesses the colour (right: the stake
// doubles) or the suit (right: it quadruples) of the next card of a deck
// shuffled once per visit, may spend a joker for a sure doubling (at most
// five a visit), and goes back to the slot "ZuzaziDiz" by collecting or,
// after a wrong guess, with nothing. The amount travels back in the coin
// carrier BetScore, which the slot credits when its scene starts again.
//
// Clickable buttons on the table are GameButtons: each forwards its text
// message to OnButton, which after a loss turns every message into
// "collect". The operations themselves (RedButton ... Back) can also be
// called directly, and then do not look at the loss.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"
#include "profile/coin_carriers.h"

namespace velmor {

class AudioSource;
class Card;
class CardDeck;
class UserData;

enum class GameState : int32_t {
    Invalid = 0,  // no card dealt yet
    Started = 1,  // a game is running
    PlayerBusted = 2,
    Resolving = 3,
    DealerWins = 4,
    PlayerWins = 5,
    NobodyWins = 6,
};

const char* gameStateName(GameState s);

class CardGame : public Behavior, public Scriptable {
public:
    static constexpr float FlyTime = 0.5f;    // seconds a dealt card flies to its place
    static constexpr float DealTime = 0.35f;  // declared; no rule uses it
    static constexpr int kMostJokers = 5;     // jokers that take effect in one visit
    static constexpr float kLossReturn = 2;   // seconds from a wrong guess back to the slot
    static constexpr float kJokerNotice = 5;  // seconds the joker notice stays

    // ---- scene objects -------------------------------------------------------
    CardDeck* Deck = nullptr;      // cards are drawn from it and hang below its object
    GameObject JokerBr;            // UiText: the profile's joker count
    GameObject JokerButton;        // UiButton; no longer pressable after the fifth joker
    GameObject MessageJokerPanel;  // shown for five seconds when the joker button is disabled
    GameObject PlayerWins;         // child "MessagePlayerWins": the win line (TextMesh) and a sound
    GameObject DealerWins;         // child "MessageDealerWins": the losing sound
    GameObject NobodyWins;         // child "MessageTie"
    GameObject DefOkvir;           // child "DefOkvir": its sprite frames every dealt card
    GameObject deckPlane;          // child "Deck-Plane": where cards start from, and at what scale
    GameObject Camera;             // "Main Camera"
    GameObject WinCoinsText;       // UiText: the stake
    GameObject WinDealerText;      // UiText: the dealer has won
    AudioSource* winSound = nullptr;
    GameObject CardsLeftText;  // UiText: how many cards the deck still holds (optional)
    SpriteId cardShadow{};     // laid under every dealt card (optional)

    // ---- state ------------------------------------------------------------------
    UserData* userData = nullptr;
    int32_t fivejokerbr = 1;           // jokers used in this visit plus one
    std::vector<GameObject> m_dealer;  // cards dealt in this visit, in order: the judged row
    std::vector<GameObject> m_player;  // cards dealt by HitPlayer (no rule deals here)
    GameObject lastCard;               // every guess is judged against it
    std::string selectedColor;         // "red" or "black"
    std::string selectedSymbol;        // "Spade", "Heart", "Diamond" or "Club"
    GameState m_state = GameState::Invalid;
    bool lose = false;  // a wrong guess; the scene ends within two seconds
    BetScore betScore;
    float coins = 0;            // the stake, shown without decimals
    std::string winsText;       // the win line's prefix, read from its text at the start
    bool winSoundMuted = true;  // the start shows the win line without a sound

    // ---- operations -------------------------------------------------------------
    // The message dispatcher of the table's buttons ("collect", "red", "black",
    // "joker", "pik", "herc", "karon", "tref"; "lose" and anything else do nothing).
    void OnButton(const std::string& msg);
    void RedButton();
    void BlackButton();
    void PikButton();
    void HercButton();
    void KaroButton();
    void TrefButton();
    void CheckColor();
    void CheckSymbol();
    void Joker();
    // Writes the stake into the carrier and goes back to the slot.
    void Back();
    // Draws the next card: the first of a visit refills and shuffles the deck.
    void OnHitMe();
    // "Dealer", "Player", "Nobody" or anything else (hides the three notices).
    void ShowMessage(const std::string& msg);
    void UpdateText();
    void Clear();
    void HitDealer();
    void HitPlayer();

    static std::string GetCardColor(const Card& card);
    static std::string GetCardSymbol(const Card& card);
    Vec3 GetDeckPosition() const;
    Vec3 GetDeckScale() const;
    // Blackjack hand values (no rule of the double-up game depends on them).
    static int Value(const Card* card);
    static int GetScore(const std::vector<Card*>& cards);
    int GetDealerScore() const;
    int GetPlayerScore() const;

    Card* card(GameObject o) const;
    size_t cardsLeft() const;

    // ---- entry points -----------------------------------------------------------
    void onStart() override;
    void onFrame() override;
    void inspect(nlohmann::json& out) const override;
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    void won(float factor);
    void lost();
    Routine OnStop();
    Routine Wait();
    void showJokers();
    void followRow();
    void showPile();
    std::vector<Card*> cards(const std::vector<GameObject>& row) const;
};

// A clickable object on the table: a press sends its message to the
// CardGame on its parent object. Its sprite shows `down` while held.
class GameButton : public Behavior {
public:
    std::string Message;
    SpriteId up{}, down{};

    void onPointerDown() override;
    void onPointerUp() override;
};

}  // namespace velmor
