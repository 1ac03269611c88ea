#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/event.h"
#include "gui_core/panel.h"
#include "gui_core/window.h"
#include "plugin/effect/plugin.h"
#include "plugin/parameters/parameter_view.h"

class RCaptionButton;
class RPluginHost;
class RScroller;
class RValue;

/// Carries the index of the effect's record whose parameter one of the panel's controls changed.
struct ROnPluginParameterChangeParams : ROnNotifyParams {
    ROnPluginParameterChangeParams(RObject* sender = nullptr, int32_t index = 0)
        : ROnNotifyParams(sender), Index(index) {}

    int32_t Index;
};

/// The panel that shows an effect's parameters as controls and holds the effect's own editor controls.
///
/// It is attached to one effect host at a time. While attached it keeps, for every record index, the control that
/// shows it, so that a change of one parameter refreshes one control. The effect's notifications may come from any
/// thread, the audio thread included: they are posted, and reach the panel on the GUI thread.
///
/// Every operation is for the GUI thread and takes the window's tree lock.
class RPluginParameters : public RPanel, public RParameterView {
public:
    /// `scrolling` gives the panel a scroller for parameters that do not fit.
    RPluginParameters(RControl* parent, const RString& id, Look look, bool scrolling);
    ~RPluginParameters() override;

    /// Detaches the present host and builds the controls of `host`'s records; null leaves the panel empty. Unless
    /// `parametersOnly`, the effect is then asked to build its own controls into the panel's editor context. Attaching
    /// the host that is attached already does nothing.
    void SetEffectHost(RPluginHost* host, bool parametersOnly = false);
    RPluginHost* GetEffectHost() const { return EffectHost; }
    /// Tells the effect that its editor closed, and deletes every control. Returns whether the focused control was
    /// among them.
    bool Detach();

    /// Refreshes the control of the record with this index, here and in the advanced settings window.
    void RefreshParameter(int32_t index) override;
    /// Every control reads its record again, and the panel is repainted.
    void RepaintParameters() override;

    /// Also mirrors the effect's flags into the enabled state of the controls that follow them.
    void UpdateClientArea() override;

    /// Makes the control that edits `record` in editor mode `mode` (sliders, knobs or buttons), a child of
    /// `parent`, or none for a record that no control shows. `value` receives the value bound to the record's
    /// number (the inner one of a position scale), or null; `needsLabel` whether the control wants a label beside
    /// it. The record must outlive the control.
    static RControl* CreateParameterControl(RPluginParameterDescription& record, RControl& parent, RValue** value,
                                            bool& needsLabel, int32_t mode);

    /// Posted when one of the panel's controls changed a parameter.
    REvent<ROnPluginParameterChangeParams> OnParameterChange;

    /// Options for the owner to set before attaching: every group may be collapsed, and the controls go into one
    /// container without the areas that the description asks for.
    bool CollapsableGroups = false;
    bool SingleContainer = false;

    /// The container of the parameter controls, and the areas beside it; null while nothing is attached.
    RControl* GetStandardContainer() const { return StandardContainer; }
    RControl* GetUserArea() const { return UserArea; }
    RControl* GetRightArea() const { return RightArea; }
    /// What the panel repaints when all parameters changed.
    RControl* GetMainControl() const { return MainControl; }
    /// The window of the records that the effect marks as advanced, or null when there are none.
    RPluginParameters* GetAdvancedWindow() const { return NextPanel.get(); }
    /// The control or group panel of the record with this index, else the group whose caption shows it, else null.
    RControl* FindParameterControl(int32_t index) const;
    /// The caption switch of a bool record, or null.
    RCaptionButton* FindCaptionSwitch(int32_t index) const;

protected:
    /// After one of the panel's controls changed the record with this index.
    virtual void OnParameterEdited(int32_t /*index*/) {}

private:
    /// What a bool record in a group's caption bar is shown by.
    struct CaptionSwitch {
        RCaptionButton* Button;
        RControl* Group;
    };

