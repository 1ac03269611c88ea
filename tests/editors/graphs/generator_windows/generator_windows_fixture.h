#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "core/lock.h"
#include "dialogs/files/file_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "dsp/generator/signal_generator.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_core/control_content.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/module.h"
#include "support/fixtures.h"
#include "support/io/scratch.h"
#include "support/scratch_folder.h"

namespace generator_windows {

inline void Put(std::string& bytes, uint32_t value, int32_t size) {
    for (int32_t i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

/// A mono 16-bit WAV file of `frames` frames of `cycles` cycles of a sine, or of a sawtooth.
inline std::string ToneWav(int32_t frames, double cycles, bool sawtooth = false) {
    std::string data;
    for (int32_t i = 0; i < frames; ++i) {
        const double phase = cycles * i / frames;
        const double value =
            sawtooth ? 0.9 * (phase - std::floor(phase)) - 0.45 : 0.5 * std::sin(2 * std::numbers::pi * phase);
        Put(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767))), 2);
    }
    std::string bytes = "RIFF";
    Put(bytes, static_cast<uint32_t>(36 + data.size()), 4);
    bytes += "WAVEfmt ";
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    Put(bytes, 44100, 4);
    Put(bytes, 88200, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    bytes += "data";
    Put(bytes, static_cast<uint32_t>(data.size()), 4);
    return bytes + data;
}

/// A header that promises a format and stops.
inline constexpr std::string_view kBrokenWav{"RIFF\x10\0\0\0WAVEfmt ", 16};

/// A signal generator editor in a shown window, a scratch folder of audio files, and the user's answers to the file
/// dialog and the boxes that the generator's windows open.
///
/// The file dialog remembers its folder in the data folder, which every test process shares under Wine, and tells of
/// a remembered folder that went: the tests of this fixture run alone (their names end in "GeneratorWindow"), and
/// each starts and ends with nothing remembered.
class GeneratorWindowsTest : public RControlsTest {
protected:
    static constexpr const char* kDialogId = "AudioFileAnalysis";

    GeneratorWindowsTest() : Folder(RFile::NormalizePath(Scratch.GetPath())) {
        ForgetDialogState();
        RSignalGenerator::FillShapeNames();
        Window->SetSize({420, 300});
        Editor = &Window->Add<RSignalGeneratorEditor>("Generator"_s, Given);
        Show();
    }
    ~GeneratorWindowsTest() override {
        Window.reset();
        ForgetDialogState();
    }

    static void ForgetDialogState() {
        const RString data = RWindows::Get().GetModule().GetDataPath();
        const RString state = RFileName::Combine(data, RString(kDialogId) + ".winstate"_s);
        if (!data.IsEmpty() && RFile::Exists(state)) RFile::Delete(state);
    }

    RSignalGenerator& Generator() const { return Editor->GetEditedGenerator(); }
    RString At(const RString& name) const { return Folder + u'/' + name; }
    void Write(const RString& name, std::string_view bytes) const { ScratchTest::WriteFile(At(name), bytes); }
    /// Copies an audio fixture into the folder.
    void WriteFixture(const char* name) const {
        const std::vector<uint8_t> bytes = ReadFixture(std::string("dsp/files/") + name);
        Write(RString(name), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    /// The next file dialog chooses `name` in the folder, or is cancelled for null.
    void ChooseFile(const char* name) {
        System.Script([this, name] {
            RFileDialog& dialog = OpenDialog<RFileDialog>();
            Dialogs.push_back(dialog.GetText().ToUtf8());
            if (name == nullptr) return dialog.EndModal(RModalValue::Cancel);
            dialog.SetPath(Folder, false);
            dialog.SetFileName(RString(name), false);
            dialog.OnOk();
        });
    }
    /// The next message box is closed, and "title: message" kept in `Messages`.
    void Acknowledge() {
        System.Script([this] {
            RMessageDialogWindow& box = OpenDialog<RMessageDialogWindow>();
            auto* info = dynamic_cast<RControlContent*>(box.FindControl("Info"));
            Messages.push_back(box.GetText().ToUtf8() + ": " +
                               (info ? info->GetShownContent()->GetText().ToUtf8() : std::string()));
            box.GetButton(0).Press(box.GetButton(0).GetWindowPosition());
        });
    }

    /// For the editor, as the lock under which a host automates the generator.
    RLock HostLock;
    ScratchFolder Scratch;
    RString Folder;
    RSignalGenerator Given;
    RSignalGeneratorEditor* Editor = nullptr;
    /// The titles of the file dialogs that opened.
    std::vector<std::string> Dialogs;
    std::vector<std::string> Messages;
};

}  // namespace generator_windows
