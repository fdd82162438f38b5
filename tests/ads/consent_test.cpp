/*
 * Drives the consent step through a running scene and checks three results together: whether the
 * panel is open, what is stored under "AgreeBool", and whether ads may start. Stored values and
 * scripted replies are put in place before startScene, because the step acts on them as the scene
 * runs. Presses then go through the runner, and the outcome is read from the Consent flags, the
 * store and the ad calls. Tests that span two sessions call newRun, which keeps the store but
 * starts the request counts again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ad_test_support.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace velmor {
namespace {

using testing::AdsRunTest;
using testing::kAdUrl;
using testing::kCountryUrl;

// Centres of the panel's buttons on the 600 x 1024 screen (top-left origin).
constexpr Vec2 kAgree{180, 758};
constexpr Vec2 kDisagree{420, 758};

class ConsentTest : public AdsRunTest {
protected:
    bool panelShown() const { return consent->TermsOfServicePanel.activeSelf(); }
    // Hands back the live text component, so it shows the present wording on each call; it needs
    // startScene to have run first.
    UiText& mainText() const { return *consent->ChangeText.get<UiText>(); }
};

TEST_F(ConsentTest, AStoredAgreementMeansNoLookupAndTheStepEndsAtOnce) {
    store.setInt("AgreeBool", 1);
    startScene();
    runner->frame();
    EXPECT_TRUE(Consent::windowClosed);
    EXPECT_TRUE(Consent::AgreeBool);
    EXPECT_TRUE(consent->GetValue());
    EXPECT_FALSE(panelShown());
    // Leaves time for a late request, so that the zero count below means no lookup was made at
    // all.
    seconds(2);
    EXPECT_EQ(http.count(kCountryUrl), 0);
}

TEST_F(ConsentTest, ALookupAskingForConsentHoldsThePanelUntilAgree) {
    http.reply(kCountryUrl, "EU|1");
    auto& sdks = startScene();
    seconds(1);
    ASSERT_TRUE(panelShown());
    EXPECT_FALSE(Consent::windowClosed);
    EXPECT_TRUE(sdks.adCalls().empty()) << "no ad starts while the panel is open";
    // A copy, not a reference: pressing Disagree replaces the text in place, and the old wording
    // is needed for the comparison below.
    const std::string notice = mainText().text;

    runner->clickGui(kDisagree);
    EXPECT_EQ(mainText().text, Consent::kRefusalMessage);
    EXPECT_EQ(mainText().text.substr(0, 40), "In order to play the game you must agree");
    EXPECT_EQ(mainText().color, Color::yellow());
    EXPECT_NE(notice, mainText().text);
    seconds(1);
    EXPECT_TRUE(panelShown()) << "Disagree leaves the player on the panel";
    EXPECT_FALSE(store.hasKey("AgreeBool"));
    EXPECT_FALSE(Consent::windowClosed);
    EXPECT_FALSE(ads->initialized());

    // Capturing starts only here, so the lines looked for below must come from the Agree press and
    // what follows it.
    LogCapture logs;
    runner->clickGui(kAgree);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(Consent::windowClosed);
    EXPECT_TRUE(Consent::AgreeBool);
    EXPECT_EQ(store.getInt("AgreeBool"), 1);
    EXPECT_TRUE(logs.contains("AgreeBool=True"));
    // Agreeing closes the panel at once, but the ads start in a later frame, so the scene has to
    // run on before they are checked.
    seconds(0.2);
    EXPECT_TRUE(ads->initialized());
    EXPECT_TRUE(logs.contains("reklama inicializacija"));
    EXPECT_EQ(http.count(kCountryUrl), 1);
}

// Closing is a third way out besides Agree and Disagree: the step ends and ads may start, but no
// agreement is recorded, and the mediation SDK is started with "no-consent".
TEST_F(ConsentTest, ClosingThePanelWithoutAgreeingLetsAdsStartWithoutConsent) {
    http.reply(kCountryUrl, "EU|1");
    http.reply(kAdUrl, "ad|2|2|2|2");
    auto& sdks = startScene();
    seconds(0.5);
    ASSERT_TRUE(panelShown());
    consent->invoke("PanelClose");
    seconds(0.2);
    EXPECT_FALSE(Consent::AgreeBool);
    EXPECT_FALSE(store.hasKey("AgreeBool"));
    ASSERT_TRUE(ads->initialized());
    // The first code in the reply is 2, which gives the banner to the mediation SDK. Its start is
    // the second recorded call, and at() throws if there are fewer than two.
    EXPECT_EQ(sdks.adCalls().at(1), "mediation.start banner " + defaultGameConfig().mediationAppKey + " no-consent");
}

// One scripted lookup answer and the consent state it should lead to. The answer holds the reply
// body first and the error text second. Two suites share the type: lookups that were answered and
// lookups that failed.
struct NotAskedCase {
    const char* name;
    testing::ScriptedHttp::Answer answer;
    int state;
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const NotAskedCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentNotAskedTest : public ConsentTest, public ::testing::WithParamInterface<NotAskedCase> {};

// An answer that does not ask counts as agreement and is stored as 1. The second half proves that
// the stored value, not the reply, decides the next run.
TEST_P(ConsentNotAskedTest, RecordsConsentBySelfAndTheNextRunDoesNotAsk) {
    http.answer(kCountryUrl, GetParam().answer);
    startScene();
    seconds(0.5);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(Consent::windowClosed);
    EXPECT_TRUE(Consent::AgreeBool);
    EXPECT_EQ(store.getInt("AgreeBool"), 1);
    EXPECT_EQ(consent->state, GetParam().state);
    EXPECT_EQ(http.count(kCountryUrl), 1);

    newRun();
    // This reply would open the panel if it were requested, so a closed panel and a count of zero
    // both show that the store was used.
    http.reply(kCountryUrl, "EU|1");
    startScene();
    seconds(0.5);
    EXPECT_EQ(http.count(kCountryUrl), 0);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(Consent::windowClosed);
}

// Near misses of a reply that asks. "1" has no bar and so no field one, "EU| 1" keeps its blank,
// and "EU|1 \n" still ends in a blank once its line ending is gone, so none of them equals "1".
INSTANTIATE_TEST_SUITE_P(Replies, ConsentNotAskedTest,
                         ::testing::Values(NotAskedCase{"just_one_without_a_bar", {"1", ""}, 0},
                                           NotAskedCase{"field_one_is_zero", {"EU|0", ""}, 0},
                                           NotAskedCase{"field_one_is_padded", {"EU| 1", ""}, 0},
                                           NotAskedCase{"empty_reply", {"", ""}, 0},
                                           NotAskedCase{"field_one_then_text", {"EU|1 \n", ""}, 0}),
                         [](const ::testing::TestParamInfo<NotAskedCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return std::string(info.param.name);
                         });

// A lookup that never answered says nothing about the player's country: the run
// goes on as if consent were granted, but nothing is stored and the next run asks.
class ConsentLookupFailedTest : public ConsentTest, public ::testing::WithParamInterface<NotAskedCase> {};

TEST_P(ConsentLookupFailedTest, ThisRunGoesOnAndTheNextRunAsksAgain) {
    http.answer(kCountryUrl, GetParam().answer);
    startScene();
    seconds(0.5);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(Consent::windowClosed);
    EXPECT_TRUE(Consent::AgreeBool);
    EXPECT_EQ(consent->state, 2);
    EXPECT_FALSE(store.hasKey("AgreeBool"));
    seconds(0.2);
    EXPECT_TRUE(ads->initialized());

    // Nothing was stored, so this run has to look again. The count of 1 belongs to this run alone.
    newRun();
    http.reply(kCountryUrl, "EU|1");
    startScene();
    seconds(0.5);
    EXPECT_EQ(http.count(kCountryUrl), 1);
    EXPECT_TRUE(panelShown());
}

// An error outranks the body: server_error carries "EU|1", which would open the panel if it were
// read, yet it is handled like the cases with no body.
INSTANTIATE_TEST_SUITE_P(
    Failures, ConsentLookupFailedTest,
    ::testing::Values(NotAskedCase{"no_network", {"", "network unreachable"}, 2},
                      NotAskedCase{"timeout", {"", "Operation timed out after 10000 milliseconds"}, 2},
                      NotAskedCase{"refused", {"", "Failed to connect: Connection refused"}, 2},
                      NotAskedCase{"server_error", {"EU|1", "server answered HTTP 500"}, 2},
                      NotAskedCase{"over_long_reply", {"", "reply larger than 65536 bytes"}, 2}),
    [](const ::testing::TestParamInfo<NotAskedCase>& info) { return std::string(info.param.name); });

TEST_F(ConsentTest, AFieldOneEndingInALineEndingStillAsks) {
    // One line ending after field one is ignored, also when another bar follows it, as in the last
    // reply.
    for (const char* reply : {"EU|1\n", "EU|1\r\n", "EU|1\r\n|x"}) {
        http.reply(kCountryUrl, reply);
        startScene();
        seconds(0.5);
        EXPECT_TRUE(panelShown()) << reply;
        EXPECT_FALSE(Consent::windowClosed) << reply;
        // The panel was left unanswered, so nothing is stored and the next reply starts from a
        // clean store.
        newRun();
    }
}

// Only a stored 1 counts as agreement. Any reading that took every non-zero value as true would
// skip the lookup here.
TEST_F(ConsentTest, AStoredTwoReadsAsNoAgreement) {
    store.setInt("AgreeBool", 2);
    http.reply(kCountryUrl, "EU|1");
    startScene();
    seconds(0.5);
    EXPECT_EQ(http.count(kCountryUrl), 1);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(Consent::AgreeBool);
}

TEST_F(ConsentTest, ThePanelTakesPressesMeantForTheUiUnderIt) {
    struct Target : Behavior {
        int presses = 0;
        void declareOperations(Operations& ops) override {
            ops.add("Spin", [this] { ++presses; });
        }
    };
    http.reply(kCountryUrl, "EU|1");
    GameObject under = engine->create("SpinButton");
    // Spans y 700 to 820 over the full width, so the panel's own buttons at y 758 lie right above
    // it. A press that went through the panel would be counted.
    under.add<UiRect>(Rect{0, 700, 600, 120});
    auto& target = under.add<Target>();
    under.add<UiButton>().operation = "Spin";
    startScene();
    seconds(0.5);
    ASSERT_TRUE(panelShown());
    runner->clickGui({300, 960});  // beside the card, over the button under the panel
    runner->clickGui(kDisagree);
    EXPECT_EQ(target.presses, 0);
    // This press also lands over the lower button and closes the panel. The final count of 1
    // therefore shows that the closing press was not passed on, and that only the next one
    // arrived.
    runner->clickGui(kAgree);
    runner->clickGui({300, 760});
    EXPECT_EQ(target.presses, 1) << "once the panel is gone the button answers";
}

// The same body is stored as agreement in the field_one_is_zero case above. Here the engine quits
// before the step has finished, and neither the store nor windowClosed may change afterwards.
TEST_F(ConsentTest, QuittingDuringTheLookupStoresNothing) {
    http.answer(kCountryUrl, {"EU|0", "", true});
    startScene();
    seconds(0.5);
    engine->quit();
    seconds(0.5);
    EXPECT_FALSE(store.hasKey("AgreeBool"));
    EXPECT_FALSE(Consent::windowClosed);
}

TEST_F(ConsentTest, ThePolicyLinkOpensThePrivacyPage) {
    http.reply(kCountryUrl, "EU|1");
    startScene();
    seconds(0.5);
    // The sums come to (300, 638), a point on the policy link.
    runner->clickGui({36 + 104 + 160, 150 + 462 + 26});
    ASSERT_EQ(system.opened.size(), 1u);
    EXPECT_EQ(system.opened[0], defaultGameConfig().privacyPolicyPage);
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

// Checks the two hooks scripts rely on: inspect, which reports the state as JSON, and
// controlScreenPoint, which gives a point to press or nothing when the name is unknown or the
// control is hidden.
TEST_F(ConsentTest, ScriptsFindTheButtonsAndSeeTheOutcome) {
    http.reply(kCountryUrl, "EU|1");
    startScene();
    seconds(0.5);
    nlohmann::json before;
    consent->inspect(before);
    EXPECT_EQ(before["consent"]["panelShown"], true);
    EXPECT_EQ(before["consent"]["windowClosed"], false);
    EXPECT_FALSE(consent->controlScreenPoint("Spin"));
    auto agree = consent->controlScreenPoint("Agree");
    ASSERT_TRUE(agree);
    // The point goes to click, not to clickGui, which the tests above use with top-left
    // coordinates.
    runner->click(*agree);
    EXPECT_TRUE(Consent::AgreeBool);
    EXPECT_FALSE(consent->controlScreenPoint("Agree")) << "hidden with the panel";
    nlohmann::json after;
    consent->inspect(after);
    EXPECT_EQ(after["consent"]["AgreeBool"], true);
    seconds(0.2);
    nlohmann::json dump;
    ads->inspect(dump);
    EXPECT_EQ(dump["ads"]["initialized"], true);
    // Searches for the whole configured id inside the dumped value; npos means it does not appear
    // there in full.
    EXPECT_EQ(dump["ads"]["mobileBannerId"].get<std::string>().find(defaultGameConfig().mobileBannerId),
              std::string::npos)
        << "ids are masked in a dump too";
}

}  // namespace
}  // namespace velmor
