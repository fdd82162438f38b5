// Boosts and timed modes in the slot scene: the boost panel and its videos,
// the network gate, triple payout over double payout, the frequency swap,
// the countdowns across a pause and a restart, and the double-payout offer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game_run.h"
#include "platform/animation.h"
#include "slot/machine/payout.h"

namespace velmor::testing {
namespace {

using Boosts = OnlineSlotTest;

std::string uiText(GameObject o) {
    auto* t = o ? o.get<UiText>() : nullptr;
    return t ? t->text : "<none>";
}

std::string meshText(GameObject o) {
    auto* t = o ? o.get<TextMesh>() : nullptr;
    return t ? t->text : "<none>";
}

// Makes a symbol's class Rare the way the game itself sets a class back,
// so the tests do not depend on how the machine file is tuned.
void makeBonusRare(VelmorSlots& slots, UserData& user) {
    // The reset copies the remembered class into the symbol, so Rare has to be written there
    // before the call.
    user.tempBonusFrequency = static_cast<int>(Frequency::Rare);
    slots.ReSetMoreBonus();
}
void makeScatterRare(VelmorSlots& slots, UserData& user) {
    user.tempScatterFrequency = static_cast<int>(Frequency::Rare);
    slots.ReSetMoreScatter();
}

TEST_F(Boosts, DoublePayoutFromThePanelRestartsAtThreeHundredAndPlaysAVideo) {
    user->SetDoubleWinPayout();
    // Cut down to 200 so that a restart at 300 can be told from a timer that simply runs on.
    user->doubleWinPayoutTimer = 200;  // a running double payout with 200 s left
    press(ButtonFunction::Boost);
    ASSERT_TRUE(slots->boostPanel.activeSelf());
    ASSERT_TRUE(pressUi("Doublepayout"));
    EXPECT_FALSE(slots->boostPanel.activeSelf());
    EXPECT_TRUE(user->doubleWinPayout);
    // The countdown goes on in the frames of the press, so a little less than 300 is accepted.
    EXPECT_GT(user->doubleWinPayoutTimer, 299.8f);
    EXPECT_LE(user->doubleWinPayoutTimer, 300.0f);
    EXPECT_TRUE(video()) << "the boost is paid for with a rewarded video";
    EXPECT_TRUE(slots->doubleWinIdicator.activeSelf());
    // Opened again, the panel says what runs and for how long.
    closeAd();
    press(ButtonFunction::Boost);
    // Built from the timer as it stands now, so the check does not depend on how long the video
    // was open.
    EXPECT_EQ(uiText(slots->boostPanel.findChild("Card/DoubleRow/Status")),
              "Active: " + countdownText(user->doubleWinPayoutTimer) + " left");
    EXPECT_EQ(uiText(slots->boostPanel.findChild("Card/BonusRow/Status")), "");
}

TEST_F(Boosts, WithoutNetworkTheNoInternetPanelOpensAndNothingIsGranted) {
    system.network = false;
    struct Case {
        const char* operation;
        // A pointer to member, because the offer's button sits on a panel of its own while the
        // three boosts share one.
        GameObject VelmorSlots::*panel;
    };
    const Case cases[] = {{"Doublepayout", &VelmorSlots::boostPanel},
                          {"Morebonus", &VelmorSlots::boostPanel},
                          {"MoreScater", &VelmorSlots::boostPanel},
                          {"watchnow", &VelmorSlots::DoubleWinPanel}};
    for (const Case& c : cases) {
        GameObject panel = slots->*c.panel;
        // Opened directly, so each case starts with its panel showing and the check that it closes
        // means something.
        panel.setActive(true);
        ASSERT_TRUE(pressUi(c.operation)) << c.operation;
        EXPECT_TRUE(slots->NoInternetPanel.activeSelf()) << c.operation;
        EXPECT_FALSE(panel.activeSelf()) << c.operation;
        // All three modes are checked after every press, so a button that grants the wrong boost
        // would show up too.
        EXPECT_FALSE(user->doubleWinPayout || user->isMoreBonus || user->isMoreScatter) << c.operation;
        EXPECT_FALSE(video()) << c.operation;
        // Closed in every round, so that the next case cannot pass on a panel left open by this
        // one.
        ASSERT_TRUE(pressUi("CloseInternetPanel"));
        EXPECT_FALSE(slots->NoInternetPanel.activeSelf());
    }
}

TEST_F(Boosts, DoublePayoutIsRefusedWhileTriplePayoutRunsAndThePanelStays) {
    user->TripleXBr = 1;
    ASSERT_TRUE(pressUi("TriplePayoutOn"));
    ASSERT_TRUE(pressUi("TriplexButton"));
    ASSERT_TRUE(user->tripleWinPayout);
    press(ButtonFunction::Boost);
    ASSERT_TRUE(pressUi("Doublepayout"));
    // Unlike the refusal without network, this one leaves the panel open and takes the player
    // nowhere else.
    EXPECT_TRUE(slots->boostPanel.activeSelf());
    EXPECT_FALSE(user->doubleWinPayout);
    EXPECT_FALSE(video());
}

TEST_F(Boosts, TripleDuringDoubleTriplesWinsAndDoubleComesBackWithItsTimeLeft) {
    user->SetDoubleWinPayout();
    user->doubleWinPayoutTimer = 200;
    user->TripleXBr = 2;
    // Enough coins to pay for all twelve spins below.
    user->coins = user->fluxCoins = 1e6f;
    frames(1);
    ASSERT_TRUE(slots->doubleWinIdicator.activeSelf());

    ASSERT_TRUE(pressUi("TriplePayoutOn"));
    EXPECT_EQ(uiText(slots->TriplePayoutPanel.findChild("Card/TripleCount")), "You have 2 activations");
    ASSERT_TRUE(pressUi("TriplexButton"));
    EXPECT_EQ(user->TripleXBr, 1);
    EXPECT_EQ(uiText(slots->TripleBrText), "1");
    EXPECT_TRUE(user->tripleWinPayout && user->IsTripleX);
    EXPECT_FALSE(slots->TriplePayoutPanel.activeSelf());
    // The press only starts triple payout; double payout is suspended and the indicators change
    // over by the next frame.
    frames(1);
    EXPECT_FALSE(user->doubleWinPayout);
    EXPECT_FALSE(slots->doubleWinIdicator.activeSelf());
    EXPECT_TRUE(slots->tripleWinIdicator.activeSelf());
    EXPECT_TRUE(slots->TripleTimerText.activeSelf());
    EXPECT_EQ(uiText(slots->TripleTimerText), countdownText(user->tripleWinPayoutTimer));
    EXPECT_EQ(slots->TripleButtonImage.get<UiImage>()->sprite, slots->TriplexTimer[1]);
    EXPECT_FALSE(slots->TripleX.get<UiButton>()->interactable);
    EXPECT_FALSE(slots->TripleXButton.get<UiButton>()->interactable);
    EXPECT_FALSE(slots->animatorTripleX.get<Animation>()->enabled());
    // Read once double payout is off, as the time it must still have when it comes back.
    const float doubleLeft = user->doubleWinPayoutTimer;

    // Wins are three times what the face pays, not six.
    bool sawWin = false;
    // A losing spin compares only 0 with 0, so spins go on until some line pays, twelve at most.
    for (int spin = 0; spin < 12 && !sawWin; ++spin) {
        press(ButtonFunction::Spin);
        ASSERT_TRUE(slots->spinning);
        // A copy, which CalculatePayout fills again from the same face while the slot's own lines
        // stay as they are. The settings name no boost, so a line worth 20 here must stand at 60
        // in the slot, not at 120.
        std::vector<LineInfo> plain = slots->linesInfo.lineInfo;
        PayoutSettings s;
        s.lineBet = slots->lineBet();
        s.lineCount = slots->lineCount;
        s.order = slots->payoutOrder;
        CalculatePayout(PayoutRules::from(slots->iconInfo), slots->faceIcons, plain, s);
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_FLOAT_EQ(slots->linesInfo.lineInfo[i].winningValue, 3 * plain[i].winningValue) << "line " << i;
            sawWin = sawWin || plain[i].winningValue > 0;
        }
        ASSERT_TRUE(untilStopped());
        // Waits until the presentation can no longer be skipped, so that the next press on Spin
        // starts a spin, as the loop asserts.
        runner().until([&] { return !slots->presentationSkippable(); }, 20);
    }
    ASSERT_TRUE(sawWin);
    // Had triple payout ended during the spins, double payout would be running again and the next
    // check would compare a moving clock.
    ASSERT_TRUE(user->tripleWinPayout) << "all within the triple time";
    EXPECT_FLOAT_EQ(user->doubleWinPayoutTimer, doubleLeft) << "double payout's clock stood still";

