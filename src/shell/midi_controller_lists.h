#pragma once

#include <memory>

#include "gui_controls/lists/list_box.h"
#include "gui_core/content_data.h"
#include "plugin/midi/midi_control_settings.h"

/// A row of the MIDI settings' lists. It keeps nothing of the record that it shows but where it is: its text is the
/// record's parameter ID and its check mark the record's "Enabled", whoever changed them last. `Record` is
/// `RMIDIController` or `RNoteController`.
template <typename Record>
class RMIDIMappingItem {
public:
    explicit RMIDIMappingItem(Record& record) : Mapping(record) {}

    Record& GetRecord() const { return Mapping; }

    /// The item's own switches, with the record's state as the check.
    RListItemFlags GetFlags() const {
        RListItemFlags flags = Own;
        flags.SetCheck(Mapping.Enabled.Switch.Value ? 1 : 0);
        return flags;
    }

    /// Any check state but 0 enables the record. The record is written only when that changes, so that setting the
    /// selection never takes back what a state load on another thread has just stored.
    void SetFlags(RListItemFlags flags) {
        const bool enabled = flags.GetCheck() != 0;
        if (enabled != Mapping.Enabled.Switch.Value) Mapping.Enabled.Switch.Value = enabled;
        flags.SetCheck(0);
        Own = flags;
    }

    RString GetText() const { return Mapping.GetParameterName(); }
    /// Made anew for each request, so that the row always shows the record's present name.
    RShared<RContentData> GetContent() const { return RContentData::CreateFromText(GetText(), kCaptionTextFlags); }

private:
    Record& Mapping;
    RListItemFlags Own{RListItemFlag::Enabled | RListItemFlag::HasCheckBox};
};

/// The list of one of the plug-in's two tables of MIDI records, a row for each record in table order. The records are
/// the plug-in's: neither the rows nor the checks belong to the window's state, and deleting the list leaves the
/// records as they are. GUI thread only.
template <typename Record>
class RMIDIMappingList : public RListBoxT<RMIDIMappingItem<Record>> {
public:
    using Item = RMIDIMappingItem<Record>;
    static constexpr int32_t kMinimalWidth = 150;

    template <size_t Count>
    RMIDIMappingList(RControl* parent, const RString& id, std::array<Record, Count>& table)
        : RListBoxT<Item>(parent, id) {
        this->MinimalClientSize.Width = kMinimalWidth;
        this->SetOption(RListBoxOption::ItemChecks);
        for (Record& record : table) {
            const auto lock = this->LockExclusive();
            this->AddItem(std::make_unique<Item>(record));
        }
    }

    /// Only what every control keeps: the rows show the plug-in's records, which the window's state must not hold.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    bool SaveState(RXmlItem& item) override { return RControl::SaveState(item); }

    /// Deselects every row and leaves the records' switches alone.
    void LoadState(const RXmlItem& item) override {
        RControl::LoadState(item);  // NOLINT(bugprone-parent-virtual-call): the rows' checks are the records' own
        const auto lock = this->LockExclusive();
        for (int32_t i = 0; i < this->CountItems(); ++i) {
            RListItemFlags flags = this->ReadItemFlags(i);
            if (!flags.Has(RListItemFlag::Selected)) continue;
            flags.Set(RListItemFlag::Selected, false);
            this->WriteItemFlags(i, flags);
        }
        this->Invalidate();
    }
};

using RControllerList = RMIDIMappingList<RMIDIController>;
using RNoteControllerList = RMIDIMappingList<RNoteController>;
