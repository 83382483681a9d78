// Several processes editing one table file while another one reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TableTestUtil.h"
#include "platform/ErrorRecord.h"
#include "platform/FileReplacement.h"
#include "tables/TabTable.h"

using namespace tabletest;

namespace {

const std::string header = "Shared catalog\nid\tmag\tname\n--\t---\t----\n";
const std::string fixedRows = "S1\t1\tone\nS2\t2\ttwo\nS3\t3\tthree\n";
const int ROUNDS = 100;

// The row that writer w inserts in round k.
std::string rowOf(int w, int k) {
    return "W" + std::to_string(w) + "_" + std::to_string(k) + "\t" + std::to_string(k) + "\tw\n";
}

// Writer w: in each round inserts its row; in odd rounds also removes the
// row of the round before. Returns the failed edits.
std::string writer(const std::string& path, int w) {
    std::string failures;
    for (int k = 0; k < ROUNDS; k++) {
        TabTable row(("T\nid\tmag\tname\n-\n" + rowOf(w, k)).c_str());
        if (row.insert(path.c_str(), 0)) failures += "insert: " + std::string(last_error()) + "\n";
        if (k % 2 == 0) continue;
        TabTable gone(("T\nid\tmag\tname\n-\n" + rowOf(w, k - 1)).c_str());
        if (gone.remove(path.c_str(), 0)) failures += "remove: " + std::string(last_error()) + "\n";
    }
    return failures;
}

// The reader: searches the file until stop exists; every search must find
// the file and its fixed rows first. Returns the first few failed searches,
// and whether it searched at all.
std::string reader(const std::string& path, const std::string& stop) {
    std::string failures;
    int searches = 0, failed = 0;
    while (!exists(stop)) {
        TabTable t;
        searches++;
        bool found = t.search(path.c_str(), 0, nullptr, nullptr, nullptr, 1000000) == 0;
        std::string keys = column(t, 0) + ",";
        if (!found && failed++ < 5) failures += "search: " + std::string(last_error()) + "\n";
        if (found && keys.compare(0, 9, "S1,S2,S3,") != 0 && failed++ < 5)
            failures += "search found: " + keys + "\n";
    }
    if (searches == 0) failures += "no search ran\n";
    return failures;
}

// The lines of a file, sorted.
std::multiset<std::string> linesOf(const std::string& text) {
    std::multiset<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

class ConcurrentEdit : public ::testing::TestWithParam<int> {};

TEST_P(ConcurrentEdit, NoEditIsLostAndTheReaderAlwaysFindsTheFile) {
    const int writers = GetParam();
    ScratchDir dir;
    std::string path = dir.file("cat.tab"), stop = dir.file("stop");
    writeFile(path, header + fixedRows);

    ChildProcess read([&] { return reader(path, stop); });
    std::vector<std::unique_ptr<ChildProcess>> edits;
    for (int w = 0; w < writers; w++) edits.emplace_back(new ChildProcess([&, w] { return writer(path, w); }));
    for (int w = 0; w < writers; w++) EXPECT_EQ(edits[w]->result(), "") << "writer " << w;
    writeFile(stop, "");
    EXPECT_EQ(read.result(), "");

    // Each writer's odd rounds stay; every edit is in the file.
    std::string expected = header + fixedRows;
    for (int w = 0; w < writers; w++)
        for (int k = 1; k < ROUNDS; k += 2) expected += rowOf(w, k);
    std::string text = readFile(path);
    EXPECT_EQ(text.compare(0, header.size(), header), 0) << text;
    EXPECT_EQ(linesOf(text), linesOf(expected));
    TabTable backup;
    EXPECT_EQ(TabTable::head(dir.file("cat.tab.BAK").c_str(), backup), 0) << last_error();
    EXPECT_EQ(columns(backup), "id|mag|name");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cat.tab", "cat.tab.BAK", "stop"}));
}

TEST(ConcurrentAppend, RowsAppendedDuringAReplacementGoToTheNewFile) {
    // An append waits for a replacement under way instead of writing to the
    // file that is about to be replaced (its rows would be lost).
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    writeFile(path, header + fixedRows);
    std::string appendError = "not run";
    std::thread append;
    {
        FileReplacement replacing;
        ASSERT_EQ(replacing.begin(path.c_str()), 0) << last_error();
        replacing.stream() << header << fixedRows << "N1\t9\tnew\n";
        append = std::thread([&] {
            TabTable row("T\nid\tmag\tname\n-\nA1\t5\tappended\n");
            appendError = row.append(path.c_str()) ? last_error() : "";
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(replacing.commit(), 0) << last_error();
    }
    append.join();
    EXPECT_EQ(appendError, "");
    EXPECT_EQ(readFile(path), header + fixedRows + "N1\t9\tnew\nA1\t5\tappended\n");
}

INSTANTIATE_TEST_SUITE_P(TabTable, ConcurrentEdit, ::testing::Values(2, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_writers";
                         });

}  // namespace