    ASSERT_TRUE(runner().until([&] { return !user->tripleWinPayout; }, 61));
    frames(2);  // the profile brings double payout back, the indicator follows
    EXPECT_TRUE(user->doubleWinPayout);
    // The tolerance covers one frame of 0.1 s that double payout may already have counted since it
    // came back.
    EXPECT_NEAR(user->doubleWinPayoutTimer, doubleLeft, 0.15f);
    EXPECT_TRUE(slots->doubleWinIdicator.activeSelf());
    EXPECT_FALSE(slots->tripleWinIdicator.activeSelf());
    EXPECT_FALSE(slots->TripleTimerText.activeSelf());
    EXPECT_EQ(slots->TripleButtonImage.get<UiImage>()->sprite, slots->TriplexTimer[0]);
    EXPECT_TRUE(slots->TripleX.get<UiButton>()->interactable);
    EXPECT_TRUE(slots->animatorTripleX.get<Animation>()->enabled());
}

TEST_F(Boosts, WithNoActivationLeftTripleDoesNothing) {
    user->TripleXBr = 0;
    ASSERT_TRUE(pressUi("TriplePayoutOn"));
    ASSERT_TRUE(pressUi("TriplexButton"));
    // Both presses are accepted, but with nothing to spend the count must stay at 0 and not go
    // below it.
    EXPECT_EQ(user->TripleXBr, 0);
    EXPECT_FALSE(user->tripleWinPayout || user->IsTripleX);
    EXPECT_TRUE(slots->TriplePayoutPanel.activeSelf());
    EXPECT_EQ(uiText(slots->TripleBrText), "0");
}

TEST_F(Boosts, MoreBonusTwiceRestartsItsTimeAndKeepsTheFirstRememberedClass) {
    makeBonusRare(*slots, *user);
    IconInfo& bonus = slots->iconInfo[static_cast<size_t>(slots->bonusIconID)];
    // Rare at this point and so different from Common, which makes both the raise and the return
    // visible.
    const Frequency original = bonus.frequency;

    press(ButtonFunction::Boost);
    ASSERT_TRUE(pressUi("Morebonus"));
    EXPECT_EQ(bonus.frequency, Frequency::Common);
    EXPECT_TRUE(user->isMoreBonus);
    EXPECT_TRUE(slots->bonusTimerObject.activeSelf());
    EXPECT_TRUE(video());
    closeAd();
    runner().seconds(50);
    // 120 seconds less the 50 just played; the half second allows for the frames of the presses
    // and of closing the video.
    EXPECT_NEAR(user->moreBonusTimer, 70, 0.5f);
    EXPECT_EQ(meshText(slots->bonusTimerObject), countdownText(user->moreBonusTimer));

    press(ButtonFunction::Boost);
    ASSERT_TRUE(pressUi("Morebonus"));
    closeAd();
    EXPECT_GT(user->moreBonusTimer, 119.7f);
    // At the second start the symbol is already Common. Remembering the class again would store
    // Common, and the symbol would stay raised after the boost ended.
    EXPECT_EQ(user->tempBonusFrequency, static_cast<int>(original));
    ASSERT_TRUE(runner().until([&] { return !user->isMoreBonus; }, 121));
    EXPECT_EQ(bonus.frequency, original);
    EXPECT_FALSE(slots->bonusTimerObject.activeSelf());
}

// Counts bonus symbols on freshly drawn strips, past the four cells that repeat the last face.
int bonusCellsIn(VelmorSlots& slots, int builds) {
    int n = 0;
    for (int b = 0; b < builds; ++b) {
        // Every build draws all strips again. The count starts at cell 4, because the repeated
        // cells were drawn under the class in force before and say nothing about the present one.
        slots.GenerateNewReels();
        for (const ReelInfo& r : slots.reelInfo)
            for (size_t i = 4; i < r.slotOrder.size(); ++i) n += r.slotOrder[i].ID == slots.bonusIconID;
    }
    return n;
}

TEST_F(Boosts, MoreBonusSymbolsAreOnTheStripsDrawnFromThenOn) {
    makeBonusRare(*slots, *user);
    // Sixty builds are summed because the strips are random and a single one would say little.
    const int before = bonusCellsIn(*slots, 60);
    slots->SetMoreBonus();
    const int during = bonusCellsIn(*slots, 60);
    slots->ReSetMoreBonus();
    const int after = bonusCellsIn(*slots, 60);
    // Rare weighs 1/4 and Common 1/2: about twice as many.
    EXPECT_GT(during, before * 3 / 2) << before << " " << during;
    // Compared with the count after the reset as well, so the rise must also have gone again.
    EXPECT_GT(during, after * 3 / 2) << during << " " << after;
}

TEST_F(Boosts, CountdownsStandStillAcrossAPauseAndResume) {
    slots->SetMoreBonus();
    user->SetDoubleWinPayout();
    runner().seconds(10);
    const float bonusLeft = user->moreBonusTimer, doubleLeft = user->doubleWinPayoutTimer;
    engine().pause(true);  // saved; no frames while the application is away
    engine().pause(false);
    EXPECT_FLOAT_EQ(user->moreBonusTimer, bonusLeft);
    EXPECT_FLOAT_EQ(user->doubleWinPayoutTimer, doubleLeft);
    EXPECT_TRUE(user->isMoreBonus && user->doubleWinPayout);
    frames(1);
    // The first frame back takes off one tenth of a second and no more; the time away is not made
    // up for.
    EXPECT_FLOAT_EQ(user->moreBonusTimer, bonusLeft - 0.1f);
    EXPECT_EQ(meshText(slots->bonusTimerObject), countdownText(bonusLeft - 0.1f));
    // The raised class has to outlast the pause together with the countdown.
    EXPECT_EQ(slots->iconInfo[static_cast<size_t>(slots->bonusIconID)].frequency, Frequency::Common);
}

TEST(BoostsAcrossARestart, TimeLeftAndTheRaisedClassComeBackAndEndAsBefore) {
    MemoryPreferences store;
    FixedSystem system;
    system.network = true;
    // Declared outside the block, because the slot it is read from goes with the first run.
    Frequency scatterClass{};
    {
        // The block ends the first run. Only store and system live on, so the second run knows
        // nothing but what was saved.
        GameRun run(store, system);
        ASSERT_NE(run.slots, nullptr);
        makeScatterRare(*run.slots, *run.user);
        scatterClass = run.slots->iconInfo[VelmorSlots::kMoreScatterIcon].frequency;
        run.slots->MoreScater();
        run.user->moreScatterTimer = 50.5f;  // 50 and a half seconds left as the player leaves
        // Set without using the panel, to see that the number of activations is saved along with
        // the boost.
        run.user->TripleXBr = 3;
    }
    GameRun run(store, system);
    ASSERT_NE(run.slots, nullptr);
    EXPECT_TRUE(run.user->isMoreScatter);
    EXPECT_TRUE(run.slots->scatterTimerObject.activeSelf());
    // The half second is cut off and not rounded up, so 50.5 reads 00:50.
    EXPECT_EQ(meshText(run.slots->scatterTimerObject), "00:50");
    EXPECT_EQ(run.slots->iconInfo[VelmorSlots::kMoreScatterIcon].frequency, Frequency::Common);
    EXPECT_EQ(uiText(run.slots->TripleBrText), "3");
    EXPECT_FALSE(run.slots->bonusTimerObject.activeSelf());
    ASSERT_TRUE(run.runner->until([&] { return !run.user->isMoreScatter; }, 51));
    // The class to return to has come through the store as well, so the symbol ends as Rare even
    // if the machine file gives it another class.
    EXPECT_EQ(run.slots->iconInfo[VelmorSlots::kMoreScatterIcon].frequency, scatterClass);
    EXPECT_FALSE(run.slots->scatterTimerObject.activeSelf());
}

TEST(BoostsAcrossARestart, ADamagedRememberedClassGivesBackTheMachinesOwn) {
    MemoryPreferences store;
    FixedSystem system;
    // Written straight into the store as a saved boost with 0.05 s left, less than one frame, so
    // it runs out as the new run begins.
    store.setInt("IsMoreBonus", 1);
    store.setFloat("MoreBonusTimer", 0.05f);
    store.setInt("TempBonusFrequency", 9);
    // Set up before the run, because the message is logged while the run starts.
    LogCapture log;
    GameRun run(store, system);
    ASSERT_NE(run.slots, nullptr);
    EXPECT_FALSE(run.user->isMoreBonus);
    // Loads the machine file a second time to learn the symbol's own class, so the test holds
    // however the file is tuned.
    const MachineLoad machine = loadMachine(defaultMachinePath());
    ASSERT_TRUE(machine.ok());
    const size_t bonus = static_cast<size_t>(run.slots->bonusIconID);
    EXPECT_EQ(run.slots->iconInfo[bonus].frequency, machine.machine->iconInfo[bonus].frequency);
    EXPECT_TRUE(log.contains("remembered bonus symbol class 9"));
}

// ---- the double-payout offer --------------------------------------------------------------------

TEST_F(Boosts, TheOfferComesWithTheHundredthEligibleRequestAndThenEveryThreeHundred) {
    user->coins = user->fluxCoins = 10;  // every request is refused, and every one counts
    const float bet = slots->GetTotalBet();
    // Gives the number of the request that brought the offer, counted from 1, or 0 if none of the
    // n did. It stops there, so later requests are not counted in.
    auto requests = [&](int n) {
        for (int i = 0; i < n; ++i) {
            slots->Spin(bet);
            if (slots->DoubleWinPanel.activeSelf()) return i + 1;
        }
        return 0;
    };
    EXPECT_EQ(requests(300), 100);
    // The count starts over with the offer, so the next result is again counted from nothing.
    EXPECT_EQ(user->counterDoubleWin, 0);
    slots->notnow();
    // The bound of 400 lies above the interval of 300, so an offer that came late would be seen as
    // a wrong number.
    EXPECT_EQ(requests(400), 300);
    slots->dontofferagain();
    // A thousand requests are more than three intervals, so an offer still being counted would
    // have come up.
    EXPECT_EQ(requests(1000), 0) << "declined for good, until the next start";
}

TEST_F(Boosts, RequestsDuringFreeSpinsOrAPayoutBoostAreNotCounted) {
    user->coins = user->fluxCoins = 10;
    struct Case {
        const char* what;
        // clear undoes set after each case, so every mode is tried alone.
        std::function<void(UserData&)> set, clear;
    };
    const Case cases[] = {
        {"free spins", [](UserData& u) { u.scatterSpinning = true; }, [](UserData& u) { u.scatterSpinning = false; }},
        {"double payout", [](UserData& u) { u.doubleWinPayout = true; },
         [](UserData& u) { u.doubleWinPayout = false; }},
        {"triple payout", [](UserData& u) { u.tripleWinPayout = true; },
         [](UserData& u) { u.tripleWinPayout = false; }},
    };
    for (const Case& c : cases) {
        const int counter = user->counterDoubleWin;
        c.set(*user);
        // 400 requests would pass both the first threshold of 100 and the later one of 300 if they
        // were counted.
        for (int i = 0; i < 400; ++i) slots->Spin(slots->GetTotalBet());
        c.clear(*user);
        // Compared with the value before the case rather than with 0, so the cases do not depend
        // on each other.
        EXPECT_EQ(user->counterDoubleWin, counter) << c.what;
        EXPECT_FALSE(slots->DoubleWinPanel.activeSelf()) << c.what;
    }
}

TEST_F(Boosts, WatchingTheOfferGivesDoublePayoutWithItsVideo) {
    // Opened directly, which spares the hundred requests that normally lead to the offer.
    slots->DoubleWinPanel.setActive(true);
    ASSERT_TRUE(pressUi("watchnow"));
    EXPECT_FALSE(slots->DoubleWinPanel.activeSelf());
    EXPECT_TRUE(user->doubleWinPayout);
    EXPECT_GT(user->doubleWinPayoutTimer, 299.8f);
    EXPECT_TRUE(video());
}

// ---- ads ---------------------------------------------------------------------------------------------

TEST_F(Boosts, BlockedAdsStopInterstitialsAndTheBannerButNotVideos) {
    TestAdSdks* ads = testAds(engine());
    ASSERT_NE(ads, nullptr);
    // The banner has to be up first, or its absence after BlockAds would show nothing.
    ASSERT_TRUE(ads->bannerShown());
    slots->BlockAds();
    EXPECT_TRUE(user->BlockAllAds);
    EXPECT_FALSE(ads->bannerShown());
    slots->InterstitialAds();
    // The request is dropped without opening a page, which also leaves the way free for the video
    // check that follows.
    EXPECT_EQ(ads->page(), TestAdSdks::Page::None);
    // Videos must go on working with ads blocked, since the boosts are given in return for one.
    slots->VideoAds();
    EXPECT_EQ(ads->page(), TestAdSdks::Page::Video);
}

}  // namespace
}  // namespace velmor::testing