    /// Items by record index, in buckets of sorted entries.
    template <size_t Count, typename T>
    class IndexMap {
    public:
        /// Before the first entry whose index is not smaller.
        void Insert(int32_t index, T item);
        const T* Find(int32_t index) const;
        /// Releases the storage.
        void Clear();
        template <typename Action>
        void ForEach(Action action) const {
            for (const auto& bucket : Buckets) {
                for (const Entry& entry : bucket) action(entry.Index, entry.Item);
            }
        }

    private:
        struct Entry {
            int32_t Index;
            T Item;
        };
        std::array<std::vector<Entry>, Count> Buckets;
    };

    /// A group panel whose children are enabled by a flag of the effect's.
    struct FlaggedControl {
        RControl* Control;
        const RLiveValue<bool>* Flag;
    };

    struct BuildState;

    // Building (plugin_parameters_build.cpp, parameter_control.cpp)
    void BuildControls(std::vector<RPluginParameterDescription*> records, int32_t mode, bool advanced);
    void BuildAreas(RControl& parent);
    void BuildRecord(BuildState& state, RPluginParameterDescription& record, int32_t position);
    void BuildGroup(BuildState& state, RPluginParameterDescription& record, int32_t position);
    void BuildCaptionSwitch(BuildState& state, RPluginParameterDescription& record);
    void BuildAdvancedWindow();
    /// Puts the control into both columns of the next place of the grid.
    static void PlaceControl(BuildState& state, RControl& control);
    void LabelControl(BuildState& state, RPluginParameterDescription& record, RControl& control);
    void FinishControl(BuildState& state, RPluginParameterDescription& record, RControl& control, RValue* value);
    /// The value's display text comes from the record's text callback, which also reads what the user types.
    static void InstallDisplayHook(RPluginParameterDescription& record, RValue* value);

    // Notifications and handlers (plugin_parameters_handlers.cpp)
    static void OnHostStateChanged(RPluginHost& host, int32_t value, RPluginArgs& args);
    static void OnHostParameterChanged(RPluginHost& host, int32_t index, RPluginArgs& args);
    /// Registers the panel with the host, and with `callbacks` has the effect's notifications posted to it.
    void ConnectHost(bool callbacks);
    void DisconnectHost();
    void OnStateChanged();
    void OnParameterChanged(int32_t index);
    void OnParameterControlChanged(int32_t index, RControl& control);
    void OnCaptionSwitch(int32_t index);
    void OnGroupEnableSwitch(int32_t index, RControl& group, const RLiveValue<bool>& enabled);
    void OnParameterButton(int32_t index);
    void OnAdvancedButton();
    /// Gives a window of the panel the size at which nothing needs to scroll, within the screen.
    void FitWindowToContents();
    /// Tells the effect and the owner that the record with this index changed, and posts `OnParameterChange`.
    void ReportEdit(int32_t index);
    void UpdateEnabledStates();

    RPluginParameterDescription* GetRecord(int32_t index) const;
    bool UsesScroller() const;
    /// The scroller's container or the fill container, whichever the attached host's description asks for.
    RControl& GetContainerInUse() const;
    void ShowContainerInUse();

    RPluginHost* EffectHost = nullptr;
    bool ParametersOnly = false;
    /// The panel is an advanced settings window, made by `MainPanel`.
    bool Advanced = false;
    RPluginParameters* MainPanel = nullptr;
    RControl* ContentParent = nullptr;
    RScroller* ScrollContainer = nullptr;
    RControl* FillContainer = nullptr;
    RControl* StandardContainer = nullptr;
    RControl* UserArea = nullptr;
    RControl* RightArea = nullptr;
    RControl* MainControl = nullptr;
    RWindowPtr<RPluginParameters> NextPanel;
    RPluginEditorContext EditorContext;
    IndexMap<32, RControl*> ParameterControls;
    IndexMap<8, CaptionSwitch> ParameterLabels;
    std::vector<FlaggedControl> ControlFlags;

    /// By record index: a refresh is posted and has not run yet. Guarded by the framework-wide lock; sized when the
    /// panel registers, so that the effect's threads never allocate here.
    std::vector<uint8_t> RefreshPending;
    /// Posted by the host callbacks, which may run on any thread.
    REvent<> OnEffectStateChanged;
    REvent<ROnItemParams<int32_t>> OnEffectParameterChanged;
};
