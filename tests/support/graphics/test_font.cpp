/*
 * Sets up fonts from the DejaVu fixture files, whose bytes are read once per file and then kept in
 * a map shared by all threads.
 */
#include "support/graphics/test_font.h"

#include <map>
#include <mutex>

#include "support/fixtures.h"

namespace {

void Load(RFont& font, const std::string& name, double size, RFontStyle style) {
    const std::vector<uint8_t>& bytes = GetTestFontFile(name);
    // The cache does not drop or change an entry, so these bytes stay valid as long as the program
    // runs.
    font.LoadFromMemory(bytes.data(), bytes.size());
    font.SetSyntheticStyle(style);
    font.SetSize(size);
}

}  // namespace

void LoadTestFont(RFont& font, double size, RFontStyle style) {
    Load(font, style.Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf", size, style);
}

void LoadMonospacedTestFont(RFont& font, double size) {
    Load(font, "DejaVuSansMono.ttf", size, {});
}

const std::vector<uint8_t>& GetTestFontFile(const std::string& name) {
    // Never destroyed, so that a static font may outlive every other object.
    static auto& files = *new std::map<std::string, std::vector<uint8_t>>;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    // The file is read before the entry is made, so a missing one throws and leaves no empty entry
    // behind.
    if (!files.contains(name)) files[name] = ReadFixture("graphics/fonts/" + name);
    return files[name];
}
