#include "gui_core/control_loader.h"

#include <algorithm>

#include "core/exception.h"
#include "core/thread_priority.h"
#include "dsp/generator/value_signal_generator_shape.h"
#include "gui_core/layout.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "io/xml_item.h"
#include "values/enum_names.h"
#include "values/locale.h"
#include "values/value_enum.h"
#include "values/value_number.h"
#include "values/value_units.h"

namespace {

/// Kept sorted by tag, without regard to case.
template <typename Entry>
class RCreatorTable {
public:
    const Entry* Find(const RString& tag) const {
        const auto found = LowerBound(tag);
        return found != Entries.end() && RString::CompareNoCase(RString((*found)->Tag), tag) == 0 ? found->get()
                                                                                                  : nullptr;
    }
    void Add(std::unique_ptr<Entry> entry) {
        const RString tag(entry->Tag);
        const auto place = LowerBound(tag);
        if (place != Entries.end() && RString::CompareNoCase(RString((*place)->Tag), tag) == 0)
            RThrow(RErrorCode::InvalidArgument, "The XML tag \"{0}\" is registered already.", tag);
        Entries.insert(place, std::move(entry));
    }
    size_t GetCount() const { return Entries.size(); }
    void Clear() { Entries.clear(); }

private:
    auto LowerBound(const RString& tag) const {
        return std::lower_bound(Entries.begin(), Entries.end(), tag, [](const auto& entry, const RString& key) {
            return RString::CompareNoCase(RString(entry->Tag), key) < 0;
        });
    }

    std::vector<std::unique_ptr<Entry>> Entries;
};

struct RRegistry {
    RCreatorTable<RControl::RXmlLoader::Creator> Controls;
    RCreatorTable<RControl::RXmlLoader::ValueCreator> Values;
    bool Initialized = false;
};

RRegistry& GetRegistry() {
    static RRegistry registry;
    return registry;
}

}  // namespace

void RControl::RXmlLoader::Initialize() {
    RRegistry& registry = GetRegistry();
    if (registry.Initialized) return;
    registry.Initialized = true;

    RegisterLayout<RLayoutGrid>("grid");
    RegisterLayout<RLayoutTop>("top");
    RegisterLayout<RLayoutLeft>("left");
    RegisterLayout<RLayoutRight>("right");
    RegisterLayout<RLayoutBottom>("bottom");
    RegisterLayout<RLayoutCorner>("corner");
    RegisterLayout<RLayoutVertical>("vertical");
    RegisterLayout<RLayoutHorizontal>("horizontal");
    RegisterLayout<RLayoutSwitch>("overlay");
    RegisterLayout<RLayoutOccupyBorder>("occupyborder");

    RegisterValue<RValueNumber<int32_t>>("int");
    RegisterValue<RValueNumber<int32_t>>("int32");
    RegisterValue<RValueNumber<int64_t>>("int64");
    RegisterValue<RValueNumber<int16_t>>("int16");
    RegisterValue<RValueNumber<float>>("float");
    RegisterValue<RValueNumber<double>>("double");
    RegisterValue<RValueStepDouble>("stepdouble");
    RegisterValue<RValuePercents>("percents");
    RegisterValue<RValueFrequency>("frequency");
    RegisterValue<RValueFrequencyLog>("frequencylog");
    RegisterValue<RValueFrequencyLinear>("frequencylinear");
    RegisterValue<RValueVolume>("volume");
    RegisterValue<RValuePan>("panorama");
    RegisterValue<RValuePitch>("pitch");
    RegisterValue<RValueTimeMS>("timems");
    RegisterValue<RValueSignalGeneratorShape>("signalgeneratorshape");
    RegisterValue<RValueEnum<RStdIcon>>("stdicon");
    RegisterValue<RValueEnum<RStdBitmap>>("stdbitmap");
    RegisterValue<RValueEnum<RStdCursor>>("stdcursor");
    RegisterValue<RValueEnum<RStdFont>>("stdfont");
    RegisterValue<RValueEnum<RStdColor>>("stdcolor");
    RegisterValue<RValueEnum<RHorizontalObjectLayout>>("horizontalobjectlayout");
    RegisterValue<RValueEnum<RVerticalObjectLayout>>("verticalobjectlayout");
    RegisterValue<RValueEnum<RLocale::Language>>("language");
    RegisterValue<RValueEnum<RLocale::Country>>("country");
    RegisterValue<RValueEnum<RThreadPriority>>("threadpriority");
    RegisterValue<RValueEnum<RControlType>>("controltype");
    RegisterValue<RValueEnum<RCaptionType>>("captiontype");
    RegisterValue<RValueEnum<RModalValue>>("modalvalue");
    RegisterValue<RValueEnum<RCheckBoxState>>("checkboxstate");
}

void RControl::RXmlLoader::Clear() {
    RRegistry& registry = GetRegistry();
    registry.Values.Clear();
    registry.Controls.Clear();
    registry.Initialized = false;
}

void RControl::RXmlLoader::AddControlCreator(std::unique_ptr<Creator> creator) {
    Initialize();
    GetRegistry().Controls.Add(std::move(creator));
}

void RControl::RXmlLoader::AddValueCreator(std::unique_ptr<ValueCreator> creator) {
    Initialize();
    GetRegistry().Values.Add(std::move(creator));
}

void RControl::RXmlLoader::RegisterControls(std::span<const ControlRow> rows) {
    for (const ControlRow& row : rows) AddControlCreator(std::make_unique<Control>(row.Tag, row.Make));
}

const RControl::RXmlLoader::Creator* RControl::RXmlLoader::FindCreator(const RString& tag) {
    Initialize();
    return GetRegistry().Controls.Find(tag);
}

const RControl::RXmlLoader::ValueCreator* RControl::RXmlLoader::FindValueCreator(const RString& tag) {
    Initialize();
    return GetRegistry().Values.Find(tag);
}

size_t RControl::RXmlLoader::GetCreatorCount() {
    Initialize();
    return GetRegistry().Controls.GetCount();
}

size_t RControl::RXmlLoader::GetValueCreatorCount() {
    Initialize();
    return GetRegistry().Values.GetCount();
}

void RControl::RXmlLoader::CreateChildren(RControl& parent, const RXmlItem& item, bool attach) {
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const RXmlItem& sub = item.GetSubItem(i);
        if (const Creator* creator = FindCreator(sub.GetName())) creator->Create(parent, sub, attach);
    }
}

std::unique_ptr<RValue> RControl::RXmlLoader::CreateValue(const RXmlItem& item) {
    const RString type = item.GetRequiredAttribute("type");
    const ValueCreator* creator = FindValueCreator(type);
    return creator ? creator->Create(item) : nullptr;
}

void RControl::RXmlLoader::Control::Create(RControl& parent, const RXmlItem& item, bool attach) const {
    RControl& control = Make(parent);
    control.ReadDefinition(item);
    if (!attach || &control == parent.GetClientLayoutControl()) return;
    RLayout* layout = parent.GetLastLayout();
    if (!layout) RThrow("A control of a layout item has no layout to join.");
    layout->AddControlDefault(control);
    layout->ReadControlAttributes(control, item);
}
