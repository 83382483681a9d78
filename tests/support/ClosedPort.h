// Servers that cannot answer, whatever runs on this machine.
#pragma once
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// A port on 127.0.0.1 that this object holds bound without listening:
// every connection to it is refused at once, and no other program can
// take it while the object lives.
class ClosedPort {
public:
    ClosedPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~ClosedPort() {
        if (fd_ >= 0) close(fd_);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    // The port, or -1 when none could be bound.
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = -1;
};

// While alive, HTTP requests to every host but 127.0.0.1 (where the test
// servers are) go through a proxy on a closed port and are refused: the
// default catalog server, say, can never answer, whatever listens on its
// host. libcurl reads the proxy settings at each request.
class OtherHostsRefused {
public:
    OtherHostsRefused() {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy"}) save(name);
        setenv("http_proxy", proxy_.url().c_str(), 1);
        setenv("https_proxy", proxy_.url().c_str(), 1);
        setenv("HTTPS_PROXY", proxy_.url().c_str(), 1);
        setenv("no_proxy", "127.0.0.1", 1);
    }
    ~OtherHostsRefused() {
        for (const Saved& s : saved_) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }
    OtherHostsRefused(const OtherHostsRefused&) = delete;
    OtherHostsRefused& operator=(const OtherHostsRefused&) = delete;

    bool ready() const { return proxy_.port() > 0; }

private:
    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    void save(const char* name) {
        const char* v = getenv(name);
        saved_[count_++] = Saved{name, v != nullptr, v ? v : ""};
    }

    ClosedPort proxy_;
    Saved saved_[4];
    int count_ = 0;
};
