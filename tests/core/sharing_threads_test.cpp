#include "core/buffer.h"
#include "core/encoding.h"
#include "support/core/printers.h"

#include <thread>
#include <vector>

namespace {

/// Gives each of four threads a copy of `value` and keeps none, so that any of them may be the last holder.
template <typename T, typename Work>
void ShareAmongThreads(T value, Work work) {
    std::vector<T> copies(3, value);
    copies.push_back(std::move(value));
    std::vector<std::jthread> threads;
    for (T& copy : copies) threads.emplace_back(work, std::move(copy));
}

TEST(Sharing, HoldersOfOneValueWriteAndLeaveAtOnce) {
    for (int i = 0; i < 100; ++i) {
        ShareAmongThreads(RString("shared"), [](RString text) { EXPECT_EQ(text += "!", "shared!"); });
        ShareAmongThreads(RShared<RBuffer>::Create(4096),
                          [](RShared<RBuffer> buffer) { EXPECT_EQ(++buffer.MakeUnique().GetData()[0], 1); });
    }
}

TEST(Sharing, CodePagesAreFirstUsedOnSeveralThreads) {
    ShareAmongThreads(RString("latin2"), [](const RString& name) {
        EXPECT_EQ(REncoding::GetCodec(name).Encode(u"\u0141")->View(), "\xA3");
    });
}

}  // namespace
