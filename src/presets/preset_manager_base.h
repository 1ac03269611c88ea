#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/owned.h"
#include "core/string.h"

class RControl;
class RXmlItem;

/// What the online exchange shows while it runs: a progress window of five steps, which the caller opens and closes.
class RPresetExchangeProgress {
public:
    virtual ~RPresetExchangeProgress() = default;

    /// Throws "Processing has been cancelled." when the user has cancelled.
    virtual void SetStatus(const RString& text) = 0;
    /// One stage more is done.
    virtual void Advance() = 0;
};

/// The presets of one kind of owner, kept in the file "<kind word>presets.xml" of the user's data folder, where
/// "Directory" elements (attribute "Name") hold "preset" elements (attribute "name") and further folders.
///
/// Nothing is cached: every operation loads the file anew and writes it back whole. Tags and names are compared
/// ignoring case and accents. Presets are numbered in the order of `CollectPresets`. GUI thread, except where said.
/// `RPresetManagerT` joins this to its owner.
class RPresetManagerBase : public REventTarget {
public:
    static constexpr int32_t kDefaultExchangeInterval = 7;

    RPresetManagerBase() = default;
    ~RPresetManagerBase() override;
    RPresetManagerBase(const RPresetManagerBase&) = delete;
    RPresetManagerBase& operator=(const RPresetManagerBase&) = delete;

    // The file and its tree

    /// The kind word and "presets.xml".
    RString GetPresetsFileName() const;
    /// In the user's data folder. First takes over a file left one folder up, by older versions; whatever goes wrong
    /// there is tried again at the next call. Throws only when the system cannot tell the folder.
    RString GetPresetsFilePath() const;
    /// The tag of a file that the manager's own operations create.
    RString GetDocumentTag() const { return KindWord + "presets"_s; }
    /// A preset file before it is changed: an empty document of `tag` when the file is missing or holds no byte.
    /// Throws for anything that cannot be read whole, since writing back what was read would lose the rest.
    static std::unique_ptr<RXmlItem> ReadFileForChange(const RString& path, const RString& tag);
    /// Packs the plain presets of `root` and writes it to `path`, creating the folder when needed. The old file is
    /// replaced only once the new one is complete.
    static void WritePresetFile(const RString& path, RXmlItem& root);

    /// Appends the presets of `folder`: its own first, in document order, then those of each sub-folder.
    static void CollectPresets(RXmlItem& folder, std::vector<RXmlItem*>& presets);
    /// Stamps "ExchangeIndex" on the presets of `folder` and its sub-folders: on all of them, or only on those that
    /// have none. Returns how many it stamped.
    static int32_t SetExchangeIndex(RXmlItem& folder, bool all, const RString& value);
    /// Adds the presets and folders of `source` whose names `target` lacks, folder by folder, each stamped with
    /// `exchangeIndex`. Returns how many presets it added. A preset without "name" or a folder without "Name" throws,
    /// leaving what was added until then.
    static int32_t MergePresetTree(RXmlItem& target, const RXmlItem& source, int32_t exchangeIndex);
    /// The same for two files; writes the target only when anything was added. `skipped`, when given, receives how
    /// many presets of the source stayed out because their names were taken.
    static int32_t MergePresetsFiles(const RString& targetPath, const RString& sourcePath, int32_t exchangeIndex,
                                     int32_t* skipped = nullptr);

    // Packing. A packed preset keeps "name", "compressed" and "ExchangeIndex"; its text holds, in hexadecimal, a
    // zlib stream of the whole plain element as a document.

    /// Packs every plain preset below and including `root`. Stops at a preset without "name" and then returns 0;
    /// otherwise returns how many it packed.
    static int32_t CompressPresetItems(RXmlItem& root);
    /// Makes `output` the plain form of a packed or plain preset. Throws when a packed one cannot be read.
    static void ExpandPresetItem(const RXmlItem& preset, RXmlItem& output);

    // Names

    /// False, leaving `name` alone, for a preset without "name"; "Unnamed preset" for an empty one.
    static bool GetPresetName(const RXmlItem& preset, RString& name);
    /// Unless `keepName` is set, asks for the name, offering "Preset " and `index` + 1, and sets "name". False when the
    /// user cancels, or when there is nobody to ask.
    static bool AskNewPresetName(RXmlItem& preset, int32_t index, RControl* parent, bool keepName);

    // Using the owner

