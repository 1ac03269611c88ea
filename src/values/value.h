#pragma once

#include <cstdint>
#include <functional>

#include "core/char_filter.h"
#include "values/storable.h"

/// A number that a control edits: it has a range, texts, a position between 0 and 1, steps, and perhaps menu items.
///
/// A value notifies nobody and has no lock. Operations that return `bool` say whether the number changed, and the
/// caller repaints or notifies. Bad input never throws: a number out of range is clamped.
/// A value gives only texts; a control makes its contents from `GetDisplayText`, `GetTextAt` and `GetItemText`.
class RValue : public RStorable {
public:
    /// Given the empty text it returns the text to show. Given any other text it applies that text to the value, and
    /// its result is ignored. Whatever it needs, it captures.
    using TextCallback = std::function<RString(const RString& typed)>;

    /// Replaces the display text and the reading of typed text; an empty callback restores the value's own.
    void SetTextCallback(TextCallback callback) { Callback = std::move(callback); }

    /// Also validates.
    void LoadFromXml(const RXmlItem& item) override;
    /// Reads "id" (the name) and whichever of "min", "max", "default", "value", "inc", "maxinc", "format" and "step"
    /// the class knows.
    virtual void LoadDefinition(const RXmlItem& item);

    /// What an edit field lets the user type.
    virtual const RCharFilter::Interface* GetCharFilter() const = 0;
    /// What the user sees: the callback's text, or else the value text.
    virtual RString GetDisplayText() const;
    /// Applies what the user typed, through the callback (the result is then true) or `ParseText`, and validates.
    virtual bool SetFromDisplayText(const RString& text);
    /// The class's own text of the number, with its unit.
    virtual RString GetValueText() const = 0;
    /// The reverse of `GetValueText`.
    virtual bool ParseText(const RString& text) = 0;
    /// The value text that the number would have at `position`.
    virtual RString GetTextAt(double position) const = 0;

    /// Brings the number back into its range.
    virtual void Validate() = 0;
    /// Moves by increments that double in size with each `level`, up to a limit.
    virtual bool Increment(int32_t steps, int32_t level) = 0;
    /// Moves by fine steps, as a drag does.
    virtual bool Step(int32_t steps) = 0;
    virtual double GetNormalized() const = 0;
    virtual bool SetNormalized(double position) = 0;

    /// How many items a menu of this value has; 0 for no menu.
    virtual int32_t GetItemCount() const = 0;
    virtual RString GetItemText(int32_t index) const;
    virtual bool SelectItem(int32_t index);
    /// 0 leaves the layout to the menu.
    virtual int32_t GetMenuColumnCount() const { return 0; }

protected:
    /// A step for values that step their position and not their number.
    bool StepPosition(int32_t steps);

private:
    double GetItemPosition(int32_t index) const;

    TextCallback Callback;
};
