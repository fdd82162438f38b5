// The game executable with no --scene: a new player's first run goes
// through the consent screen and the loading bar to the slot, the LOBBY
// button opens the lobby, and a later run skips the consent screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process_run.h"

namespace {

class LobbyApp : public ::testing::Test {
protected:
    void play(const std::string& script) {
        dir.write("script.txt", script);
        const auto r = velmor::testing::runProcess(
            std::string("'") + VELMOR_EXE + "' --headless --data-dir '" + dir.file("data") + "' --script script.txt",
            dir.path());
        ASSERT_EQ(r.code, 0) << r.err;
    }
    nlohmann::json dump(const std::string& name) { return nlohmann::json::parse(dir.read(name)); }

    velmor::testing::TempDir dir;
};

TEST_F(LobbyApp, ANewPlayerGoesFromConsentThroughTheBarToTheSlotAndTheLobby) {
    play(
        "0.3 dump consent.json\n"
        "0.5 press onYesClick\n"
        "0.8 press onCloseClick\n"
        "1.3 dump bar.json\n"
        "4 dump slot.json\n"
        "4.2 press Lobby\n"
        "4.8 dump lobby.json\n"
        "5 quit\n");
    EXPECT_EQ(dump("consent.json")["scene"], "GDPR");
    EXPECT_EQ(dump("consent.json")["consentScreen"]["panel"], "main");
    const nlohmann::json bar = dump("bar.json");
    EXPECT_EQ(bar["scene"], "AdsDemo");
    EXPECT_GT(bar["loadingBar"]["artAsked"].get<int>(), 100) << "the slot's art is asked for ahead";
    EXPECT_EQ(dump("slot.json")["scene"], "ZuzaziDiz");
    const nlohmann::json lobby = dump("lobby.json");
    EXPECT_EQ(lobby["scene"], "Lobby");
    EXPECT_EQ(lobby["lobby"]["level"], 1);
    EXPECT_EQ(lobby["lobby"]["entries"][2]["locked"], true);

    play("0.3 dump again.json\n0.5 quit\n");
    EXPECT_EQ(dump("again.json")["scene"], "AdsDemo") << "answered once, never asked again";
}

}  // namespace
