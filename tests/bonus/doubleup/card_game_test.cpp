// The double-up game's rules at the table: colour and suit pays, the loss
// and its return, jokers, collecting, the deck of a visit, the message
// table, and what scripts see.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "doubleup_fixture.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"

namespace velmor::testing {
namespace {

using CardGameTest = DoubleUpTest;

// Plays the double-up table through its on-screen controls and checks the stake, the texts, the
// dealt cards and the scene after each step. The fixture enters with a stake in BetScore::coins,
// and leaving the table puts the stake back in that same carrier. The visit's first guess settles
// the shuffle, so tests either predict that card or first make a right guess and then lay chosen
// cards on top with onTop. Time runs on a virtual clock in steps of 0.05 seconds, which the checks
// on delays allow for.
TEST_F(CardGameTest, TheTableOpensWithTheStakeAndNoCard) {
    EXPECT_FLOAT_EQ(game->coins, 500);
    EXPECT_EQ(text(game->PlayerWins), "YOU WIN 500");
    EXPECT_EQ(game->winsText, "YOU WIN ");
    EXPECT_TRUE(game->PlayerWins.activeSelf());
    EXPECT_EQ(text(game->WinCoinsText), "500");
    EXPECT_TRUE(game->WinCoinsText.activeSelf());
    EXPECT_FALSE(game->WinDealerText.activeSelf());
    EXPECT_FALSE(game->DealerWins.activeSelf());
    EXPECT_FALSE(game->NobodyWins.activeSelf());
    EXPECT_FALSE(game->MessageJokerPanel.activeSelf());
    EXPECT_EQ(text(game->JokerBr), std::to_string(user->jokerBr));
    EXPECT_EQ(game->fivejokerbr, 1);
    // The state stays Invalid until the first card is played for, which later tests use as a sign
    // that nothing has happened.
    EXPECT_EQ(game->m_state, GameState::Invalid);
    EXPECT_FALSE(game->lose);
    EXPECT_TRUE(game->m_dealer.empty());
    EXPECT_EQ(game->userData, user);
    // 600 / 1024, the shape of the game's portrait screen.
    EXPECT_FLOAT_EQ(game->Camera.get<Camera>()->aspect, 0.5859375f);
    EXPECT_EQ(text(game->CardsLeftText), "52 CARDS IN THE DECK");
    frames(10);
    EXPECT_EQ(played("WinSound"), 0u) << "the win line is shown at the start without its sound";
}

TEST_F(CardGameTest, ARightColourDoublesAndARightSuitQuadruples) {
    // This has to come before the first onTop below: a card laid on the pile before the visit's
    // shuffle would not be sure to stay on top.
    guessFirstRight();
    EXPECT_FLOAT_EQ(game->coins, 1000);
    EXPECT_EQ(text(game->PlayerWins), "YOU WIN 1000");
    EXPECT_EQ(text(game->WinCoinsText), "1000");
    EXPECT_EQ(game->m_state, GameState::Started);
    EXPECT_GE(played("WinSound"), 1u);
    EXPECT_EQ(played("MessagePlayerWins"), 1u);
    const struct {
        const char* message;
        const char* suit;
    } suits[] = {{"pik", "Spade"}, {"herc", "Heart"}, {"karon", "Diamond"}, {"tref", "Club"}};
    float stake = 1000;
    // The stake grows fourfold per suit, 1000, 4000, 16000, 64000, 256000, so one wrong pay would
    // throw off all the later ones. The button messages differ from the suit names kept on the
    // cards, and this table pairs them.
    for (const auto& s : suits) {
        onTop("7", s.suit);
        press(s.message);
        stake *= 4;
        EXPECT_EQ(game->selectedSymbol, s.suit);
        EXPECT_FLOAT_EQ(game->coins, stake) << s.message;
        EXPECT_EQ(last().Symbol, s.suit);
    }
    EXPECT_EQ(text(game->WinCoinsText), "256000");
    EXPECT_EQ(game->m_dealer.size(), 5u);
    EXPECT_FALSE(game->lose);
}

TEST_F(CardGameTest, AmountsAreShownWithoutDecimals) {
    // Doubling gives 666.6, shown as 667. Rounding the stake before doubling would give 666
    // instead.
    enter(333.3f);
    guessFirstRight();
    EXPECT_FLOAT_EQ(game->coins, 666.6f) << "the stake itself is never rounded";
    EXPECT_EQ(text(game->WinCoinsText), "667");
    EXPECT_EQ(text(game->PlayerWins), "YOU WIN 667");
}

TEST_F(CardGameTest, AWrongGuessShowsTheDealerAndReturnsWithNothingTwoSecondsLater) {
    const struct {
        const char* what;
        bool colour;
    } cases[] = {{"colour", true}, {"suit", false}};
    for (const auto& c : cases) {
        // A new visit for each case, which also empties the list of played sounds, so the count of
        // one below belongs to this loss alone.
        enter(500);
        if (c.colour) {
            press(otherColour(*firstCardOfTheVisit()));
        } else {
            // A suit guess needs a known card. The right first guess gets the shuffle done, then
            // the two of clubs goes on top and hearts is called.
            guessFirstRight();
            onTop("2", "Club");
            press("herc");
        }
        EXPECT_TRUE(game->lose) << c.what;
        EXPECT_FLOAT_EQ(game->coins, 0);
        EXPECT_TRUE(game->WinDealerText.activeSelf());
        EXPECT_FALSE(game->WinCoinsText.activeSelf());
        EXPECT_FALSE(game->PlayerWins.activeSelf());
        EXPECT_EQ(text(game->PlayerWins), "YOU WIN 0");
        EXPECT_EQ(played("MessageDealerWins"), 1u);
        EXPECT_FALSE(game->object().get<AudioSource>()->isPlaying()) << "the table's own sound stops";
        const double lost = engine().time();
        // The return is boxed in from both sides: still at the table at 1.9 seconds, gone by 2.1.
        // The gap leaves room for the clock's step.
        runner().until([&] { return engine().time() - lost >= 1.9; }, 3);
        EXPECT_EQ(engine().activeScene(), kDoubleUpSceneName) << c.what;
        ASSERT_TRUE(runner().until([&] { return engine().activeScene() == "ZuzaziDiz"; }, 0.25)) << c.what;
        EXPECT_LE(engine().time() - lost, 2.1);
        EXPECT_FLOAT_EQ(BetScore::coins, 0);
    }
}

TEST_F(CardGameTest, AfterALossAnyPressCollectsAtOnceAndSpendsNothing) {
    for (const char* control : {"red", "joker", "karon"}) {
        enter(500);
        // Set again for each control, so that the joker press is seen to spend none after a loss.
        user->jokerBr = 3;
        press(otherColour(*firstCardOfTheVisit()));
        ASSERT_TRUE(game->lose);
        const double lost = engine().time();
        press(control);
        EXPECT_EQ(engine().activeScene(), "ZuzaziDiz") << control;
        // Well under the two seconds of the automatic return, so it must be the press that ended
        // the visit.
        EXPECT_LT(engine().time() - lost, 0.5);
        EXPECT_FLOAT_EQ(BetScore::coins, 0);
        EXPECT_EQ(user->jokerBr, 3) << control;
    }
}

TEST_F(CardGameTest, MessagesOutsideTheTableDoNothing) {
    LogCapture log;
    // Near misses of real messages: "karo" lacks the last letter of "karon", and "RED" and
    // "Collect" differ only in case, so matching has to be exact.
    for (const char* msg : {"lose", "karo", "", "RED", "Collect"}) {
        // Called directly, since no button on the table sends these messages.
        game->OnButton(msg);
        EXPECT_TRUE(log.contains(std::string("OnButton = ") + msg));
    }
    // Sixty frames are three seconds, longer than the delay after a loss, so a return set off by
    // mistake would show up here.
    frames(60);
    EXPECT_EQ(engine().activeScene(), kDoubleUpSceneName);
    EXPECT_TRUE(game->m_dealer.empty());
    EXPECT_FLOAT_EQ(game->coins, 500);
    EXPECT_EQ(game->m_state, GameState::Invalid);
}

TEST_F(CardGameTest, TheFifthJokerDisablesTheButtonShowsTheNoticeAndStillDoubles) {
    // More jokers than a visit allows, so that the limit of five is what stops the sixth and not
    // an empty stock.
    user->jokerBr = 7;
    auto* button = game->JokerButton.get<UiButton>();
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(button->interactable) << i;
        press("joker");
        // Each joker doubles the stake: 1000 after the first and 500 * 32 = 16000 after the fifth.
        EXPECT_FLOAT_EQ(game->coins, 500 * std::pow(2.0f, static_cast<float>(i))) << i;
        EXPECT_EQ(user->jokerBr, 7 - i);
        EXPECT_EQ(text(game->JokerBr), std::to_string(7 - i));
        EXPECT_EQ(game->m_dealer.size(), static_cast<size_t>(i)) << "a card is dealt, its colour not looked at";
        EXPECT_EQ(game->MessageJokerPanel.activeSelf(), i == 5);
    }
    EXPECT_FALSE(button->interactable);
    // The counter starts at 1 and not at 0, so it reads 6 once five jokers are spent.
    EXPECT_EQ(game->fivejokerbr, 6);
    // Nothing spends a sixth: not the disabled button, not a direct call.
    press("joker");
    // Calls the method behind the button, which must keep the limit itself and not rely on the
    // button being disabled.
    game->Joker();
    EXPECT_EQ(user->jokerBr, 2);
    EXPECT_FLOAT_EQ(game->coins, 16000);
    EXPECT_EQ(game->m_dealer.size(), 5u);
    runner().seconds(4.8);
    EXPECT_TRUE(game->MessageJokerPanel.activeSelf());
    runner().seconds(0.3);
    EXPECT_FALSE(game->MessageJokerPanel.activeSelf()) << "five seconds after the fifth joker";
}

TEST_F(CardGameTest, AJokerWithNoneLeftChangesNothing) {
    user->jokerBr = 0;
    press("joker");
    EXPECT_EQ(user->jokerBr, 0);
    EXPECT_EQ(text(game->JokerBr), "0");
    EXPECT_TRUE(game->m_dealer.empty());
    EXPECT_FLOAT_EQ(game->coins, 500);
    EXPECT_EQ(game->m_state, GameState::Invalid);
    // The refused press does not use up one of the visit's five either.
    EXPECT_EQ(game->fivejokerbr, 1);
}

TEST_F(CardGameTest, TheVisitDealsFromOneFreshlyShuffledDeck) {
    // The prediction must be made before the first press, while the deck has not yet been shuffled
    // for this visit.
    const std::vector<CardRef> next = cardsOfTheVisit(engine(), *game, 2);
    press(colourOf(*next[0]));
    // Text and suit joined together name one card of the 52.
    EXPECT_EQ(last().Text + last().Symbol, next[0]->Text + next[0]->Symbol);
    EXPECT_EQ(game->cardsLeft(), 51u);
    press(colourOf(*next[1]));
    EXPECT_EQ(last().Text + last().Symbol, next[1]->Text + next[1]->Symbol) << "the next card of the same deck";
    EXPECT_EQ(game->cardsLeft(), 50u);
    EXPECT_EQ(text(game->CardsLeftText), "50 CARDS IN THE DECK");
}

TEST_F(CardGameTest, OnceTheDeckIsUsedUpAGuessIsJudgedOnTheLastCard) {
    auto pile = [&] {
        int shown = 0;
        // The space in "Pile " matters: it keeps the child named PileShadow out of the count.
        for (GameObject layer : game->deckPlane.children())
            shown += layer.name().rfind("Pile ", 0) == 0 && layer.activeSelf();
        return shown;
    };
    // A back stands for 13 cards, so 52 show four, 13 show one and an empty deck shows none.
    EXPECT_EQ(pile(), 4) << "a card back for every quarter of the deck";
    guessFirstRight();
    while (game->cardsLeft() > 13) game->HitDealer();
    // The pile's layers are read only after a frame has passed, which lets the table bring them in
    // line with the deck.
    frames(1);
    EXPECT_EQ(pile(), 1);
    while (game->cardsLeft() > 0) game->HitDealer();
    frames(1);
    EXPECT_EQ(pile(), 0);
    EXPECT_FALSE(game->deckPlane.findChild("PileShadow").activeSelf());
    EXPECT_EQ(text(game->CardsLeftText), "0 CARDS IN THE DECK");
    ASSERT_EQ(game->m_dealer.size(), 52u);
    const GameObject fiftySecond = game->lastCard;
    const float stake = game->coins;
    // The card on view is judged again. Its own colour wins and doubles the stake without a new
    // deal, and the other colour then loses.
    press(colourOf(last()));
    EXPECT_EQ(game->m_dealer.size(), 52u) << "no card is dealt";
    EXPECT_EQ(game->lastCard, fiftySecond);
    EXPECT_FLOAT_EQ(game->coins, stake * 2);
    press(otherColour(last()));
    EXPECT_TRUE(game->lose);
}

TEST_F(CardGameTest, CollectingReturnsTheStakeAsItStands) {
    for (bool escape : {false, true}) {
        enter(500);
        // Escape must do the same as the collect button, so both go through the same checks.
        if (escape)
            runner().key(Key::Escape), frames(1);
        else
            press("collect");
        EXPECT_EQ(engine().activeScene(), "ZuzaziDiz") << escape;
        EXPECT_FLOAT_EQ(BetScore::coins, 500) << "collected before any guess: the stake unchanged";
    }
    enter(500);
    guessFirstRight();
    press("collect");
    EXPECT_FLOAT_EQ(BetScore::coins, 1000);
}

TEST_F(CardGameTest, DealtCardsFlyToARowThatGrowsToTheRight) {
    user->jokerBr = 3;
    for (int i = 0; i < 3; ++i) press("joker");
    // Long enough for the flights to end. The positions are then compared exactly, so a card has
    // to stop right on its place and not merely near it.
    runner().seconds(0.6);
    const Vec3 scale = game->GetDeckScale();
    ASSERT_EQ(game->m_dealer.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        GameObject card = game->m_dealer[n];
        const float k = static_cast<float>(n);
        // Cards step right by half the deck's scale and 0.01 towards the camera, so a newer one
        // covers the one before. With a scale of 0.68 the first three stand at x = -2, -1.66 and
        // -1.32.
        EXPECT_EQ(card.position(), (Vec3{scale.x * k * 0.5f - 2.0f, 2.5f, k * -0.01f})) << n;
        EXPECT_EQ(card.localScale(), scale);
        EXPECT_EQ(card.parent(), game->Deck->object()) << "the cards hang below the deck";
        GameObject frame = card.findChild("Okvir");
        ASSERT_TRUE(frame);
        // The frame lies just in front of its own card but behind the next one, which is 0.01
        // nearer. A larger offset would let it cut through the newer card.
        EXPECT_EQ(frame.localPosition(), (Vec3{0, 0, -0.005f}));
        EXPECT_EQ(frame.get<SpriteRenderer>()->sprite, game->DefOkvir.get<SpriteRenderer>()->sprite);
        EXPECT_NE(card.get<Card>()->m_mesh.MeshList.size(), 0u) << "built when dealt";
    }
    EXPECT_FALSE(game->m_dealer[0].get<Card>()->m_flying);
}

// Past the twelfth card the row would leave the screen: the view slides along
// it, the table's buttons and the deck with the view.
TEST_F(CardGameTest, ALongRowStaysInViewAndTheButtonsStayPut) {
    // Taken before the view moves, for comparison with the same button after the slide.
    const Vec2 red = *game->controlScreenPoint("red");
    guessFirstRight();
    runner().seconds(1);
    EXPECT_FLOAT_EQ(game->Camera.position().x, 0) << "a short row needs no sliding";
    // With the guessed card this makes a row of 18. HitDealer deals without judging a colour, so
    // no guess can end the visit on the way.
    for (int i = 0; i < 17; ++i) game->HitDealer();
    runner().seconds(3);
    auto* cam = game->Camera.get<Camera>();
    // Half the card's width in world units, 2.5 wide before scaling, so the checks below cover
    // both edges of the newest card and not just its middle.
    const float halfWidth = 2.5f * game->GetDeckScale().x / 2;
    const Vec3 newest = game->lastCard.position();
    EXPECT_LE(cam->worldToScreenPoint(newest + Vec3{halfWidth, 0, 0}).x, engine().screenWidth());
    EXPECT_GE(cam->worldToScreenPoint(newest - Vec3{halfWidth, 0, 0}).x, 0);
    EXPECT_GT(game->Camera.position().x, 0);
    const Vec2 again = *game->controlScreenPoint("red");
    EXPECT_NEAR(again.x, red.x, 0.5f);
    EXPECT_NEAR(again.y, red.y, 0.5f);
    press("red");  // still pressable where it was
    // One guessed, 17 dealt and one from this press: the nineteenth card proves that the click
    // still reached the button.
    EXPECT_EQ(game->m_dealer.size(), 19u);
}

TEST_F(CardGameTest, BlackjackValuesCountAcesSoft) {
    game->Clear();  // refills the deck in its fixed order
    for (int n = 0; n < 4; ++n) game->HitPlayer();
    ASSERT_EQ(game->m_player.size(), 4u);
    runner().seconds(0.6);
    for (size_t n = 0; n < 4; ++n) {
        const float k = static_cast<float>(n);
        // The player's hand is a falling fan: each card lies 1.5 further right, 0.15 lower and 0.1
        // nearer, so the second is at (-1.5, -3.15, -0.1).
        EXPECT_EQ(game->m_player[n].position(), (Vec3{1.5f * k - 3.0f, -0.15f * k - 3.0f, -0.1f * k}));
    }
    // Builds loose cards from records of the game's own deck, so a hand can be scored without
    // dealing it.
    auto hand = [&](std::initializer_list<std::pair<const char*, const char*>> cards) {
        std::vector<Card*> out;
        for (auto [t, s] : cards) {
            auto& c = engine().create("Hand").add<Card>();
            c.Definition = record(t, s);
            out.push_back(&c);
        }
        return CardGame::GetScore(out);
    };
    EXPECT_EQ(hand({}), 0);
    EXPECT_EQ(hand({{"A", "Heart"}, {"K", "Club"}}), 21);
    // One ace counts 11 and the other 1. Both at 11 would make 22, over the limit.
    EXPECT_EQ(hand({{"A", "Heart"}, {"A", "Club"}}), 12);
    // 11 + 9 + 5 = 25 is too much, so the ace falls to 1 and the hand is worth 15.
    EXPECT_EQ(hand({{"A", "Heart"}, {"9", "Club"}, {"5", "Spade"}}), 15);
    EXPECT_EQ(hand({{"A", "Heart"}, {"5", "Club"}, {"A", "Spade"}}), 17);
    // With no ace to lower, the score goes past 21 and is returned as it is, not cut off or set to
    // zero.
    EXPECT_EQ(hand({{"K", "Heart"}, {"Q", "Club"}, {"5", "Spade"}}), 25);
    EXPECT_EQ(CardGame::Value(nullptr), 0);
    EXPECT_EQ(game->GetDealerScore(), 0);
}

TEST_F(CardGameTest, ScriptsSeeTheGameAndPressEveryControl) {
    for (const char* control : {"red", "black", "pik", "herc", "karon", "tref", "joker", "collect"}) {
        auto p = game->controlScreenPoint(control);
        ASSERT_TRUE(p.has_value()) << control;
        EXPECT_GT(p->x, 0);
        EXPECT_LT(p->x, engine().screenWidth());
        EXPECT_GT(p->y, 0);
        EXPECT_LT(p->y, engine().screenHeight());
    }
    // The control is called "karon", while the operation for the same suit is KaroButton, so the
    // two sets of names cannot be swapped.
    EXPECT_FALSE(game->controlScreenPoint("karo").has_value());
    guessFirstRight();
    nlohmann::json state;
    game->inspect(state);
    const nlohmann::json& d = state["doubleUp"];
    EXPECT_EQ(d["stake"], 1000.0);
    EXPECT_EQ(d["lose"], false);
    EXPECT_EQ(d["m_state"], "Started");
    EXPECT_EQ(d["lastCard"]["Text"], last().Text);
    EXPECT_EQ(d["lastCard"]["Symbol"], last().Symbol);
    EXPECT_EQ(d["dealt"], nlohmann::json::array({last().Text + " " + last().Symbol}));
    EXPECT_EQ(d["jokerBr"], user->jokerBr);
    // A guess leaves the joker counter at its starting value.
    EXPECT_EQ(d["fivejokerbr"], 1);
    EXPECT_EQ(d["cardsLeft"], 51);
    for (const char* op : {"RedButton", "BlackButton", "PikButton", "HercButton", "KaroButton", "TrefButton", "Joker",
                           "Back", "OnButton"})
        EXPECT_TRUE(game->hasOperation(op)) << op;
    // The scene is checked a frame after the call, which gives the change time to take place.
    game->invoke("Back");
    frames(1);
    EXPECT_EQ(engine().activeScene(), "ZuzaziDiz");
}

}  // namespace
}  // namespace velmor::testing
