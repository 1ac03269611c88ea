#pragma once

#include <array>
#include <cstdint>

#include "core/event_base.h"
#include "core/object_slot_table.h"
#include "core/string.h"
#include "plugin/effect/live_value.h"
#include "plugin/effect/plugin_interface.h"

struct RPluginDescription;
struct RPluginEditorContext;

/// The framework's side of the effect interface. It owns the effect.
class RPluginHost : public REventTarget {
public:
    /// Runs on the thread on which the effect calls, under no lock of the host's. `value` is the index for
    /// `ParameterChanged`, else the opcode. A handler finds its object among the attachments.
    using Handler = void (*)(RPluginHost& host, int32_t value, RPluginArgs& args);

    /// Releases the effect, which waits for a block in progress.
    ~RPluginHost() override;

    /// Executes an opcode from the effect.
    virtual int64_t Dispatch(RPluginHostOpcode opcode, RPluginArgs& args);
    /// The answer to `RPluginHostOpcode::Query`.
    virtual int32_t AnswerQuery(uint64_t /*argument*/) { return -1; }
    /// For every opcode but `Query`. Null removes the handler.
    void SetHandler(RPluginHostOpcode opcode, Handler handler);

    int64_t Send(RPluginOpcode opcode, RPluginArgs args = RPluginArgs()) const;
    void SendParameterChanged(int32_t index) const;
    void SendSettingsChanged(int32_t value) const;
    void SendCreateEditor(RPluginEditorContext& context);
    void SendEditorClosed(RPluginEditorContext& context);

    RPluginDescription& GetDescription() const { return *Description; }
    const RString& GetName() const { return Name; }
    bool IsEditorOpen() const { return EditorOpen; }

    /// Where the handlers' objects register themselves, each under a tag.
    RObjectSlotTable<> Attachments;

protected:
    RPluginHost(const RString& name, RPluginEntry interfaceFunction);

    /// Has the interface function create the effect. False when that fails.
    bool Connect();
    /// False when the effect refuses to give one.
    bool FetchDescription();

private:
    static int64_t Callback(void* context, uint64_t opcode, RPluginArgs* args);

    RString Name;
    RPluginPeer Effect;
    RPluginDescription* Description = nullptr;
    bool EditorOpen = false;
    /// By opcode.
    std::array<RLiveValue<Handler>, static_cast<size_t>(RPluginHostOpcode::MaxBlockSizeChanged) + 1> Handlers;
};
