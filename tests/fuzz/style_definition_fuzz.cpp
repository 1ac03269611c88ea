// Seeds: fixtures/styles

#include <algorithm>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "gui_core/drawer_using_style.h"
#include "gui_core/style_reads.h"
#include "gui_core/window.h"
#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "styles/textured_style.h"
#include "support/gui_core/offscreen_window_system.h"
#include "support/gui_core/test_controls.h"
#include "values/enum_names.h"

// Each input is a style definition file. It is read and attached at two size factors, and at each every control kind
// is drawn in its states, with the items that the lists, trees, tab sets and menus draw. A definition that the style
// refuses is no finding; a crash, an overflow or an input that runs into the time limit is.

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

/// Drawing lands in a cell of this size; what lies outside it is clipped.
constexpr RSize kCell{320, 160};
/// The longest side that a control is drawn at, so that a definition of huge sizes still draws in reasonable time.
constexpr int32_t kMaxSide = 1024;

RTexturedStyle& GetStyle() {
    return static_cast<RTexturedStyle&>(RWindows::Get().GetStyle());
}

/// The window that the controls are drawn in. The GUI starts with the first input and runs until the process ends.
RWindow& GetWindow() {
    static RWindow* window = nullptr;
    if (!window) {
        RWindows::Start(*RModule::EnsureGlobalResources(), std::make_unique<RTexturedStyle>(),
                        std::make_unique<ROffscreenWindowSystem>());
        RWindowOptions options;
        options.Size = kCell;
        window = new RWindow("Fuzz"_s, nullptr, "Fuzz"_s, options);
    }
    return *window;
}

void DrawItems(RTexturedStyle& style, RControl& host, RBitmap& cell) {
    RDrawerUsingStyle drawer(style, RDrawStateFlag::Enabled);
    drawer.SetTarget(&cell);
    const int32_t w = std::clamp(style.ScaleX(60), 1, kMaxSide), h = std::clamp(style.ScaleY(22), 1, kMaxSide);
    for (bool selected : {false, true}) {
        style.DrawTab(host, drawer, RRect::FromSize({2, 2}, {w, h}), selected);
        style.DrawMenuBarItem(host, drawer, RRect::FromSize({2, 2}, {w, h}), selected, true);
        style.DrawTreeExpander(host, drawer, RRect::FromSize({4, 4}, {13, 13}), {10, 10}, selected);
        style.DrawSplitterBar(host, drawer, RRect::FromSize({4, 4}, {6, 20}), RDirection::Vertical, selected);
        style.DrawSplitterBar(host, drawer, RRect::FromSize({4, 4}, {20, 6}), RDirection::Horizontal, selected);
    }
    for (const RItemLook look :
         {RItemLook{.Selected = true}, RItemLook{.Current = true}, RItemLook{.Selected = true, .Current = true}})
        style.DrawItemBackground(host, drawer, RRect::FromSize({2, 2}, {2 * w, h}), look);
    for (int32_t i = 0; i < 3; ++i)
        style.DrawCheckIcon(host, drawer, static_cast<RCheckBoxState>(i), RRect::FromSize({2, 2}, {12, 12}));
    style.DrawTreeLine(host, drawer, {2, 10}, {60, 10});
    style.DrawTreeLine(host, drawer, {10, 2}, {10, 60});
}

void DrawEveryKind(RTexturedStyle& style, RControl& window) {
    const RDrawState e = RDrawStateFlag::Enabled;
    const RDrawState states[] = {e,
                                 e | RDrawStateFlag::Highlighted | RDrawStateFlag::Focused,
                                 e | RDrawStateFlag::Clicked | RDrawStateFlag::Highlighted,
                                 {}};
    RBitmap cell(kCell);
    for (int32_t kind = 0; kind < REnum<RControlType>::GetCount(); ++kind) {
        const auto type = static_cast<RControlType>(kind);
        const RSize wanted = style.GetDefaultSize(type);
        const RSize size{std::clamp(wanted.Width, 10, kMaxSide), std::clamp(wanted.Height, 10, kMaxSide)};
        for (const RDrawState state : states) {
            auto& sample = window.Add<RStyledSample>(type, size);
            sample.State = state;
            sample.Check = static_cast<RCheckBoxState>(kind % 3);
            sample.Radio = state.Has(RDrawStateFlag::Highlighted);
            if (type == RControlType::Window || type == RControlType::Panel)
                sample.SetText("Caption"_s,
                               state.Has(RDrawStateFlag::Clicked) ? RCaptionType::Large : RCaptionType::Small);
            RDrawerUsingStyle drawer(style, state);
            drawer.SetTarget(&cell);
            RDrawer sub(drawer, {4, 4}, size);
            style.DrawControl(sample, sub);
            if (kind == static_cast<int32_t>(RControlType::ListBox) && state == e) DrawItems(style, sample, cell);
            window.DeleteChild(sample);
        }
    }
}

