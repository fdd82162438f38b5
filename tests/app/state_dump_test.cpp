// The state dump is written whatever bytes a controller's state holds.
#include "app/state_dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/behavior.h"
#include "platform/scriptable.h"
#include "platform/utf8.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

// State as an older build may have stored it: a server text with bytes that are not UTF-8.
class StoredText : public Behavior, public Scriptable {
public:
    void inspect(nlohmann::json& out) const override { out["stored"] = {{"key", "\xff\xfe"}, {"name", "ok"}}; }
};

class StateDumpTest : public testing::EngineTest {};

TEST_F(StateDumpTest, TextThatIsNotUtf8IsReplacedAndTheDumpStillWritten) {
    engine().create("Holder").add<StoredText>();
    testing::TempDir dir;
    const std::string path = dir.file("state.json");
    for (int run = 0; run < 2; ++run) {  // and again: one bad value never stops later dumps
        ASSERT_TRUE(writeState(engine(), path));
        const std::string text = dir.read("state.json");
        EXPECT_TRUE(isValidUtf8(text));
        nlohmann::json state = nlohmann::json::parse(text);
        EXPECT_EQ(state["stored"]["name"], "ok");
        EXPECT_NE(state["stored"]["key"].get<std::string>(), "\xff\xfe");
    }
}

}  // namespace
}  // namespace velmor
