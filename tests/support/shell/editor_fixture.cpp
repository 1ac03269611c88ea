/*
 * Prepares what a plug-in editor needs in a test: installed styles, a plug-in shell, a screen size
 * and a host window. A test may call `UseScreen` to choose the scale, then opens and closes the
 * editor through the helpers here. The derived fixture adds a test plug-in and creates it after
 * the shell is installed.
 */
#include "support/shell/editor_fixture.h"

#include <stdexcept>
#include <vector>

#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_name.h"
#include "plugin/audio_plugin.h"
#include "shell/style_configuration.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/plugin/test_plugin.h"

namespace {

/// Where the editor looks for styles: a user's folder, when there is one, hides the common one.
RString StyleFolder() {
    return RTexturedStyle::GetInstalledStyleFolder();
}

}  // namespace

void EditorTest::SetUp() {
    ScratchTest::SetUp();
    InstallStyle("Default");
    InstallStyle("Silver (standard sliders)");
    Shell.ReportStartFailure = [this](const RString& message) { StartFailure = message; };
    RPluginShell::Install(&Shell);
}

void EditorTest::TearDown() {
    RWindows::Stop();
    RPluginShell::Install(nullptr);
    // Only a style file that `UseScreen` wrote is cleared away here.
    if (WroteStyleFile) ForgetStyleFile();
    // The styles stay: under Wine the test processes share this folder, and another test may be opening its editor.
    ScratchTest::TearDown();
}

std::string EditorTest::UseScreen(const RTestScreen& screen) {
    WorkArea = RRect::FromSize({0, 0}, screen.Size);
    // The percentage becomes a factor, so 150 is written as 1.5 for both axes. The returned label
    // keeps the percentage: a 1920 by 1080 screen gives "1920x1080-150".
    const std::string factor = RString::Number(screen.Percent / 100.0, 12).ToUtf8();
    WriteFile(RStyleConfiguration::GetFileName(), "<StyleConfiguration Style=\"Silver (standard sliders)\" ResizeX=\"" +
                                                      factor + "\" ResizeY=\"" + factor + "\"/>");
    WroteStyleFile = true;
    return std::to_string(screen.Size.Width) + "x" + std::to_string(screen.Size.Height) + "-" +
           std::to_string(screen.Percent);
}

void EditorTest::InstallStyle(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadFixture("styles/" + name + ".rrf");
    const std::string_view wanted(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const RString path = RFileName::Combine(StyleFolder(), RString::FromUtf8(name) + ".rrf"_s);
    // A whole copy is left as it is, since a test in another process may be reading it.
    if (ReadFile(path) == wanted) return;
    // Reached when the copy differs from the fixture, so an outdated or partly written style is
    // replaced.
    RFile::CreatePath(StyleFolder());
    WriteFile(path, wanted);
}

void EditorTest::RemoveStyles() {
    for (const char* name : {"Default", "Silver (standard sliders)"}) {
        const RString path = RFileName::Combine(StyleFolder(), RString(name) + ".rrf"_s);
        if (RFile::Exists(path)) RFile::Delete(path);
    }
}

void EditorTest::ForgetStyleFile() {
    const RString fileName = RStyleConfiguration::GetFileName();
    // A folder may stand under the file's name, and it takes a different call to remove.
    if (RFile::IsDirectory(fileName)) {
        RFile::RemoveFolder(fileName);
    } else if (RFile::Exists(fileName)) {
        RFile::Delete(fileName);
    }
}

RCustomEditor* EditorTest::OpenEditor(RAudioPlugin& plugin) {
    if (plugin.CreateEditor()) plugin.ResizeEditorToDefault();
    // Decides by the editor's state and not by the result of `CreateEditor`, so an editor that was
    // already prepared is opened too.
    if (!plugin.IsEditorPrepared()) return nullptr;
    RControl& window = plugin.GetEditor()->GetWindow();
    // The window gets its host before it is shown.
    window.SetHostWindow(&HostWindow);
    plugin.SetEditorOpen(true);
    window.Show();
    // A cast to a reference throws for a window of another type, so a null result means only that
    // no editor was prepared.
    return &dynamic_cast<RCustomEditor&>(window);
}

void EditorTest::CloseEditor(RAudioPlugin& plugin) {
    // Makes the call harmless for a plug-in whose editor was never prepared.
    if (!plugin.IsEditorPrepared()) return;
    plugin.SetEditorOpen(false);
    RControl& window = plugin.GetEditor()->GetWindow();
    // Held to the end of the method, so that closing the window and detaching it from the host
    // happen under one lock.
    const auto lock = window.LockExclusive();
    window.CloseWindow();
    window.SetHostWindow(nullptr);
}

void TestPluginEditorTest::SetUp() {
    EditorTest::SetUp();
    Plugin = MakeTestPlugin();
}

void TestPluginEditorTest::TearDown() {
    // The plug-in goes first, while the shell it was created under is still installed; the base
    // class then takes that away.
    Plugin.reset();
    EditorTest::TearDown();
}

RCustomEditor& TestPluginEditorTest::Open() {
    RCustomEditor* editor = OpenEditor(*Plugin);
    // Throwing lets the method return a reference, so tests need no null check.
    if (!editor) throw std::runtime_error("no editor");
    return *editor;
}
