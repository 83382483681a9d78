// openForReading: files are opened, missing files and directories refused
// with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/ErrorRecord.h"
#include "platform/InputFile.h"

namespace {

// Opens a file made in a new temporary folder and reads its line back, then checks that each
// refusal returns 1, leaves the stream closed and gives the system's reason after the path.
TEST(InputFile, OpensFilesAndRefusesMissingOnesAndDirectories) {
    char dir[] = "/tmp/cat_input_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string file = std::string(dir) + "/a.txt";
    std::ofstream(file) << "line\n";

    std::ifstream in;
    ASSERT_EQ(openForReading(file.c_str(), in), 0) << last_error();
    std::string line;
    EXPECT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "line");

    // The last path uses the file a.txt as if it were a folder, which the system reports
    // differently from a missing name.
    const struct {
        std::string path;
        const char* reason;
    } refusals[] = {
        {std::string(dir) + "/none", "No such file or directory"},
        {dir, "Is a directory"},
        {file + "/x", "Not a directory"},
    };
    for (const auto& r : refusals) {
        std::ifstream refused;
        EXPECT_EQ(openForReading(r.path.c_str(), refused), 1) << r.path;
        EXPECT_EQ(last_error(), "can't open file: " + r.path + ": " + r.reason);
        EXPECT_FALSE(refused.is_open()) << r.path;
    }
    // rmdir removes only empty folders, so the file goes first.
    unlink(file.c_str());
    rmdir(dir);
}

}  // namespace
