// Tests of HelperProcess: real programs (/bin/sh, /bin/sleep) on the
// socket, with a shared page.
#include "platform/HelperProcess.h"
#include "platform/ErrorRecord.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Everything the helper writes until it ends its output.
std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    return text;
}

}  // namespace

// The helper's descriptors are the socket (0 and 1), standard error and the
// shared page (3); one this process left open without close-on-exec is not
// passed on. It reads what is sent up to the end of its input.
TEST(HelperProcess, GetsTheSocketTheSharedPageAndStandardErrorAlone) {
    FileDescriptor leaked(open("/dev/null", O_RDONLY));
    ASSERT_TRUE(leaked.valid());
    SharedPage page;
    ASSERT_EQ(page.create(), 0) << last_error();
    memcpy(page.data(), "shared", 6);
    HelperProcess helper;
    // The listing shows the folder's own descriptor (4) as well.
    ASSERT_EQ(helper.start({"/bin/sh", "-c",
                            "cd /proc/self/fd && echo *; head -c 6 /proc/self/fd/3; echo; cat"},
                           page.fd(), 3),
              0)
        << last_error();
    ASSERT_EQ(send(helper.socket(), "hello", 5, MSG_NOSIGNAL), 5);
    helper.endInput();
    EXPECT_EQ(readAll(helper.socket()), "0 1 2 3 4\nshared\nhello");
    EXPECT_EQ(helper.wait(), "exited with status 0");
}

TEST(HelperProcess, ProgramThatCannotStartIsNamed) {
    HelperProcess helper;
    EXPECT_EQ(helper.start({"/nonexistent/helper"}), 1);
    EXPECT_STREQ(last_error(), "can't start /nonexistent/helper: No such file or directory");
    EXPECT_EQ(helper.socket(), -1);
    EXPECT_EQ(helper.wait(), "");
}

// A running helper holds memory; killed, it is reaped with its signal.
TEST(HelperProcess, KilledHelperIsReapedWithItsSignal) {
    HelperProcess helper;
    ASSERT_EQ(helper.start({"/bin/sleep", "60"}), 0) << last_error();
    EXPECT_GT(helper.residentBytes(), 0u);
    helper.kill();
    EXPECT_EQ(helper.wait(), "killed by signal 9 (Killed)");
    EXPECT_EQ(helper.residentBytes(), 0u);
}

// A helper given time to end by itself is reaped with its own status; one
// that does not end in that time is left running (for the owner to kill).
TEST(HelperProcess, WaitForExitGivesAHelperTimeToEnd) {
    HelperProcess ending;
    ASSERT_EQ(ending.start({"/bin/sh", "-c", "cat >/dev/null; sleep 0.1; exit 3"}), 0)
        << last_error();
    ending.endInput();
    EXPECT_TRUE(ending.waitForExit(10000));
    EXPECT_EQ(ending.wait(), "exited with status 3");

    HelperProcess staying;
    ASSERT_EQ(staying.start({"/bin/sleep", "60"}), 0) << last_error();
    EXPECT_FALSE(staying.waitForExit(20));
    EXPECT_GT(staying.residentBytes(), 0u);
    staying.kill();
    EXPECT_EQ(staying.wait(), "killed by signal 9 (Killed)");
}
