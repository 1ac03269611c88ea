// The package installs the one library twice, as the VST 2.4 plug-in and inside the VST 3 bundle, and a host that
// uses both formats loads both files: two modules. Their instances must still form one set of groups, whichever file
// comes first, goes first, or loads on another thread at the same time.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "hosts/win32/analysed_editor.h"
#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"
#include "support/wait.h"

using namespace TestHost;

namespace {

std::filesystem::path ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

/// A copy of the packaged library where the VST 3 bundle keeps it, beside the tests and of this process alone.
class BundleCopy {
public:
    BundleCopy()
        : Bundle(ProgramFolder() / ("Syncor-" + std::to_string(GetCurrentProcessId()) + ".vst3")),
          File(Bundle / "Contents" / "x86_64-win" / "Syncor.vst3") {
        // One left by an earlier process of the same number goes first: this run's library replaces it whole.
        std::filesystem::remove_all(Bundle);
        std::filesystem::create_directories(File.parent_path());
        std::filesystem::copy_file(ProgramFolder() / kPackagedLibrary, File);
    }
    ~BundleCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(Bundle, ignored);
    }
    BundleCopy(const BundleCopy&) = delete;
    BundleCopy& operator=(const BundleCopy&) = delete;

    const std::filesystem::path Bundle;
    const std::filesystem::path File;
};

/// A state that switches the group's "Bypass all", which every instance of the group shows in its own state.
std::vector<uint8_t> GroupBypassState(bool on) {
    const std::string text =
        std::string(R"(<?xml version="1.0" encoding="utf-8"?><settings GroupBypass=")") + (on ? "1" : "0") + R"("/>)";
    return {text.begin(), text.end()};
}

bool ShowsGroupBypass(Instance& instance) {
    return StateValue(instance.SaveState(), "GroupBypass") == "1";
}

/// Whether `first` and `second` are in one group of the process: what one switches for its group the other sees.
bool ShareTheGroup(Instance& first, Instance& second) {
    EXPECT_TRUE(first.LoadState(GroupBypassState(true)));
    const bool shared = ShowsGroupBypass(second);
    EXPECT_TRUE(first.LoadState(GroupBypassState(false)));
    return shared && !ShowsGroupBypass(second);
}

struct Side {
    Format Kind;
    bool FromBundle;
};

class TwoFiles : public testing::Test {
protected:
    std::wstring PathOf(const Side& side) const {
        return side.FromBundle ? Copy.File.wstring() : (ProgramFolder() / kPackagedLibrary).wstring();
    }

    BundleCopy Copy;
};

TEST_F(TwoFiles, FormOneGroupWhicheverComesFirstOrGoesFirst) {
    ReportFaults();
    const Side vst2{Format::Vst2, false}, vst3{Format::Vst3, true};
    for (const auto& [first, second] : {std::pair(vst2, vst3), std::pair(vst3, vst2)}) {
        SCOPED_TRACE(first.Kind == Format::Vst2 ? "the VST 2.4 file first" : "the VST 3 file first");
        ModuleImage images[2];
        {
            std::optional<Library> earlier(std::in_place), later(std::in_place);
            ASSERT_EQ(earlier->Load(PathOf(first)), "");
            ASSERT_EQ(later->Load(PathOf(second)), "");
            images[0] = ModuleImage::Of(earlier->GetModule());
            images[1] = ModuleImage::Of(later->GetModule());
            std::unique_ptr<Instance> kept = CreatePrepared(*later, second.Kind);
            std::unique_ptr<Instance> gone = CreatePrepared(*earlier, first.Kind);
            ASSERT_TRUE(kept && gone);
            EXPECT_TRUE(ShareTheGroup(*kept, *gone));
            EXPECT_TRUE(ShareTheGroup(*gone, *kept));

            // The host closes the earlier file's track and unloads that file: the other plays on, and a track that
            // loads it again joins the same group.
            gone.reset();
            earlier.reset();
            const Channels input = Track(Noise(4096, 5), 0);
            EXPECT_NEAR(Render(*kept, input, kRate, kBlock)[0][3000], input[0][3000], 1e-6);
            earlier.emplace();
            ASSERT_EQ(earlier->Load(PathOf(first)), "");
            std::unique_ptr<Instance> again = CreatePrepared(*earlier, first.Kind);
            ASSERT_NE(again, nullptr);
            EXPECT_TRUE(ShareTheGroup(*again, *kept));
        }
        EXPECT_EQ(GetModuleHandleW(PathOf(first).c_str()), nullptr);
        EXPECT_EQ(GetModuleHandleW(PathOf(second).c_str()), nullptr);
        for (const ModuleImage& image : images) EXPECT_EQ(CountThreadsStartedIn(image), 0);
    }
}

TEST_F(TwoFiles, LoadedOnTwoThreadsAtOnceFormOneGroup) {
    for (int32_t round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        Library libraries[2];
        std::unique_ptr<Instance> instances[2];
        Gate start(2);
        const auto load = [&](int32_t side) {
            start.ArriveAndWait();
            const Side which = side == 0 ? Side{Format::Vst2, false} : Side{Format::Vst3, true};
            if (libraries[side].Load(PathOf(which)).empty())
                instances[side] = CreatePrepared(libraries[side], which.Kind);
        };
        std::thread other(load, 1);
        load(0);
        other.join();
        ASSERT_TRUE(instances[0] && instances[1]);
        EXPECT_TRUE(ShareTheGroup(*instances[0], *instances[1]));
    }
}

TEST_F(TwoFiles, AWordThatNamesNoCopyOfTheLibraryIsNotFollowed) {
    // Whatever else names itself the serving module: here the system's own library.
    const std::wstring name = L"Local\\Syncor serving module " + std::to_wstring(GetCurrentProcessId());
    const HANDLE mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(void*), name.c_str());
    ASSERT_NE(mapping, nullptr);
    auto* word = static_cast<void**>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(void*)));
    ASSERT_NE(word, nullptr);
    *word = GetModuleHandleW(L"kernel32.dll");
    {
        Library library;
        ASSERT_EQ(library.Load(PathOf({Format::Vst3, true})), "");
        std::unique_ptr<Instance> instance = CreatePrepared(library, Format::Vst3);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetName(), "Syncor");
    }
    EXPECT_EQ(*word, GetModuleHandleW(L"kernel32.dll"));
    UnmapViewOfFile(word);
    CloseHandle(mapping);
}

