#include "support/io/silent_name_service.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/socket.h"

namespace {

struct Silence {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Ended = false;
    int32_t Asked = 0;
    int32_t Waiting = 0;
};

Silence& State() {
    // Never deleted, so a look-up on a thread that is still running at exit finds a live mutex.
    static auto* state = new Silence;
    return *state;
}

std::optional<platform::HostEntry> AnswerNothing(const std::string&) {
    Silence& state = State();
    std::unique_lock lock(state.Lock);
    ++state.Asked;
    ++state.Waiting;
    // Wakes WaitUntilAsked, which shares the condition variable with the sleeping look-ups.
    state.Changed.notify_all();
    state.Changed.wait(lock, [&] { return state.Ended; });
    --state.Waiting;
    // Lets the destructor check whether this was the last one.
    state.Changed.notify_all();
    return std::nullopt;
}

}  // namespace

SilentNameService::SilentNameService() {
    {
        const std::lock_guard lock(State().Lock);
        State().Ended = false;
        State().Asked = 0;
    }
    platform::SubstituteNameService(AnswerNothing);
}

SilentNameService::~SilentNameService() {
    platform::SubstituteNameService(nullptr);
    Silence& state = State();
    std::unique_lock lock(state.Lock);
    state.Ended = true;
    state.Changed.notify_all();
    state.Changed.wait(lock, [&] { return state.Waiting == 0; });
}

int32_t SilentNameService::WaitUntilAsked(int32_t count) {
    // Long enough for any loaded machine; it only keeps a look-up that never comes from hanging the test.
    constexpr auto kHang = std::chrono::minutes(2);
    Silence& state = State();
    std::unique_lock lock(state.Lock);
    state.Changed.wait_for(lock, kHang, [&] { return state.Asked >= count; });
    return state.Asked;
}
