/*
 * Runs a scripted web server on one background thread. Serve takes the replies in order, one
 * connection each, and files the request it read under Lock; GetRequests polls that list from the
 * test's thread. The destructor raises Stopping, which ends the wait for a connection and a silent
 * reply, and joins the thread before it closes the listener.
 */
#include "support/io/loopback_server.h"

#include <chrono>
#include <cstdlib>

#include "platform/socket.h"

LoopbackServer::LoopbackServer(std::vector<Reply> replies) : Replies(std::move(replies)) {
    if (!platform::StartSockets()) std::abort();
    Listener = loopback::Listen(Port);
    if (Listener < 0) std::abort();
    // Comes last, since Serve uses Replies and Listener as soon as it runs.
    Thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    Stopping = true;
    Thread.join();
    loopback::Close(Listener);
    platform::StopSockets();
}

std::string LoopbackServer::GetHost() const {
    return "127.0.0.1:" + std::to_string(Port);
}

std::vector<std::string> LoopbackServer::GetRequests(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(loopback::kWait);
    for (;;) {
        {
            const std::lock_guard locked(Lock);
            // Past the deadline the list is returned as it stands, possibly with fewer than
            // `count` requests.
            if (Requests.size() >= count || std::chrono::steady_clock::now() > deadline) return Requests;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void LoopbackServer::Serve() {
    constexpr int32_t kSlice = 20;
    for (const Reply& reply : Replies) {
        intptr_t connection = -1;
        // Waiting in slices of 20 ms lets Stopping be noticed soon. With kWait at 60000 that makes
        // at most 3000 tries before the server gives up.
        for (int32_t waited = 0; connection < 0 && waited < loopback::kWait && !Stopping; waited += kSlice) {
            connection = loopback::Accept(Listener, kSlice);
        }
        if (connection < 0) return;
        std::string request = ReadRequest(connection);
        {
            const std::lock_guard locked(Lock);
            // Stored before the reply goes out, so a client that has its answer finds its request
            // in the list.
            Requests.push_back(std::move(request));
        }
        if (reply.Silent) {
            while (!Stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            loopback::Send(connection, reply.Bytes);
        }
        if (reply.Reset) {
            loopback::Abort(connection);
        } else {
            loopback::Close(connection);
        }
    }
}

// The head ends with an empty line, in either line form; a stated length follows it.
std::string LoopbackServer::ReadRequest(intptr_t connection) {
    std::string request;
    // While the full length is unknown, npos keeps the loop reading.
    size_t wanted = std::string::npos;
    char block[4096];
    while (request.size() < wanted) {
        const int32_t count = loopback::Receive(connection, block, sizeof block, loopback::kWait);
        if (count <= 0) break;
        request.append(block, count);
        if (wanted != std::string::npos) continue;
        size_t end = request.find("\n\n");
        size_t separator = 2;
        // An absent form gives npos, the largest size_t, so it loses the comparison to one that
        // was found.
        if (const size_t crlf = request.find("\r\n\r\n"); crlf < end) {
            end = crlf;
            separator = 4;
        }
        if (end == std::string::npos) continue;
        const size_t length = request.find("Content-Length: ");
        // 16 is the length of the searched text, so the number starts right after it. A head that
        // ends at 40 with CRLF and states 5 bytes gives 40 + 4 + 5 = 49. A match beyond `end` lies
        // in the body and does not count.
        wanted = end + separator + (length < end ? std::strtoul(request.c_str() + length + 16, nullptr, 10) : 0);
    }
    return request;
}
