#include "core/exception.h"
#include "gui_core/control.h"
#include "gui_core/control_loader.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"
#include "values/enum_names.h"

namespace {

/// The switches that a definition sets by name, in the order they are read after "collapsed".
struct RFlagAttribute {
    const char* Name;
    RControlFlag Flag;
};

template <typename E>
bool ReadNameAttribute(const RXmlItem& item, const char* name, E& value) {
    const RString* text = item.FindAttribute(name);
    if (!text) return false;
    value = REnum<E>::FromName(*text);
    return true;
}

void ReadFlags(RControl& control, const RXmlItem& item, std::initializer_list<RFlagAttribute> flags) {
    for (const RFlagAttribute& attribute : flags) {
        bool on = false;
        if (ReadSwitchAttribute(item, attribute.Name, on)) control.SetFlag(attribute.Flag, on);
    }
}

}  // namespace

void RControl::ReadDefinition(const RXmlItem& item) {
    Id = item.GetAttribute("id", Id);
    bool on = false;
    if (ReadSwitchAttribute(item, "visible", on)) SetVisible(on);
    RControlType type{};
    if (ReadNameAttribute(item, "controltype", type)) SetControlType(type);
    if (ReadSwitchAttribute(item, "enabled", on)) SetEnabled(on);
    ReadFlags(*this, item, {{"tabstop", RControlFlag::TabStop}});
    RStdFont font{};
    if (ReadNameAttribute(item, "font", font)) SetFont(font);

    ReadIntegerAttribute(item, "posx", Geometry.Position.X);
    ReadIntegerAttribute(item, "posy", Geometry.Position.Y);
    ReadIntegerAttribute(item, "sizex", Geometry.Size.Width);
    ReadIntegerAttribute(item, "sizey", Geometry.Size.Height);
    ReadIntegerAttribute(item, "minclientsizex", MinimalClientSize.Width);
    ReadIntegerAttribute(item, "minclientsizey", MinimalClientSize.Height);
    ReadFlags(*this, item,
              {{"autodetectminimalsize", RControlFlag::AutoDetectMinimalSize},
               {"overlaycontrol", RControlFlag::OverlayControl},
               {"adaptsize", RControlFlag::AdaptSize},
               {"plastic", RControlFlag::Plastic},
               {"plasticadaptsize", RControlFlag::PlasticAdaptSize},
               {"collapsable", RControlFlag::Collapsable}});
    if (ReadSwitchAttribute(item, "collapsed", on)) SetCollapsed(on);

    ReadIntegerAttribute(item, "layoutratiox", Placement.Ratio.X);
    ReadIntegerAttribute(item, "layoutratioy", Placement.Ratio.Y);
    ReadIntegerAttribute(item, "layoutborderx", Placement.Border.X);
    ReadIntegerAttribute(item, "layoutbordery", Placement.Border.Y);
    if (GetIntegerAttribute(item, "clientlayout", 0) != 0 && Parent) Parent->SetClientLayoutControl(this);
    ReadNameAttribute(item, "layoutplacement", Placement.Alignment);
    ReadFlags(*this, item, {{"layoutsaveratio", RControlFlag::LayoutSaveRatio}});

    if (const RString* caption = item.FindAttribute("caption")) SetText(*caption, RCaptionType::Normal);
    RCaptionType captionType{};
    if (ReadNameAttribute(item, "captiontype", captionType)) SetCaptionType(captionType);
    // "showhelp" only ever adds the help button; "0" leaves the buttons as they are.
    if (GetIntegerAttribute(item, "showhelp", 1) != 0) {
        RCaptionOptions buttons = GetCaptionButtons();
        buttons |= RCaptionOption::Help;
        SetCaptionButtons(buttons);
    }
    if (const RString* help = item.FindAttribute("help")) SetHelp(*help);
    ReadFlags(*this, item,
              {{"useparenthelp", RControlFlag::UseParentHelp},
               {"closeonescape", RControlFlag::CloseOnEscape},
               {"movetoscreencenter", RControlFlag::MoveToScreenCenter},
               {"autosavestate", RControlFlag::AutoSaveState},
               {"savewindowpos", RControlFlag::SaveWindowPos},
               {"savewindowsize", RControlFlag::SaveWindowSize},
               {"enablesavestate", RControlFlag::EnableSaveState},
               {"savesubcontrolstate", RControlFlag::SaveSubControlState}});

    RXmlLoader::CreateChildren(*this, item, false);
}