/// It puts the shipped data in place of the user's, for the editor's style.
using TwoFilesAnalysisDesktop = TwoFiles;

/// As a user mixes them: one VST 2.4 and two VST 3 tracks of group A, lagging 0, 10 and 20 samples; "Analyse" in the
/// first one's editor aligns all three.
TEST_F(TwoFilesAnalysisDesktop, AMixedGroupAligns) {
    const InstalledData data{"Korvane", "syncor-two-files-backup"};
    Library vst2, vst3;
    ASSERT_EQ(vst2.Load(PathOf({Format::Vst2, false})), "");
    ASSERT_EQ(vst3.Load(PathOf({Format::Vst3, true})), "");
    const std::vector<float> source = Noise(static_cast<int32_t>(kRate * 2), 11);
    const int32_t offsets[] = {0, 10, 20};
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<Instance*> playing;
    std::vector<Channels> tracks;
    for (const int32_t offset : offsets) {
        instances.push_back(offset == 0 ? CreatePrepared(vst2, Format::Vst2) : CreatePrepared(vst3, Format::Vst3));
        ASSERT_NE(instances.back(), nullptr);
        playing.push_back(instances.back().get());
        tracks.push_back(Track(source, offset));
    }
    Instance& first = *playing[0];
    ASSERT_TRUE(first.LoadState(MainTrackState()));
    {
        TopmostEditor editor(first);
        const Player player(playing, tracks, kRate, kBlock);
        ASSERT_TRUE(editor.ClickAnalyse()) << "The button \"Analyse\" is not on the screen";
        editor.PumpUntil([&] { return DelayOf(*playing[1]) == 10; });
    }
    for (size_t track = 0; track < playing.size(); ++track) {
        EXPECT_EQ(DelayOf(*playing[track]), 20 - offsets[track]) << track;
        EXPECT_NE(StateValue(playing[track]->SaveState(), "InvertPhase"), "1") << track;
    }
}

