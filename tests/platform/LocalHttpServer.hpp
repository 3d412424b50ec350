/*
 * Runs one thread that polls a loopback listener and a wake pipe and serves clients one after
 * another. The constructor binds and starts the thread, url() builds an address from the port the
 * system picked, and the destructor wakes the thread through the pipe and joins it. The route map
 * is only read once the thread runs, so it needs no lock.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for the web tests: each path answers with a
// canned raw response, then the connection closes. Unknown paths get 404.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace platform_test {

class LocalHttpServer {
public:
    // `routes`: path -> the complete raw response (status line, headers, body).
    explicit LocalHttpServer(std::map<std::string, std::string> routes)
        : routes_(std::move(routes)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0, so the system picks a free one and parallel test runs do not collide;
        // getsockname below reads it back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
            ::pipe2(wake_, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot start the local HTTP server");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        char stop = 's';
        (void)!::write(wake_[1], &stop, 1);
        // The descriptors are closed only after the join, because the thread still polls them
        // until it sees the wake byte.
        thread_.join();
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void serve() {
        for (;;) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            // Tested before the listener, so a stop wins over a connection that is waiting too.
            if (fds[1].revents != 0) return;
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            answer(client);
            ::close(client);
        }
    }
    void answer(int client) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, which gives "/a". Without
        // any space, npos + 1 wraps to 0 and the whole request becomes the key.
        std::size_t start = request.find(' ') + 1;
        std::string path = request.substr(start, request.find(' ', start) - start);
        auto it = routes_.find(path);
        const std::string response =
            it != routes_.end()
                ? it->second
                : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        std::size_t sent = 0;
        while (sent < response.size()) {
            // MSG_NOSIGNAL makes a vanished client an error return here instead of a SIGPIPE that
            // would end the test process.
            ssize_t n =
                ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(client, SHUT_WR);
    }

    std::map<std::string, std::string> routes_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace platform_test
