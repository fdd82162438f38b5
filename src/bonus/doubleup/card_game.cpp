/*
 * Plays double-or-nothing with the stake that waits in BetScore::coins. A press becomes a message,
 * OnButton picks the handler, and the handler notes the guess, deals a card and judges that card;
 * won multiplies the stake and lost sets it to zero. Back writes the stake to BetScore::coins and
 * loads the slot, which is how the result leaves the scene. lastCard links dealing to judging,
 * m_state tells whether the deck has been shuffled for this visit, and lose turns any later
 * message into a collect.
 */
#include "bonus/doubleup/card_game.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "bonus/cards/card.h"
#include "bonus/cards/card_deck.h"
#include "bonus/cards/card_stock.h"
#include "bonus/doubleup/guess_rules.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/user_data.h"

namespace velmor {

namespace {

// A card with no definition is judged as one of no suit (black).
const CardDef& definitionOf(const Card& c) {
    // Static, so the reference handed out stays valid after the call.
    static const CardDef none;
    return c.Definition ? *c.Definition : none;
}

constexpr const char* kSlotScene = "ZuzaziDiz";
constexpr float kCameraAspect = 0.5859375f;  // 75 / 128: the portrait screen

void show(GameObject o, bool shown) {
    if (o) o.setActive(shown);
}

void play(GameObject o) {
    if (auto* a = o ? o.get<AudioSource>() : nullptr) a->play();
}

// The object may carry a screen text or a table text; whichever is there is written, so callers
// need not know which kind they hold.
void setText(GameObject o, const std::string& text) {
    if (!o) return;
    if (auto* t = o.get<UiText>()) t->text = text;
    if (auto* t = o.get<TextMesh>()) t->text = text;
}

std::string textOf(GameObject o) {
    if (auto* t = o ? o.get<TextMesh>() : nullptr) return t->text;
    if (auto* t = o ? o.get<UiText>() : nullptr) return t->text;
    return {};
}

}  // namespace

const char* gameStateName(GameState s) {
    switch (s) {
        case GameState::Invalid:
            return "Invalid";
        case GameState::Started:
            return "Started";
        case GameState::PlayerBusted:
            return "PlayerBusted";
        case GameState::Resolving:
            return "Resolving";
        case GameState::DealerWins:
            return "DealerWins";
        case GameState::PlayerWins:
            return "PlayerWins";
        case GameState::NobodyWins:
            return "NobodyWins";
    }
    return "?";
}

// ---- the visit -----------------------------------------------------------------------------

void CardGame::onStart() {
    // Without a player object userData stays null, and the joker code then counts zero jokers.
    if (GameObject player = engine().findWithTag("Player")) userData = player.get<UserData>();
    // The title bar shows the balance without the stake that just left it.
    if (userData) userData->UpdateUserInfo();
    // Any state but Started makes the first guess clear the table and shuffle.
    m_state = GameState::Invalid;
    if (Deck) Deck->Initialize();

    GameObject self = object();
    PlayerWins = self.findChild("MessagePlayerWins");
    DealerWins = self.findChild("MessageDealerWins");
    NobodyWins = self.findChild("MessageTie");
    DefOkvir = self.findChild("DefOkvir");
    deckPlane = self.findChild("Deck-Plane");
    show(PlayerWins, false);
    show(DealerWins, false);
    // Set before ShowMessage("Player") below, which would otherwise play the win sound on entering
    // the table. won() lifts it.
    winSoundMuted = true;
    show(WinDealerText, false);
    show(NobodyWins, false);

    coins = BetScore::coins;
    // The prefix has to be read before UpdateText, which overwrites the same label with prefix and
    // amount.
    winsText = textOf(PlayerWins);
    ShowMessage("Player");
    UpdateText();

    // The member has the same name as the component type, so the type is written with its
    // namespace inside this class.
    Camera = engine().find("Main Camera");
    if (auto* cam = Camera ? Camera.get<velmor::Camera>() : nullptr) cam->aspect = kCameraAspect;

    // The number of the next joker, counted from 1. It passes kMostJokers once the last one
    // allowed has been spent.
    fivejokerbr = 1;
    showJokers();
    log::info("double-up: the stake is ", coins);
}

void CardGame::onFrame() {
    // A back key collects, as it leaves any other screen.
    if (engine().input().keyDown(Key::Escape)) OnButton("collect");
    // Row and pile are worked out afresh from the current state every frame, so dealing does not
    // have to notify them.
    followRow();
    showPile();
    // A card turned over in flight would show its shadow on its own back, and its fine edge
    // only costs drawing while it turns: both come when it lands.
    for (GameObject o : m_dealer) {
        const Card* c = card(o);
        if (!c) continue;
        if (GameObject shade = o.findChild("Shadow")) shade.setActive(!c->m_flying);
        if (GameObject frame = o.findChild("Okvir"))
            if (auto* r = frame.get<SpriteRenderer>()) r->setEnabled(!c->m_flying);
    }
}

// The deck's pile shows one card back for every quarter of the deck left.
void CardGame::showPile() {
    // Before the first guess the deck is still whole: the shuffle at that guess refills it.
    size_t whole = 0;
    // Adds up the deck's configured counts; a negative count adds nothing.
    if (Deck)
        for (const DeckItem& item : Deck->m_itemList) whole += static_cast<size_t>(std::max(0, item.Count));
    const size_t left = m_state == GameState::Started ? cardsLeft() : whole;
    setText(CardsLeftText, std::to_string(left) + (left == 1 ? " CARD IN THE DECK" : " CARDS IN THE DECK"));
    if (!deckPlane) return;
    // Rounds up to whole quarters of 13: 52 and 40 cards give 4 layers, 39 give 3, a single card
    // gives 1 and an empty deck none.
    const size_t layers = (left + 12) / 13;
    size_t k = 0;
    for (GameObject layer : deckPlane.children()) {
        // The shadow is not counted as a layer: k moves on just for the pile's own cards, in the
        // order they were created.
        if (layer.name() == "PileShadow")
            show(layer, layers > 0);
        else if (layer.name().rfind("Pile ", 0) == 0)
            show(layer, k++ < layers);
    }
}

// The row grows to the right; once it passes the screen's edge the table slides so the newest card stays in view.
void CardGame::followRow() {
    // Before the first card there is nothing to follow, and the camera stays where it is.
    if (!Camera || !lastCard) return;
    auto* cam = Camera.get<velmor::Camera>();
    auto* newest = card(lastCard);
    if (!cam || !newest) return;
    // Half the card's width as drawn: 2.5 * 0.68 / 2 = 0.85 on the scene's table.
    const float halfWidth = newest->Stock() ? newest->Stock()->Size.x * GetDeckScale().x / 2 : 0;
    const float distance = std::fabs(Camera.position().z);
    const float viewHalf = cam->orthographic ? cam->orthographicSize * kCameraAspect
                                             : std::tan(cam->fieldOfView * kDegToRad / 2) * distance * kCameraAspect;
    // Uses the landing place, so the slide starts while the card is still in the air. With the
    // scene's numbers the view is 3 units to each side and want is x - 2.05: the twelfth card, at
    // 1.74, needs no slide, and the thirteenth, at 2.08, asks for 0.03. The lower limit keeps the
    // camera from going left of its start.
    const float want = std::max(0.0f, newest->m_flyTarget.x + halfWidth + 0.1f - viewHalf);
    Vec3 p = Camera.position();
    // At most 6 units a second, whatever the frame rate, and without overshooting.
    p.x = moveTowards(p.x, want, 6 * engine().deltaTime());
    Camera.setPosition(p);
}

// ---- messages ------------------------------------------------------------------------------

void CardGame::OnButton(const std::string& message) {
    log::info("OnButton = ", message);
    // After a loss any press collects, so the player can leave before the timed return. The choice
    // yields a temporary string, which the const reference keeps alive to the end of the function.
    const std::string& msg = lose ? std::string("collect") : message;
    // Built once and shared by every table; "lose" is a message that does nothing.
    using Action = void (CardGame::*)();
    static const std::map<std::string, Action, std::less<>> kActions = {
        {"collect", &CardGame::Back},    {"lose", nullptr},
        {"red", &CardGame::RedButton},   {"black", &CardGame::BlackButton},
        {"joker", &CardGame::Joker},     {"pik", &CardGame::PikButton},
        {"herc", &CardGame::HercButton}, {"karon", &CardGame::KaroButton},
        {"tref", &CardGame::TrefButton},
    };
    auto it = kActions.find(msg);
    // Unknown messages fall through. The null test must come before the call, because "lose" is in
    // the table without a handler.
    if (it != kActions.end() && it->second) (this->*(it->second))();
}

void CardGame::RedButton() {
    // The guess is stored before the card is dealt; CheckColor reads it from the member
    // afterwards.
    selectedColor = "red";
    CheckColor();
}
void CardGame::BlackButton() {
    selectedColor = "black";
    CheckColor();
}
void CardGame::PikButton() {
    // The four suit handlers differ just in this name, which suitRight compares against the dealt
    // card's definition.
    selectedSymbol = "Spade";
    CheckSymbol();
}
void CardGame::HercButton() {
    selectedSymbol = "Heart";
    CheckSymbol();
}
void CardGame::KaroButton() {
    selectedSymbol = "Diamond";
    CheckSymbol();
}
void CardGame::TrefButton() {
    selectedSymbol = "Club";
    CheckSymbol();
}

// ---- guesses -------------------------------------------------------------------------------

void CardGame::CheckColor() {
    // Dealing comes first because it sets lastCard, the card that is judged below.
    OnHitMe();
    Card* last = card(lastCard);
    if (!last) return;  // a deck without cards: nothing to judge
    if (colourRight(selectedColor, definitionOf(*last)))
        won(kColourWin);
    else
        lost();
}

void CardGame::CheckSymbol() {
    // The same order as for a colour: deal, then judge lastCard, here by suit and with the suit's
    // own factor.
    OnHitMe();
    Card* last = card(lastCard);
    if (!last) return;
    if (suitRight(selectedSymbol, definitionOf(*last)))
        won(kSuitWin);
    else
        lost();
}

void CardGame::won(float factor) {
    // Makes the win line active before its sound and its clip are started below.
    ShowMessage("Player");
    winSoundMuted = false;
    if (winSound) winSound->play();
    play(PlayerWins);
    // Wins build on each other: with a factor of 2, a stake of 10 becomes 20 and then 40. The
    // labels are refreshed after this, so they show the new stake.
    coins *= factor;
    UpdateText();
    if (auto* a = PlayerWins ? PlayerWins.get<Animation>() : nullptr) a->play("Win");
}

void CardGame::lost() {
    ShowMessage("Dealer");
    // From here on OnButton treats every message as a collect.
    lose = true;
    if (auto* own = object().get<AudioSource>()) own->stop();
    // Zeroed before any way back to the slot can run, since Back hands over whatever coins holds.
    coins = 0;
    UpdateText();
    // The sound comes from DealerWins, while the notice itself was raised by ShowMessage.
    play(DealerWins);
    startRoutine(OnStop());
}

// Leaves the loss on the screen for kLossReturn seconds before going back by itself.
Routine CardGame::OnStop() {
    co_await waitSeconds(kLossReturn);
    Back();
}

void CardGame::Joker() {
    // The fifth joker disables the button; nothing that reaches here afterwards spends another.
    if (fivejokerbr > kMostJokers) {
        showJokers();
        return;
    }
    int jokers = userData ? userData->jokerBr : 0;
    // Taken off first, so a negative result means there was none to spend. From 3 it goes to 2,
    // deals and wins; from 0 it goes to -1, is put back to 0, and no card is dealt.
    jokers -= 1;
    if (fivejokerbr == kMostJokers) {
        if (auto* b = JokerButton ? JokerButton.get<UiButton>() : nullptr) b->interactable = false;
        show(MessageJokerPanel, true);
        startRoutine(Wait());
    }
    if (jokers < 0) {
        jokers = 0;
    } else {
        // The visit's count moves just when a joker is really spent.
        fivejokerbr += 1;
        OnHitMe();  // a card is dealt; its colour is not looked at
        won(kJokerWin);
    }
    // The remainder is stored in the player's data before the badge is redrawn from it.
    if (userData) userData->jokerBr = jokers;
    showJokers();
}

// Runs beside the game: the table can still be played while the notice is up.
Routine CardGame::Wait() {
    co_await waitSeconds(kJokerNotice);
    show(MessageJokerPanel, false);
}

void CardGame::showJokers() {
    setText(JokerBr, std::to_string(userData ? userData->jokerBr : 0));
}

void CardGame::Back() {
    // Handed over before the scene change, because this static value is what outlives the table.
    BetScore::coins = coins;
    log::info("double-up: back to the slot with ", coins);
    engine().loadScene(kSlotScene);
}

// ---- dealing -------------------------------------------------------------------------------

void CardGame::OnHitMe() {
    // Later guesses deal from the same shuffled deck, so cards already in the row do not come back
    // during the visit.
    if (m_state == GameState::Started) {
        HitDealer();
        return;
    }
    // The first guess of a visit: the notices and the old cards go, the deck is shuffled, and then
    // the first card is dealt.
    ShowMessage("");
    Clear();
    if (Deck) Deck->Shuffle();
    HitDealer();
    m_state = GameState::Started;
}

// The lists are emptied along with the objects, so the per-frame loop does not meet handles of
// destroyed cards.
void CardGame::Clear() {
    for (GameObject o : m_dealer)
        if (o) engine().destroy(o);
    for (GameObject o : m_player)
        if (o) engine().destroy(o);
    m_dealer.clear();
    m_player.clear();
    if (Deck) Deck->Reset();
}

void CardGame::HitDealer() {
    // The card is taken before an object is made for it, so an empty deck leaves nothing behind on
    // the table.
    CardRef next = Deck ? Deck->Pop() : nullptr;
    if (!next) return;  // the deck is used up: the last card dealt stays the one judged
    GameObject o = engine().create("Card", Deck->object());
    Card& c = o.add<Card>();
    c.Definition = std::move(next);
    c.TryBuild();
    // Counted before the new card joins the row, so the first card has index 0.
    const float n = static_cast<float>(m_dealer.size());
    const Vec3 from = GetDeckPosition(), scale = GetDeckScale();
    o.setPosition(from);
    // The card hangs under the deck object and not under the deck plane, so the plane's scale has
    // to be copied.
    o.setLocalScale(scale);
    m_dealer.push_back(o);
    // Cards overlap: at a scale of 0.68 the step is 0.34 against a width of 1.7. The fourth card,
    // n = 3, lands at x = -0.98 and z = -0.03; the falling z puts later cards in front.
    c.SetFlyTarget(from, {scale.x * n * 0.5f - 2.0f, 2.5f, n * -0.01f}, FlyTime);
    lastCard = o;
    GameObject frame = engine().create("Okvir", o);
    // Half the 0.01 step between cards: in front of its own card, but still behind the next one.
    frame.setLocalPosition({0, 0, -0.005f});
    frame.setLocalScale({1, 1, 1});
    auto& look = frame.add<SpriteRenderer>();
    // Without the template the frame simply has no sprite.
    if (auto* def = DefOkvir ? DefOkvir.get<SpriteRenderer>() : nullptr) {
        look.sprite = def->sprite;
        look.sortingOrder = def->sortingOrder;
    }
    look.setEnabled(false);  // shown when the card lands
    if (cardShadow) {
        GameObject shade = engine().create("Shadow", o);
        shade.setLocalPosition({0, 0, 0.005f});
        shade.add<SpriteRenderer>().sprite = cardShadow;
        shade.setActive(false);
    }
    if (auto* own = object().get<AudioSource>()) own->play();  // the card leaves the deck
}

void CardGame::HitPlayer() {
    CardRef next = Deck ? Deck->Pop() : nullptr;
    if (!next) return;
    GameObject o = engine().create("Card", Deck->object());
    Card& c = o.add<Card>();
    c.Definition = std::move(next);
    c.TryBuild();
    const float n = static_cast<float>(m_player.size());
    const Vec3 from = GetDeckPosition();
    o.setPosition(from);
    m_player.push_back(o);
    c.SetFlyTarget(from, {1.5f * n - 3.0f, -0.15f * n - 3.0f, -0.1f * n}, FlyTime);
}

// ---- what the player sees ------------------------------------------------------------------

void CardGame::ShowMessage(const std::string& msg) {
    if (msg == "Dealer") {
        show(PlayerWins, false);
        show(NobodyWins, false);
        // A loss uses the notice on the canvas and hides the stake, which is about to become zero.
        show(WinDealerText, true);
        show(WinCoinsText, false);
    } else if (msg == "Player") {
        // The win line is shown with the other notices hidden: its amount is the stake as it stands.
        show(PlayerWins, true);
        show(DealerWins, false);
        show(NobodyWins, false);
        if (winSound && !winSoundMuted) winSound->play();
    } else if (msg == "Nobody") {
        show(PlayerWins, false);
        show(DealerWins, false);
        show(NobodyWins, true);
    } else {
        // Any other text, the empty one included, clears the three table messages.
        show(PlayerWins, false);
        show(DealerWins, false);
        show(NobodyWins, false);
    }
}

void CardGame::UpdateText() {
    // Both labels come from the same number, so this has to follow every change of coins.
    setText(PlayerWins, winsText + wholeNumberText(coins));
    setText(WinCoinsText, wholeNumberText(coins));
}

// ---- cards ---------------------------------------------------------------------------------

Card* CardGame::card(GameObject o) const {
    // Null for an empty handle as well as for an object without a card; callers test just the
    // result.
    return o ? o.get<Card>() : nullptr;
}

size_t CardGame::cardsLeft() const {
    return Deck ? Deck->m_cards.size() : 0;
}

std::string CardGame::GetCardColor(const Card& c) {
    return cardColour(c.Definition ? std::string_view(c.Definition->Symbol) : std::string_view());
}

std::string CardGame::GetCardSymbol(const Card& c) {
    return c.Definition ? c.Definition->Symbol : std::string();
}

Vec3 CardGame::GetDeckPosition() const {
    return deckPlane ? deckPlane.position() : Vec3{};
}

Vec3 CardGame::GetDeckScale() const {
    // Full size when the scene has no deck plane.
    return deckPlane ? deckPlane.localScale() : Vec3{1, 1, 1};
}

int CardGame::Value(const Card* c) {
    if (!c || !c->Definition) return 0;
    const int pattern = c->Definition->Pattern;
    // Pattern 0 counts 10 and pattern 1 counts 11; GetScore may lower the latter to 1.
    if (pattern == 0) return 10;
    if (pattern == 1) return 11;
    return pattern;
}

int CardGame::GetScore(const std::vector<Card*>& hand) {
    int sum = 0;
    bool softAce = false;
    for (const Card* c : hand) {
        const int v = Value(c);
        if (v == 11) {
            // An ace counts 11 while that fits and 1 otherwise; two aces make 12.
            if (sum + 11 <= 21) {
                sum += 11;
                softAce = true;
            } else {
                sum += 1;
            }
        } else {
            sum += v;
            // A total that runs over takes back 10 from an ace counted as 11. Ace, 5 and 10 go 11,
            // 16, 26 and end at 16. The flag is cleared so the same ace is not lowered twice.
            if (sum > 21 && softAce) {
                sum -= 10;
                softAce = false;
            }
        }
    }
    return sum;
}

std::vector<Card*> CardGame::cards(const std::vector<GameObject>& row) const {
    std::vector<Card*> out;
    // Objects without a card go in as null, which Value counts as 0.
    for (GameObject o : row) out.push_back(card(o));
    return out;
}

int CardGame::GetDealerScore() const {
    return GetScore(cards(m_dealer));
}

int CardGame::GetPlayerScore() const {
    return GetScore(cards(m_player));
}

// ---- scripts -------------------------------------------------------------------------------

void CardGame::declareOperations(Operations& ops) {
    ops.add("RedButton", [this] { RedButton(); });
    ops.add("BlackButton", [this] { BlackButton(); });
    ops.add("PikButton", [this] { PikButton(); });
    ops.add("HercButton", [this] { HercButton(); });
    ops.add("KaroButton", [this] { KaroButton(); });
    ops.add("TrefButton", [this] { TrefButton(); });
    ops.add("Joker", [this] { Joker(); });
    ops.add("Back", [this] { Back(); });
    // The scene's joker button calls this operation by name and passes its message as the
    // argument.
    ops.add("OnButton", [this](std::string msg) { OnButton(msg); });
    ops.add("ShowMessage", [this](std::string msg) { ShowMessage(msg); });
    // Registered as routines, because they wait before they act.
    ops.addRoutine("OnStop", [this] { return OnStop(); });
    ops.addRoutine("Wait", [this] { return Wait(); });
}

void CardGame::inspect(nlohmann::json& out) const {
    nlohmann::json& d = out["doubleUp"];
    d["stake"] = coins;
    d["lose"] = lose;
    d["m_state"] = gameStateName(m_state);
    const Card* last = card(lastCard);
    // Reported as null until a card with a definition has been dealt.
    d["lastCard"] = last && last->Definition
                        ? nlohmann::json{{"Text", last->Definition->Text}, {"Symbol", last->Definition->Symbol}}
                        : nlohmann::json(nullptr);
    nlohmann::json& row = d["dealt"] = nlohmann::json::array();
    for (GameObject o : m_dealer)
        if (const Card* c = card(o); c && c->Definition)
            row.push_back(c->Definition->Text + " " + c->Definition->Symbol);
    d["jokerBr"] = userData ? userData->jokerBr : 0;
    d["fivejokerbr"] = fivejokerbr;
    d["cardsLeft"] = cardsLeft();
    d["selectedColor"] = selectedColor;
    d["selectedSymbol"] = selectedSymbol;
}

std::optional<Vec2> CardGame::controlScreenPoint(std::string_view control) const {
    // The table's buttons by their message, through the camera; the joker button on the screen.
    const auto* cam = Camera ? Camera.get<velmor::Camera>() : nullptr;
    for (GameObject child : object().children()) {
        const auto* b = child.get<GameButton>();
        // Looks at the table's direct children, where the scene puts its buttons, and passes over
        // hidden ones.
        if (!b || b->Message != control || !child.activeInHierarchy() || !cam) continue;
        const Vec3 p = cam->worldToScreenPoint(child.position());
        return Vec2{p.x, p.y};
    }
    if (control != "joker" || !JokerButton || !JokerButton.activeInHierarchy()) return std::nullopt;
    const Engine& e = engine();
    // A screen button has no world position, so the layout is worked out for the current screen
    // size and searched for it.
    for (const UiItem& item : layoutUi(world(), e.screenWidth(), e.screenHeight())) {
        if (!(item.object == JokerButton)) continue;
        const Vec2 c = item.screenRect.center();
        // Layout counts y from the top, while the returned point counts from the bottom: on a
        // screen 1024 high, 925 becomes 99.
        return Vec2{c.x, static_cast<float>(e.screenHeight()) - c.y};
    }
    return std::nullopt;
}

// ---- the table's buttons -------------------------------------------------------------------

void GameButton::onPointerDown() {
    // The sprite changes before the message goes out, as the message may already load another
    // scene.
    if (auto* r = object().get<SpriteRenderer>(); r && down) r->sprite = down;
    GameObject parent = object().parent();
    // The guess is made on the press, not on the release. A button whose parent has no CardGame
    // just changes its look.
    if (auto* game = parent ? parent.get<CardGame>() : nullptr) game->OnButton(Message);
}

void GameButton::onPointerUp() {
    // Restores the resting look; a button without one keeps the sprite it has.
    if (auto* r = object().get<SpriteRenderer>(); r && up) r->sprite = up;
}

}  // namespace velmor