/// As a VST 2.4 host holds the library: loaded and freed, with no "ExitDll".
class Vst2File {
public:
    explicit Vst2File(const std::wstring& path) : Module(LoadLibraryW(path.c_str())) {}
    ~Vst2File() {
        if (Module) FreeLibrary(Module);
    }
    Vst2File(const Vst2File&) = delete;
    Vst2File& operator=(const Vst2File&) = delete;

    std::unique_ptr<Instance> Create() {
        std::string error;
        std::unique_ptr<Instance> instance =
            CreateVst2(reinterpret_cast<void*>(GetProcAddress(Module, "VSTPluginMain")), error);
        EXPECT_NE(instance, nullptr) << error;
        if (instance) instance->Prepare(kRate, kBlock);
        return instance;
    }

    const HMODULE Module;
};

/// The VST 3 bundle serves; the VST 3 host closes its track and unloads the bundle first, and the VST 2.4 file, which
/// its host frees without "ExitDll", lets the bundle go last, from its own unloading. Tracks that come and go through
/// the VST 2.4 file leave no handle behind, and the editor that one of them opened leaves nothing running.
TEST_F(TwoFilesAnalysisDesktop, TheServingCopyGoesWithTheFileThatKeptItLast) {
    ReportFaults();
    const InstalledData data{"Korvane", "syncor-two-files-backup"};
    ModuleImage images[2];
    {
        std::optional<Library> bundle(std::in_place);
        ASSERT_EQ(bundle->Load(Copy.File.wstring()), "");
        images[0] = ModuleImage::Of(bundle->GetModule());
        std::unique_ptr<Instance> vst3 = CreatePrepared(*bundle, Format::Vst3);
        Vst2File file(PathOf({Format::Vst2, false}));
        ASSERT_NE(file.Module, nullptr);
        images[1] = ModuleImage::Of(file.Module);
        std::unique_ptr<Instance> first = file.Create();
        ASSERT_TRUE(vst3 && first);
        EXPECT_TRUE(ShareTheGroup(*vst3, *first));
        // What the first tracks make once stays while the library does; what each track makes goes with it.
        std::optional<int32_t> handles;
        for (int32_t round = 0; round < 3; ++round) {
            std::vector<std::unique_ptr<Instance>> tracks;
            for (int32_t track = 0; track < 6; ++track) tracks.push_back(file.Create());
            ASSERT_TRUE(tracks.back());
            EXPECT_TRUE(ShareTheGroup(*tracks.back(), *vst3));
            tracks.clear();
            const int32_t count = CountHandles();
            if (handles) {
                EXPECT_LE(count, *handles) << round;
            }
            handles = count;
        }
        vst3.reset();
        bundle.reset();
        EXPECT_NE(GetModuleHandleW(Copy.File.wstring().c_str()), nullptr);

        const Channels input = Track(Noise(4096, 5), 0);
        EXPECT_NEAR(Render(*first, input, kRate, kBlock)[0][3000], input[0][3000], 1e-6);
        {
            TopmostEditor editor(*first);
            EXPECT_TRUE(editor.FindAnalyse().has_value()) << "The editor does not show";
            EXPECT_GT(CountThreadsStartedIn(images[0]), 0);
        }
    }
    // A thread left in the unloaded code would fault within this while.
    Sleep(200);
    EXPECT_EQ(GetModuleHandleW(Copy.File.wstring().c_str()), nullptr);
    EXPECT_EQ(GetModuleHandleW(PathOf({Format::Vst2, false}).c_str()), nullptr);
    for (const ModuleImage& image : images) EXPECT_EQ(CountThreadsStartedIn(image), 0);
}

}  // namespace
