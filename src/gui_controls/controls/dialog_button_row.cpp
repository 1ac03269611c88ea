#include "gui_controls/controls/dialog_button_row.h"

#include "gui_controls/controls/button.h"
#include "gui_core/layout_side.h"

void RDialogButtonRow::CreateOkCancel(RControl& window, bool withCancel) {
    Layout = &window.AddLayout<RLayoutBottom>();
    First = &Layout->Add<RButton>("okbutton", RButton::Kind::Ok);
    First->MinimalClientSize.Height = 20;
    First->SetDefault();
    if (withCancel) Second = &Layout->Add<RButton>("cancelbutton", RButton::Kind::Cancel);
}

void RDialogButtonRow::CreateClose(RControl& window) {
    Layout = &window.AddLayout<RLayoutBottom>();
    First = &Layout->Add<RButton>("closebutton", RButton::Kind::Close);
    First->SetDefault();
}

void RDialogButtonRow::AttachIconOkCancel(RControl& window, bool noDefault) {
    const auto lock = window.LockExclusive();
    auto& layout = window.AddLayout<RLayoutBottom>();
    window.MoveLastLayoutTo(0);
    const auto add = [&](const char* id, RStdIcon icon, RModalValue result) {
        RButton& button = layout.Add<RButton>(id, RContentData::CreateFromIcon(icon));
        button.SetModalValue(result);
        if (!noDefault) button.SetDefault();
    };
    add("buttonok", RStdIcon::Ok, RModalValue::Ok);
    add("buttoncancel", RStdIcon::Cancel, RModalValue::Cancel);
}
