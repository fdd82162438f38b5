// LeaderBoardScreen: the controller of "LeaderBoardSampleScene". It shows the
// player's own records and the balance the slot handed over, and, when the
// configuration names an online board, sends the balance there and shows the
// top ten. Requests are polled by a routine, so no frame ever waits for the
// network; any failure leaves the local board up with "Offline".
// Nothing is credited: the slot comes back with the balance it had.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "leaderboard/board_player.h"
#include "leaderboard/board_reply.h"
#include "leaderboard/records.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"

namespace velmor {

class ColliderButton;
class HttpRequest;
class TextMesh;

inline constexpr const char* kLeaderboardSceneName = "LeaderBoardSampleScene";

enum class BoardStatus { Connecting, Online, Offline };
const char* statusText(BoardStatus status);  // "Connecting...", "Online", "Offline"

// One line of the board: rank, name, score, and the highlight behind it.
struct BoardRow {
    TextMesh* rank = nullptr;
    TextMesh* name = nullptr;
    TextMesh* score = nullptr;
    GameObject highlight;
};

struct RecordRow {
    TextMesh* value = nullptr;
    TextMesh* date = nullptr;
};

class LeaderBoardScreen : public Behavior, public Scriptable {
public:
    static constexpr float kAnswerSeconds = 6;  // a board that says nothing for this long is offline

    // Wired by the scene.
    std::array<RecordRow, 3> recordRows;  // best balance, biggest win, highest level
    TextMesh* balanceText = nullptr;
    std::array<BoardRow, kBoardSize> rows;
    TextMesh* statusLabel = nullptr;
    GameObject statusPill;
    TextMesh* noteText = nullptr;   // what an empty board says (connecting, offline)
    GameObject emptyBoard;          // the picture over an empty board
    TextMesh* placeText = nullptr;  // the player's place, once online
    ColliderButton* backButton = nullptr;
    ColliderButton* retryButton = nullptr;

    // What the screen knows.
    BoardStatus status = BoardStatus::Offline;
    std::string reason;  // why it is offline
    int32_t balance = 0;
    PlayerRecords records;
    BoardPlayer player;
    std::vector<BoardEntry> top;
    int64_t rank = 0;  // the player's place, once the board has said

    void Back();
    // Asks the board again (after it was offline); ignored while a request runs.
    void Refresh();

    void onStart() override;
    void onFrame() override;
    void inspect(nlohmann::json& out) const override;
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    Routine Connect();
    // Until the request is answered or kAnswerSeconds have passed.
    WaitUntil answerOrTimeout(std::shared_ptr<HttpRequest> request) const;
    // "" when the request came back well; else why it did not.
    std::string failure(const HttpRequest& request) const;
    void goOffline(std::string why);
    void showRecords();
    void showBoard();
};

}  // namespace velmor
