#pragma once

#include <cstdint>

#include "core/char_filter.h"
#include "core/weak_ptr.h"
#include "graphics/alpha_mask.h"
#include "gui_controls/controls/check_box.h"
#include "gui_core/control.h"

class RButton;
class REdit;
class RLayoutBottom;
class RLayoutHorizontal;
class RLayoutTop;

/// Keys to click for an edit field: letters with three ways of capitalising, digits, signs, Backspace and Delete, and
/// for a multi-line field Tab and Enter. The blocks it offers follow the field's character filter, and keys that the
/// filter refuses are disabled. A click reaches the field as the input event of the real key, so the field treats it
/// as typing.
///
/// A dialog places one under its edit with `CreateForEdit`; an edit's "Key" button opens one in a window of its own
/// with `ShowWindow`.
class RKeyboardControl : public RControl {
public:
    /// Without a filter every block is offered. The keyboard types nowhere until it has a target.
    RKeyboardControl(RControl* parent, const RString& id, const RCharFilter::Interface* filter, bool multiLine);
    ~RKeyboardControl() override;

    /// A keyboard "Keyboard" for `edit`, made a child of `parent`, which puts it into a layout.
    static RKeyboardControl& CreateForEdit(REdit& edit, RControl& parent);
    /// Opens a window "Keyboard" over `field` with a copy of it; closing the window hands the copy back. A window that
    /// `field` opened before goes.
    static void ShowWindow(REdit& field);

    REdit* GetTarget() const { return Target.Get(); }
    void SetTarget(REdit* edit) { Target = edit; }
    bool IsAutoCaps() const { return AutoCaps != 0; }
    bool IsCapsLock() const { return CapsLock != 0; }

private:
    RControl& AddBlock(const RString& id, int32_t ratio);
    void AddCapsModes(RControl& block);
    void AddKeyRow(RControl& block, const RString& text, const RCharFilter::Interface* filter, int32_t left,
                   int32_t right);
    RButton& AddSpecialKey(RControl& block, const RString& id, RShared<RContentData> caption, RKey key);
    /// Types the character of a key, capitalised as the mode says.
    void OnCharacterKey(char16_t character);
    /// Presses and releases a key that types no character.
    void OnSpecialKey(RKey key);
    /// The key's letter as auto caps makes it: a capital at the start and after the end of a sentence.
    static char16_t Capitalize(char16_t character, const REdit& edit);

    int8_t AutoCaps = 1;
    int8_t CapsLock = 0;
    RCheckBoxGroup CapsMode;
    RAlphaMask EnterPicture;
    RAlphaMask BackspacePicture;
    RLayoutTop* TopLayout = nullptr;
    RLayoutBottom* BottomLayout = nullptr;
    RLayoutHorizontal* Blocks = nullptr;
    RWeakPtr<REdit> Target;
};
