/*
 * Gives each test its scratch folder and simple file helpers. SetUp creates the folder and stores
 * its normalised path, on which At builds; TearDown destroys the folder object. The helpers open
 * files in binary mode, so line ends pass unchanged.
 */
#include "support/io/scratch.h"

#include <cstdio>
#include <memory>

#include "io/file.h"
#include "platform/files.h"

void ScratchTest::SetUp() {
    Folder = RFile::NormalizePath(Scratch.emplace().GetPath());
}

void ScratchTest::TearDown() {
    Scratch.reset();
}

RString ScratchTest::At(const RString& name) const {
    return Folder + u'/' + name;
}

void ScratchTest::WriteFile(const RString& path, std::string_view bytes) {
    // Closes the file on the early return of a failed ASSERT too, and does not call fclose on
    // null.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFile(path, "wb"), std::fclose);
    ASSERT_TRUE(file) << path.ToUtf8();
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
}

std::string ScratchTest::ReadFile(const RString& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFile(path, "rb"), std::fclose);
    std::string bytes;
    if (!file) return bytes;
    char block[4096];
    // The last block may be short, so `count` and not the block size is appended.
    for (size_t count; (count = std::fread(block, 1, sizeof block, file.get())) > 0;) bytes.append(block, count);
    return bytes;
}
