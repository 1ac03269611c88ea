#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

/// A stand-in web server on 127.0.0.1, in a thread of the test. It answers each connection with the next of its
/// replies and then closes it. Every wait in it is bounded, so a test that goes wrong still ends.
class LoopbackServer {
public:
    struct Reply {
        std::string Bytes;
        /// Reads the request and then says nothing, until the server stops.
        bool Silent = false;
        /// Ends the connection with a reset instead of an orderly close.
        bool Reset = false;
    };

    explicit LoopbackServer(std::vector<Reply> replies);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t GetPort() const { return Port; }
    /// "127.0.0.1:port"
    std::string GetHost() const;

    /// The requests so far, each with its body. Waits until the server has read `count` of them.
    std::vector<std::string> GetRequests(size_t count);

private:
    void Serve();
    std::string ReadRequest(intptr_t connection);

    std::vector<Reply> Replies;
    intptr_t Listener = -1;
    uint16_t Port = 0;
    std::atomic<bool> Stopping = false;
    std::mutex Lock;
    std::vector<std::string> Requests;
    std::thread Thread;
};

// The few socket calls of the server, one file for each system.
namespace loopback {

/// Only a hang waits this long, in milliseconds.
constexpr int32_t kWait = 60'000;

/// Bound to 127.0.0.1 at a free port, which it sets; -1 on failure.
intptr_t Listen(uint16_t& port);
/// -1 when nobody came in time.
intptr_t Accept(intptr_t listener, int32_t timeout);
/// 0 at the end, -1 on failure or after the time-out.
int32_t Receive(intptr_t socket, char* data, int32_t size, int32_t timeout);
bool Send(intptr_t socket, std::string_view bytes);
void Close(intptr_t socket);
/// Closes with a reset, as a peer that fails does.
void Abort(intptr_t socket);

}  // namespace loopback
