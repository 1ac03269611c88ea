#include "gui_controls/controls/keyboard_control.h"

#include "core/characters.h"
#include "core/translation.h"
#include "graphics/builtin_masks.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/spacer.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"

namespace {

using CharClass = RCharFilter::CharClass;

constexpr RSize kGap{8, 8};

void LoadPicture(RAlphaMask& mask, RBuiltinMask which) {
    const std::span<const uint8_t> file = GetBuiltinMaskFile(which);
    mask.LoadFromMemory(file.data(), file.size());
}

}  // namespace

RKeyboardControl::RKeyboardControl(RControl* parent, const RString& id, const RCharFilter::Interface* filter,
                                   bool multiLine)
    : RControl(parent, id) {
    SetControlType(RControlType::Empty);
    TopLayout = &AddLayout<RLayoutTop>();
    BottomLayout = &AddLayout<RLayoutBottom>();
    Blocks = &AddLayout<RLayoutHorizontal>();
    LoadPicture(EnterPicture, RBuiltinMask::Enter);
    LoadPicture(BackspacePicture, RBuiltinMask::Backspace);

    const RFlags<CharClass> classes =
        filter ? filter->GetCharClasses()
               : CharClass::Letters | CharClass::Digits | CharClass::Signs | CharClass::Other;
    const bool letters = classes.HasAny(CharClass::Letters | CharClass::HexLetters);
    if (letters) {
        AddCapsModes(AddBlock("SpecKeys1", 0));
        RControl& block = AddBlock("Letters", 10);
        AddKeyRow(block, "QWERTYUIOP", filter, 0, 0);
        AddKeyRow(block, "ASDFGHJKL", filter, 10, 10);
        AddKeyRow(block, "ZXCVBNM", filter, 20, 30);
        auto& bar = block.GetLastLayout()->Add<RContainer>("SpacebarContainer");
        bar.AddLayout<RLayoutOccupyBorder>(30, 0, 40, 0);
        auto& space = bar.Add<RButton>("Spacebar");
        space.ClearFlag(RControlFlag::TabStop);
        space.OnClick.Connect(this, &RKeyboardControl::OnCharacterKey, u' ');
        bar.SetClientLayoutControl(&space);
        Blocks->Add<RSpacer>("spacer", kGap);
    }
    if (classes.Has(CharClass::Digits)) {
        RControl& block = AddBlock("Numbers", 3);
        for (const char* row : {"789", "456", "123", ".0-"}) AddKeyRow(block, row, filter, 0, 0);
        if (!letters) block.MinimalClientSize.Width = 150;
    }
    Blocks->Add<RSpacer>("spacer", kGap);
    RControl& special = AddBlock("SpecKeys2", 0);
    AddSpecialKey(special, "BackSpace",
                  RContentData::CreateFromTextAndMask(RTranslate("Backspace"), BackspacePicture, RStdColor::Shape),
                  RKey::Backspace);
    AddSpecialKey(special, "Delete", RContentData::CreateFromText(RTranslate("Delete")), RKey::Delete);
    if (multiLine) {
        AddSpecialKey(special, "Tab", RContentData::CreateFromText(RTranslate("Tab")), RKey::Tab);
        AddSpecialKey(special, "Enter",
                      RContentData::CreateFromTextAndMask(RTranslate("Enter"), EnterPicture, RStdColor::Shape),
                      RKey::Enter);
    }
    if (classes.Has(CharClass::Digits | CharClass::Signs | CharClass::Other)) {
        Blocks->Add<RSpacer>("spacer", kGap);
        RControl& block = AddBlock("SpecChar", 0);
        for (const char* row : {"+-/*=", ".,!?:", "`@#$%", "<>()~"}) AddKeyRow(block, row, filter, 0, 0);
    }
}

RKeyboardControl::~RKeyboardControl() {
    // The keys borrow the pictures, and the check boxes the group.
    DeleteChildren();
}

RControl& RKeyboardControl::AddBlock(const RString& id, int32_t ratio) {
    auto& block = Blocks->Add<RContainer>(id);
    block.AddLayout<RLayoutVertical>();
    block.Placement.Ratio.X = ratio;
    return block;
}

void RKeyboardControl::AddCapsModes(RControl& block) {
    RLayout& column = *block.GetLastLayout();
    column.Add<RContainer>("Filler");
    auto add = [&](const char* id, const char* caption, RValueStorage<int8_t> state) {
        auto& box = column.Add<RCheckBox>(id, RContentData::CreateFromText(RTranslate(caption)), state);
        box.ClearFlag(RControlFlag::TabStop);
        CapsMode.Join(box);
    };
    add("AutoCapsLock", " Auto Caps ", &AutoCaps);
    add("CapsLock", " Caps Lock ", &CapsLock);
    add("NoCapsLock", " Disabled ", int8_t{0});
}

