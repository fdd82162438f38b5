/*
 * Runs the leaderboard screen: it brings the stored records up to date, shows them, then tries the
 * online board. onStart prepares the balance, records and player before it starts Connect, which
 * sends the score, waits, checks the reply, and only then asks for the top list. status decides
 * what showBoard draws, so the state is set first and showBoard is called last. Failures in
 * Connect go through goOffline, which leaves the local row and, if a board is configured, a retry
 * button that leads back to Connect.
 */
#include "leaderboard/leaderboard_screen.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "config/game_config.h"
#include "leaderboard/board_text.h"
#include "platform/camera.h"
#include "platform/collider_button.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "profile/coin_carriers.h"

namespace velmor {

namespace {

constexpr const char* kSlotScene = "ZuzaziDiz";
constexpr Color kGold = Color::rgb8(255, 214, 90);
constexpr Color kIvory = Color::rgb8(255, 248, 225);
constexpr Color kMuted = Color::rgb8(190, 180, 220);
constexpr float kButtonSpread = 1.04f;  // world units either side of the middle

void setText(TextMesh* t, const std::string& text, Color color = kIvory) {
    if (!t) return;
    t->text = text;
    t->color = color;
}

std::string recordValue(const Record& r, bool coins) {
    // A value whose date could not be read is still shown: 1500 without a date gives "1,500",
    // while 0 without one gives "none yet".
    if (!r.when && r.value <= 0) return "none yet";
    return coins ? groupedNumber(static_cast<int64_t>(r.value)) : "Level " + std::to_string(static_cast<int>(r.value));
}

}  // namespace

const char* statusText(BoardStatus status) {
    switch (status) {
        case BoardStatus::Connecting:
            return "Connecting...";
        case BoardStatus::Online:
            return "Online";
        case BoardStatus::Offline:
            break;
    }
    return "Offline";
}

void LeaderBoardScreen::onStart() {
    Engine& e = engine();
    balance = std::max(0, Score().getCoins());
    // The level and the balance now may already beat what was kept (a first visit, or an older store).
    const Moment now = e.system().now();
    // Raised before loading, so the rows already include the present balance and level. The spin
    // win is 0, which raise refuses, so the biggest win stays as it was.
    raiseRecords(e.prefs(), {static_cast<float>(balance), 0, e.prefs().getInt("Level")}, now);
    records = loadRecords(e.prefs(), now.offsetSeconds);
    player = boardPlayer(e.prefs(), static_cast<uint64_t>(now.utcTicks));
    showRecords();
    startRoutine(Connect());
}

void LeaderBoardScreen::onFrame() {
    if (engine().input().keyDown(Key::Escape)) Back();
}

void LeaderBoardScreen::Back() {
    // Nothing to credit: the balance never left the profile.
    engine().loadScene(kSlotScene);
}

void LeaderBoardScreen::Refresh() {
    // Two runs at once would overwrite each other's status and rank. Every way out of Connect sets
    // Online or Offline, so the guard opens again after each run.
    if (status == BoardStatus::Connecting) return;
    startRoutine(Connect());
}

std::string LeaderBoardScreen::failure(const HttpRequest& r) const {
    // An unfinished request is reported as a timeout before its error or status is looked at. Of
    // those that finish without an error, 204 passes and 404 gives "answered 404".
    if (!r.done()) return "no answer in " + std::to_string(static_cast<int>(kAnswerSeconds)) + " s";
    if (!r.error().empty()) return r.error();
    if (r.status() < 200 || r.status() >= 300) return "answered " + std::to_string(r.status());
    return {};
}

WaitUntil LeaderBoardScreen::answerOrTimeout(std::shared_ptr<HttpRequest> request) const {
    // Built in a plain function: a lambda written inside a routine's co_await has its captures
    // destroyed twice by GCC 12, which would free the request while it is still read.
    Engine* e = &engine();
    // The limit is fixed when the wait begins: a request sent at time 10 is given up at 16. Each
    // of Connect's two requests gets its own six seconds.
    const double deadline = e->time() + kAnswerSeconds;
    // The wait ends the same way for an answer and a timeout, so the caller must ask failure()
    // next. The copied shared_ptr keeps the request alive for as long as the condition may be
    // polled.
    return waitUntil([e, request, deadline] { return request->done() || e->time() >= deadline; });
}

Routine LeaderBoardScreen::Connect() {
    const GameConfig& config = gameConfig();
    if (!hasLeaderboard(config)) {
        goOffline("no online board is set up");
        co_return;
    }
    status = BoardStatus::Connecting;
    reason.clear();
    showBoard();
    Engine& e = engine();
    // A request in flight when the player leaves is simply dropped with the scene.
    std::shared_ptr<HttpRequest> submit =
        e.http().get(submitScoreUrl(config.leaderboardAddress, player.id, player.name, balance));
    co_await answerOrTimeout(submit);
    std::string why = failure(*submit);
    if (!why.empty()) {
        goOffline("sending the score: " + why);
        co_return;
    }
    // A good HTTP status says nothing about the body, so the parser must accept it before rank is
    // taken.
    const Parsed<SubmitReply> sent = parseSubmitReply(submit->text());
    if (!sent.value) {
        goOffline("the score's answer: " + sent.error);
        co_return;
    }
    // This rank is kept even if the fetch below fails; showBoard writes it only while Online.
    rank = sent.value->rank;

    std::shared_ptr<HttpRequest> fetch = e.http().get(topScoresUrl(config.leaderboardAddress, player.id));
    co_await answerOrTimeout(fetch);
    why = failure(*fetch);
    if (!why.empty()) {
        goOffline("fetching the board: " + why);
        co_return;
    }
    Parsed<TopReply> board = parseTopReply(fetch->text());
    if (!board.value) {
        goOffline("the board's answer: " + board.error);
        co_return;
    }
    top = std::move(board.value->entries);
    status = BoardStatus::Online;
    log::info("leaderboard: online, ", top.size(), " players shown, the player at #", rank);
    showBoard();
}

void LeaderBoardScreen::goOffline(std::string why) {
    status = BoardStatus::Offline;
    reason = std::move(why);
    // Drops the entries of an earlier successful run, which inspect would otherwise still report.
    top.clear();
    log::info("leaderboard: offline (", reason, ")");
    showBoard();
}

void LeaderBoardScreen::showRecords() {
    const Record* kept[] = {&records.bestBalance, &records.biggestWin, &records.highestLevel};
    for (size_t i = 0; i < recordRows.size(); ++i) {
        // The first two records are coins and the third a level, so kept must stay in the order of
        // recordRows.
        setText(recordRows[i].value, recordValue(*kept[i], i < 2), kept[i]->when ? kIvory : kMuted);
        setText(recordRows[i].date, kept[i]->when ? dayText(*kept[i]->when) : "", kMuted);
    }
    setText(balanceText, groupedNumber(balance), kGold);
}

void LeaderBoardScreen::showBoard() {
    setText(statusLabel, statusText(status), Color::white());
    if (statusPill)
        if (auto* pill = statusPill.get<SpriteRenderer>())
            pill->color = status == BoardStatus::Online       ? Color::rgb8(40, 180, 100)
                          : status == BoardStatus::Connecting ? Color::rgb8(220, 150, 30)
                                                              : Color::rgb8(110, 100, 130);
    // Offline, the local board: the player alone, with the best balance this device has seen.
    std::vector<BoardEntry> shown = top;
    // Rank 0 marks an entry with no place on the board; the loop below writes it as "-".
    if (status != BoardStatus::Online)
        shown = {BoardEntry{0, "You, on this device", static_cast<int64_t>(records.bestBalance.value), true}};
    if (status == BoardStatus::Connecting) shown.clear();
    // All ten rows are written each time, so going from ten entries to one blanks the other nine
    // and turns off their highlights.
    for (size_t i = 0; i < rows.size(); ++i) {
        BoardRow& row = rows[i];
        const bool used = i < shown.size();
        const BoardEntry* entry = used ? &shown[i] : nullptr;
        const Color colour = entry && entry->you ? kGold : kIvory;
        setText(row.rank, entry ? (entry->rank > 0 ? std::to_string(entry->rank) : "-") : "", kGold);
        setText(row.name, entry ? entry->name : "", colour);
        setText(row.score, entry ? groupedNumber(entry->score) : "", colour);
        if (row.highlight) row.highlight.setActive(entry && entry->you);
    }
    // Both start empty and both are written below, so text from the previous status disappears. A
    // rank of 0 leaves the place blank even while Online.
    std::string note, place;
    if (status == BoardStatus::Connecting)
        note = "Asking the online board...";
    else if (status == BoardStatus::Online)
        place = rank > 0 ? "Your place: #" + groupedNumber(rank) + " with " + groupedNumber(balance) + " coins" : "";
    else if (!hasLeaderboard(gameConfig()))
        note = "No online board is set up.\nYour records stay on this device.";
    else
        note = "The online board cannot be reached.\nYour records stay on this device.";
    setText(noteText, note, kMuted);
    setText(placeText, place, kGold);
    if (emptyBoard) emptyBoard.setActive(status != BoardStatus::Online);
    // With a second button the two share the row; alone, Back sits in the middle.
    const bool retry = status == BoardStatus::Offline && hasLeaderboard(gameConfig());
    // Hidden while Connecting, and when no board is configured, since asking again could not help.
    if (retryButton) retryButton->object().setActive(retry);
    if (backButton && retryButton) {
        GameObject b = backButton->object();
        b.setPosition({retry ? -kButtonSpread : 0, b.position().y, b.position().z});
        GameObject r = retryButton->object();
        r.setPosition({kButtonSpread, r.position().y, r.position().z});
    }
}

std::optional<Vec2> LeaderBoardScreen::controlScreenPoint(std::string_view control) const {
    const ColliderButton* button = control == "Back" ? backButton : control == "Retry" ? retryButton : nullptr;
    const Camera* camera = engine().mainCamera();
    // An inactive button has no point, so "Retry" can be found only while it is shown; an unknown
    // name gives none either.
    if (!button || !camera || !button->object().activeInHierarchy()) return std::nullopt;
    return camera->worldToScreenPoint(button->object().position()).xy();
}

void LeaderBoardScreen::inspect(nlohmann::json& out) const {
    auto record = [](const Record& r) {
        return nlohmann::json{{"value", r.value}, {"day", r.when ? dayText(*r.when) : ""}};
    };
    nlohmann::json board = nlohmann::json::array();
    // Lists top as held, so the local row that showBoard makes up while offline is not in it.
    for (const BoardEntry& e : top)
        board.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"you", e.you}});
    out["leaderboard"] = {{"status", statusText(status)},
                          {"reason", reason},
                          {"balance", balance},
                          {"player", player.name},
                          {"rank", rank},
                          {"top", board},
                          {"bestBalance", record(records.bestBalance)},
                          {"biggestWin", record(records.biggestWin)},
                          {"highestLevel", record(records.highestLevel)}};
}

void LeaderBoardScreen::declareOperations(Operations& ops) {
    ops.add("Back", [this] { Back(); });
    ops.add("Refresh", [this] { Refresh(); });
}

}  // namespace velmor