uint32_t ReadWord(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

void WriteWord(uint8_t* at, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

/// The definition document of a style file: inflated, or as it stands where it does not inflate.
std::vector<uint8_t> ReadDocument(const uint8_t* data, size_t size) {
    try {
        RMemoryStream compressed(std::span<const uint8_t>(data, size));
        RZLibStream inflater(compressed, RZLibStream::Mode::Decompress);
        std::vector<uint8_t> document;
        uint8_t buffer[4096];
        while (const int32_t read = inflater.Read(buffer, sizeof buffer))
            document.insert(document.end(), buffer, buffer + read);
        return document;
    } catch (const RException&) {
        return {data, data + size};
    }
}

/// Numbers at and past the ends of what a definition's numbers may be.
constexpr const char* kHostileNumbers[] = {"1e400", "-1e400",     "1e38",        "1e9",        "4000",
                                           "65536", "2147483647", "-2147483648", "4294967296", "99999999999999999999",
                                           "-1",    "0",          "0.000001"};

/// Replaces one number of the document, picked by `random`, with a hostile number or a mutation of it. Returns the
/// document's new length, or 0 when it holds no number.
size_t MutateAttribute(std::vector<uint8_t>& document, size_t used, std::minstd_rand& random) {
    std::vector<size_t> values;
    for (size_t i = 0; i + 2 < used; ++i) {
        const uint8_t first = document[i + 2];
        if (document[i] == '=' && document[i + 1] == '"' && (first == '-' || (first >= '0' && first <= '9')))
            values.push_back(i + 2);
    }
    if (values.empty()) return 0;
    const size_t first = values[random() % values.size()];
    const auto close = std::find(document.begin() + static_cast<ptrdiff_t>(first),
                                 document.begin() + static_cast<ptrdiff_t>(used), '"');
    const size_t last = static_cast<size_t>(close - document.begin());
    std::vector<uint8_t> value(document.begin() + static_cast<ptrdiff_t>(first), close);
    if (random() % 4 != 0) {
        const char* number = kHostileNumbers[random() % std::size(kHostileNumbers)];
        value.assign(number, number + std::strlen(number));
    } else {
        const size_t length = value.size();
        value.resize(length + 32);
        value.resize(LLVMFuzzerMutate(value.data(), length, value.size()));
    }
    std::vector<uint8_t> result(document.begin(), document.begin() + static_cast<ptrdiff_t>(first));
    result.insert(result.end(), value.begin(), value.end());
    result.insert(result.end(), document.begin() + static_cast<ptrdiff_t>(last),
                  document.begin() + static_cast<ptrdiff_t>(used));
    if (result.size() > document.size()) return 0;
    std::copy(result.begin(), result.end(), document.begin());
    return result.size();
}

}  // namespace

/// The shipped styles carry their fonts and come to some 1.5 MB, beyond the fuzzer's usual limit on inputs; the
/// limit here leaves room for their documents stored plain. Crossing two style files over makes nothing that reads,
/// so that is left out. Either flag on the command line wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char limit[] = "-max_len=1800000";
    static char crossOver[] = "-cross_over=0";
    const auto given = [](std::string_view name) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [name](const char* argument) { return std::string_view(argument).starts_with(name); });
    };
    if (!given("-max_len=")) arguments.insert(arguments.begin() + 1, limit);
    if (!given("-cross_over=")) arguments.insert(arguments.begin() + 1, crossOver);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    return 0;
}

/// Most mutations go into the definition document, which a shipped file holds deflated: it is inflated, mutated and
/// stored plain, as a definition may be. Most of those change one number of the document, most often to one at or
/// past the ends of what the style can take, and so keep it well formed. The rest go anywhere in the file.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    constexpr size_t kHeader = 12;
    std::minstd_rand random(seed);
    if (size < kHeader || random() % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    const size_t length = ReadWord(data + 4);
    if (length > size - kHeader) return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<uint8_t> document = ReadDocument(data + kHeader, length);
    const size_t rest = size - kHeader - length;
    if (kHeader + rest >= maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    const size_t used = document.size();
    const size_t room = std::min(maxSize - kHeader - rest, used + 256);
    if (used > room) return LLVMFuzzerMutate(data, size, maxSize);
    document.resize(room);
    size_t mutated = random() % 5 != 0 ? MutateAttribute(document, used, random) : 0;
    if (mutated == 0) mutated = LLVMFuzzerMutate(document.data(), used, room);
    std::memmove(data + kHeader + mutated, data + kHeader + length, rest);
    std::memcpy(data + kHeader, document.data(), mutated);
    WriteWord(data + 4, static_cast<uint32_t>(mutated));
    return kHeader + mutated + rest;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RWindow& window = GetWindow();
    RTexturedStyle& style = GetStyle();
    try {
        RMemoryStream input(std::span<const uint8_t>(data, size));
        style.LoadResources(input);
        for (const char16_t* factor : {u"0.75", u"2"}) {
            RXmlItem settings("settings"_s);
            settings.SetAttribute("ResizeX"_s, RString::Borrow(factor));
            settings.SetAttribute("ResizeY"_s, RString::Borrow(factor));
            style.RBaseStyle::Load(settings);
            style.SetOwner(&RWindows::Get());
            DrawEveryKind(style, window);
        }
    } catch (const RException&) {
    }
    // Whatever the input did, the fonts that were read last still measure text.
    if (style.HasResources()) {
        if (RFont* font = style.GetFont(RStdFont::Normal, nullptr, {}); font->IsOpen()) font->GetTextWidth(u"Ag"_s);
    }
    return 0;
}