    /// Hands the plain form of `preset` to the owner. Then, when it took it, posts `OnChange` and repaints the refresh
    /// control. Exceptions of the reader and of the owner pass.
    bool ApplyPresetData(RXmlItem& preset, RControl* parent);
    /// What the owner overwrites when it stores its state over `preset`: a copy of it with its attributes, "name" and
    /// "ExchangeIndex" among them, but neither content nor "compressed". Writing into the copy leaves the preset as it
    /// was when the owner fails.
    static std::unique_ptr<RXmlItem> MakeReplacement(const RXmlItem& preset);
    /// Has the owner write its state into `preset`, as its `SavePreset`. False when the user cancelled the name.
    bool SaveOwnerState(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) {
        return CallOwnerSave(preset, index, parent, keepName);
    }

    /// Applies the preset `step` places after the current one, wrapping round. False when there is none, or no file.
    bool SwitchPreset(RControl* parent, int32_t step);
    bool LoadRandomPreset(RControl* parent);
    /// Of the whole file; 0 without one.
    int32_t GetPresetCount() const;
    /// False without a preset at `index`.
    bool LoadPresetAt(RControl* parent, int32_t index);
    /// Overwrites the preset at the current index with the owner's state, keeping its name and exchange mark. False
    /// without a preset there. A file that cannot be read whole throws and is left as it is.
    bool StorePresetAt(RControl* parent);
    /// Appends the owner's state as a new preset at the top of the file, asking the owner to name it. False, writing
    /// nothing, when the user cancels. Only a missing file counts as empty: one that cannot be read throws.
    bool AddCurrentPreset();

    // The randomizer

    /// Crosses presets drawn at random from the top-level folder "Randomizer" or "Randomizer Multi", or from the whole
    /// file, and hands the result to the owner. 0 when nothing was applied; otherwise the size of the pool, squared
    /// for "Randomizer Multi".
    int32_t RandomizePreset();
    /// Crosses `source` into `target`, at random. Uses up the sub-items of `source` that it matched.
    static void MixPresetItems(RXmlItem& target, RXmlItem& source);

    // The online exchange

    /// The address of the exchange service on the maker's web host.
    static RString GetExchangeEndpoint();
    /// Whether a preset window that opens with this document should start an exchange: it is on, and the last one
    /// began more than `ExchangeInterval` days ago, or never.
    bool IsExchangeDue(const RXmlItem& document) const;
    /// Takes in what the service publishes and sends it the user's presets that it never had. Returns how many
    /// presets were added to the file; throws when the exchange failed.
    int32_t PerformOnlineExchange(const RString& url, RPresetExchangeProgress* progress = nullptr);

    // Fields

    /// Names the kind of presets: the file and the exchange's "id".
    RString KindWord;
    /// Repainted after a preset was applied; not owned, may be null.
    RControl* RefreshControl = nullptr;
    /// The online exchange's address; empty while it is off.
    RString ExchangeURL;
    /// How many days old the last exchange must be before the preset window starts one.
    int32_t ExchangeInterval = kDefaultExchangeInterval;
    /// Posted after a preset was applied, with the owner as the sender.
    REvent<ROnNotifyParams> OnChange;
    /// The "Presets" button of the preset buttons; not owned, may be null.
    RControl* PresetsButton = nullptr;
    /// The position of the preset last applied or stored; -1 when it was not found. It may lie outside the file,
    /// which may have changed since. Any thread.
    std::atomic<int32_t> CurrentIndex = 0;
    /// Makes `window` the open preset window, which the manager takes over while `OwnsWindow` is set. A window that
    /// it owned before is deleted first.
    void SetOpenWindow(RObject* window);
    RObject* GetOpenWindow() const { return OpenWindow.Get(); }
    /// Whether the manager deletes the windows that it is given when they are replaced, or when it goes.
    bool OwnsWindow = true;

protected:
    // The owner, which `RPresetManagerT` knows.

    virtual bool CallOwnerLoad(RXmlItem& plain, RControl* parent) = 0;
    virtual bool CallOwnerSave(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) = 0;
    /// The sender of `OnChange`; may be null.
    virtual RObject* GetOwnerObject() const = 0;

private:
    struct FileContents {
        std::unique_ptr<RXmlItem> Root;
        /// In the order of `CollectPresets`.
        std::vector<RXmlItem*> Presets;
    };

    /// The file as the reading operations see it: throws when it is missing or unreadable.
    std::unique_ptr<RXmlItem> LoadFile() const;
    /// The same with its presets; without a root when it cannot be loaded.
    FileContents TryLoadFile() const;
    std::unique_ptr<RXmlItem> LoadFileForChange(const RString& tag) const;
    ROwnedSlot OpenWindow;

    /// Writes the manager's file, packing its plain presets first when `pack` is set.
    void WriteFile(RXmlItem& root, bool pack) const;
    /// Applies `presets[index]` and makes it current.
    bool ApplyAt(std::vector<RXmlItem*>& presets, int64_t index, RControl* parent);
    void NotifyApplied();
};
