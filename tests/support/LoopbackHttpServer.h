/*
 * The constructor binds and listens before it starts a thread, so url() works as soon as the
 * object exists. That thread loops in serve(), and handle() reads a request, stores it and writes
 * back the reply. The test's thread shares reply_ and requests_ with it under mutex_, and the
 * atomic stop_. The destructor sets stop_ and waits for the thread, which sleeps only in short
 * slices so that it notices soon.
 */
#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the outside services: it
// listens on a port the system picks, answers every request with the reply
// set by the test (status, body, a delay before answering) and records what
// it was sent. One request per connection, one connection at a time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body = "{}";
    int delayMs = 0;
  };
  struct Request {
    std::string method;
    std::string path;
    std::string body;
  };

  LoopbackHttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Port 0 left the choice to bind, so the real number has to be read back from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }

  ~LoopbackHttpServer() {
    // The join comes before the close, so the thread never polls a descriptor already given up.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }

  /// A port on which nothing listens (bound, then let go).
  static int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
  }

  std::string url(const std::string& path = "/config.json") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // A request already in its delay keeps the copy it took; the new reply serves the ones after it.
  void setReply(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }

  // Returns a copy, so the test can read it while the server goes on appending.
  std::vector<Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      handle(client);
      ::close(client);
    }
  }

  void handle(int client) {
    std::string in;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) {
        if (stop_) return;
        continue;
      }
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos) {
        headerEnd = in.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
          // Lowering keeps the length, so an offset found in the lowered copy fits `in` too. The
          // name with its colon is 15 characters, and stoul skips the space after it and stops at
          // the line's end.
          const size_t at = lower(in.substr(0, headerEnd)).find("content-length:");
          if (at != std::string::npos) contentLength = std::stoul(in.substr(at + 15));
        }
      }
      // With the blank line at 60 and a length of 5, reading ends at 69 bytes.
      if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + contentLength) break;
    }
    // The client closed or five seconds passed before the headers ended: nothing is recorded or
    // answered.
    if (headerEnd == std::string::npos) return;
    Request request;
    // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the path is the 2 characters from 5.
    const size_t sp1 = in.find(' ');
    const size_t sp2 = in.find(' ', sp1 + 1);
    request.method = in.substr(0, sp1);
    request.path = in.substr(sp1 + 1, sp2 - sp1 - 1);
    request.body = in.substr(headerEnd + 4);
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      // Recorded before the delay, so a request whose client gives up waiting still shows in
      // requests().
      requests_.push_back(request);
      reply = reply_;
    }
    // Slept in steps of 10 ms so that stop_ can cut it short; a delay of 25 becomes three steps.
    for (int waited = 0; waited < reply.delayMs && !stop_; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // MSG_NOSIGNAL below keeps a client that has already hung up from ending the test process with
    // SIGPIPE.
    const std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: application/json\r\n" +
                            "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                            reply.body;
    ::send(client, out.data(), out.size(), MSG_NOSIGNAL);
  }

  static std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  Reply reply_;
  std::vector<Request> requests_;
};

}  // namespace testsupport