void RKeyboardControl::AddKeyRow(RControl& block, const RString& text, const RCharFilter::Interface* filter,
                                 int32_t left, int32_t right) {
    auto& row = block.GetLastLayout()->Add<RContainer>(text);
    row.AddLayout<RLayoutOccupyBorder>(left, 0, right, 0);
    RLayout& keys = row.AddLayout<RLayoutHorizontal>();
    for (const char16_t character : text) {
        const RString label(character);
        RShared<RContentData> caption = RContentData::CreateFromText(label, kCaptionTextFlags);
        // One character needs no more room around it than the button's frame gives: the rows stay compact.
        caption.MakeUnique().SetMargins(0, 0);
        auto& key = keys.Add<RButton>(label, std::move(caption));
        key.SetFont(RStdFont::Large1);
        key.ClearFlag(RControlFlag::TabStop);
        key.OnClick.Connect(this, &RKeyboardControl::OnCharacterKey, character);
        if (filter && !filter->IsAllowed(character)) key.SetEnabled(false);
    }
}

RButton& RKeyboardControl::AddSpecialKey(RControl& block, const RString& id, RShared<RContentData> caption, RKey key) {
    auto& button = block.GetLastLayout()->Add<RButton>(id, std::move(caption));
    button.ClearFlag(RControlFlag::TabStop);
    button.OnClick.Connect(this, &RKeyboardControl::OnSpecialKey, key);
    return button;
}

RKeyboardControl& RKeyboardControl::CreateForEdit(REdit& edit, RControl& parent) {
    auto& keyboard = parent.Add<RKeyboardControl>("Keyboard", &edit.GetCharFilter(), edit.IsMultiLine());
    keyboard.SetTarget(&edit);
    return keyboard;
}

// Typing

char16_t RKeyboardControl::Capitalize(char16_t character, const REdit& edit) {
    const RString text = edit.GetText();
    const std::optional<REdit::Range> selection = edit.GetSelection();
    // What stands before the caret, or before what the character replaces, decides.
    int32_t position = std::min((selection ? selection->Start : edit.GetCursorPos()) - 1, text.GetLength() - 1);
    for (; position >= 0; --position) {
        const char16_t before = text[position];
        if (RIsDigit(before) || (before < 128 && RIsLetter(before))) return RToLower(character);
        if (before == u'.' || before == u'!' || before == u'?') break;
    }
    return character;
}

void RKeyboardControl::OnCharacterKey(char16_t character) {
    REdit* target = Target.Get();
    if (AutoCaps && target) {
        character = Capitalize(character, *target);
    } else if (!CapsLock) {
        character = RToLower(character);
    }
    if (!target) return;
    target->ProcessEvent({.Kind = RSystemEvent::Character,
                          .Position = GetWindowMousePosition(),
                          .Modifiers = GetMouseButtons(),
                          .CodeUnit = character});
}

void RKeyboardControl::OnSpecialKey(RKey key) {
    if (!Target) return;
    RModifiers modifiers = GetMouseButtons();
    // Tab alone would move the focus; the edit inserts a tab for Ctrl+Tab.
    if (key == RKey::Tab) modifiers |= RModifier::Ctrl;
    const RPoint position = GetWindowMousePosition();
    for (const auto kind : {RSystemEvent::KeyDown, RSystemEvent::KeyUp}) {
        REdit* target = Target.Get();
        if (!target) return;
        target->ProcessEvent({.Kind = kind, .Position = position, .Modifiers = modifiers, .Key = key});
    }
}

// The window

void RKeyboardControl::ShowWindow(REdit& field) {
    if (field.KeyboardWindow) field.KeyboardWindow->OnClose.RemoveHandlersOf(&field);
    field.KeyboardWindow.reset();
    field.KeyboardWindow =
        MakeWindow<RKeyboardControl>(nullptr, "Keyboard", &field.GetCharFilter(), field.IsMultiLine());
    RKeyboardControl& keyboard = *field.KeyboardWindow;

    REdit& edit = keyboard.TopLayout->Add<REdit>("Edit", field.GetText(), false);
    field.KeyboardEdit = &edit;
    edit.CopyFrom(field);
    keyboard.SetTarget(&edit);
    keyboard.BottomLayout->Add<RButton>("Close", RButton::Kind::Close).ClearFlag(RControlFlag::TabStop);

    keyboard.Create(&field, RTranslate("Keyboard"));
    keyboard.ClearFlag(RControlFlag::AutoSaveState);
    keyboard.ClearFlag(RControlFlag::MoveToScreenCenter);
    keyboard.SetFlag(RControlFlag::CloseOnFocusLoss);
    keyboard.RecalculateLayout();
    keyboard.ClearFlag(RControlFlag::AutoDetectMinimalSize);

    // Centred over the field, with its top at the field's, moved but never shrunk into the work area.
    const RSize size = keyboard.GetSize();
    const RPoint at = field.GetScreenPosition();
    RRect rect = RRect::FromSize({at.X + field.GetWidth() / 2 - size.Width / 2, at.Y}, size);
    const RRect work = ComputeScreenRect(&field.GetTopWindow());
    if (rect.Right > work.Right) rect = rect.Moved({work.Right - rect.Right, 0});
    if (rect.Left < work.Left) rect = rect.Moved({work.Left - rect.Left, 0});
    if (rect.Bottom > work.Bottom) rect = rect.Moved({0, work.Bottom - rect.Bottom});
    if (rect.Top < work.Top) rect = rect.Moved({0, work.Top - rect.Top});
    keyboard.SetPosition(rect.GetTopLeft());

    keyboard.OnClose.Connect(&field, &REdit::TakeKeyboardText);
    edit.Activate();
    keyboard.ShowModeless(&field);
}
