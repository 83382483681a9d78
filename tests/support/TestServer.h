// Starts tests/support/httpd.tcl in its own process for the duration of a test.
#pragma once
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class TestServer {
public:
    // Serves files below root; every request line goes to the log file.
    explicit TestServer(const std::string& root = std::string(CAT_TEST_DATA) + "/http")
        : log_(makeLogName()) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            unsetenv("LD_PRELOAD");
            std::string script = std::string(CAT_TEST_SUPPORT) + "/httpd.tcl";
            execl(CAT_TCLSH, CAT_TCLSH, script.c_str(), "-root", root.c_str(),
                  "-log", log_.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        FILE* f = fdopen(out[0], "r");
        if (f && fscanf(f, "port %d", &port_) != 1) port_ = -1;
        if (f) fclose(f);
    }
    ~TestServer() {
        if (stdin_ >= 0) close(stdin_);
        if (pid_ > 0) {
            int status;
            waitpid(pid_, &status, 0);
        }
        std::remove(log_.c_str());
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request lines logged so far, one "METHOD TARGET" a line.
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    static std::string makeLogName() {
        return "/tmp/cat_httpd_" + std::to_string(getpid()) + "_" +
               std::to_string(counter()++) + ".log";
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string log_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = -1;
};

// The base of a GoogleTest fixture whose tests share one server: started
// before the first test of the suite (with the proxy variables unset, since
// the tests talk to 127.0.0.1 only) and stopped after the last.
template <class Fixture>
class SharedTestServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                              "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        server_ = new TestServer();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static std::string url(const std::string& path) { return server_->url(path); }
    static inline TestServer* server_ = nullptr;
};

