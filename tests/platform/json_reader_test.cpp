// The data-file reader both loaders share: the size cap, the file faults,
// and faults named by their field's path.
#include "platform/json_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace velmor {
namespace {

// Faults come back as text in the problem field, not as exceptions, so each case compares the
// exact wording.
TEST(ReadDataFile, ReadsUpToTheCapAndRefusesMore) {
    const testing::TempDir dir;
    const std::string small = dir.write("small.json", "{\"a\": 1}");
    FileText read = readDataFile(small);
    EXPECT_TRUE(read.ok()) << read.problem;
    EXPECT_EQ(read.text, "{\"a\": 1}");

    const std::string exact = dir.write("exact.txt", std::string(64, 'x'));
    // The cap is inclusive: 64 bytes pass a cap of 64 and fail one of 63. A refused file gives no
    // text at all, not its first 63 bytes.
    EXPECT_TRUE(readDataFile(exact, 64).ok());
    FileText over = readDataFile(exact, 63);
    EXPECT_EQ(over.problem, "larger than 63 bytes; not read");
    EXPECT_TRUE(over.text.empty());

    const std::string big = dir.write("big.json", std::string(kDataFileCap + 1, ' '));
    EXPECT_EQ(readDataFile(big).problem, "larger than 1 MiB; not read");
    EXPECT_EQ(readDataFile(dir.file("absent.json")).problem, "no such file");
    EXPECT_EQ(readDataFile(dir.path().string()).problem, "cannot be read") << "a folder";

    // Neither waits: a FIFO with no writer, nor a device without end.
    const std::string fifo = dir.file("pipe.json");
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that did not
    // look at the file's kind would hang this test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readDataFile(fifo).problem, "not a regular file; not read");
    EXPECT_EQ(readDataFile("/dev/zero").problem, "not a regular file; not read");
}

TEST(JsonReader, NamesEachFaultByItsFieldPath) {
    nlohmann::json doc;
    std::string detail;
    ASSERT_TRUE(JsonReader::parse(R"({"reels": {"count": 7.5, "colours": ["#ff0000", "red"]}, "x": 1})", doc, detail));
    // One reader gathers the faults of all the calls below, in call order, so the list compared at
    // the end depends on that order.
    JsonReader r("m.json");
    // The list names the fields allowed at the top level; x is not among them and becomes the
    // first fault.
    r.checkKnown(doc, "", {"reels"});
    const nlohmann::json& reels = doc["reels"];
    // 7.5 is both fractional and above 5, and the message names the fraction, so the kind of
    // number is judged before the range.
    EXPECT_FALSE(r.integer(reels, "reels", "count", true, 1, 5, "a whole number from 1 to 5"));
    EXPECT_FALSE(r.text(reels, "reels", "name", true));
    // This call adds no fault: the field is optional, and "0" is not taken as an index into the
    // list.
    EXPECT_TRUE(r.color(reels["colours"], "", "0", false) == std::nullopt) << "a list has no named fields";
    EXPECT_EQ(r.errors, (std::vector<std::string>{"m.json:x: unknown field",
                                                  "m.json:reels.count: must be a whole number from 1 to 5, not a "
                                                  "number with a fraction",
                                                  "m.json:reels.name: missing (expected text)"}));

    EXPECT_FALSE(JsonReader::parse("{\"a\": ", doc, detail));
    // A part of the message is enough here, since the rest is the JSON library's own wording.
    EXPECT_NE(detail.find("parse error at line 1"), std::string::npos) << detail;
}

}  // namespace
}  // namespace velmor
