/*
 * Lets four threads read the same two resources of one pack at once, a compressed one through Open
 * and a plain one as a memory stream. The pack is loaded before the threads start and only read
 * afterwards, and each thread counts its own mismatches for the check after the joins.
 */
#include <thread>
#include <vector>

#include "io/resource_pack.h"
#include "support/core/printers.h"
#include "support/fixtures.h"
#include "support/io/bytes.h"

namespace {

std::string Repeated(std::string_view text, int32_t count) {
    std::string result;
    for (int32_t i = 0; i < count; ++i) result += text;
    return result;
}

}  // namespace

// Every plug-in instance looks its pictures up when it is made, and hosts make instances on several threads.
TEST(ResourceReaders, ShareOneResourceAcrossThreads) {
    const std::vector<uint8_t> file = ReadFixture("io/packs/style.rrf");
    // Has to outlive the pack, which borrows its bytes from here.
    RMemoryStream source(file);
    RResourcePack pack;
    pack.LoadFromMemoryStream(source);
    // The unpacked content of the resource: 2 times 4096, so 8192 bytes.
    const std::string packed = Repeated("ab", 4096);

    constexpr int32_t kReaders = 4;
    std::vector<int32_t> mismatches(kReaders, 0);
    std::vector<std::thread> readers;
    // Each thread gets a counter of its own, so counting needs no lock; the vector must not grow
    // while they run.
    for (int32_t& count : mismatches) {
        readers.emplace_back([&pack, &packed, &count] {
            for (int round = 0; round < 50; ++round) {
                if (ReadToEnd(*pack.GetResource("Packed").Open()) != packed) ++count;
                RMemoryStream plain = pack.GetResource("plain").GetMemoryStream();
                if (ReadToEnd(plain) != "plain bytes") ++count;
            }
        });
    }
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(mismatches, std::vector<int32_t>(kReaders, 0));
}
