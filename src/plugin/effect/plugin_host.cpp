/*
 * Creates, drives and finally releases an effect through its single interface function, and routes
 * the effect's own calls to replaceable handlers. `Connect` must succeed before anything else is
 * sent, because it obtains the context that identifies the effect; `FetchDescription` must succeed
 * before `GetDescription` is used. Calls from the effect arrive at the static `Callback`, which
 * recovers the host from its context and enters the virtual `Dispatch`.
 */
#include "plugin/effect/plugin_host.h"

#include "core/entry_guard.h"

RPluginHost::RPluginHost(const RString& name, RPluginEntry interfaceFunction)
    : Name(name), Effect{interfaceFunction, nullptr} {}

RPluginHost::~RPluginHost() {
    // Without a context there is no effect to release, and a call with a null context would make
    // the interface function create one.
    if (Effect.Context) RGuardEntry("RPluginHost::~RPluginHost", [this] { Send(RPluginOpcode::Release); });
}

bool RPluginHost::Connect() {
    if (!Effect.Entry) return false;
    // The context is still null here, so this one call both creates the effect and gives it its
    // callback.
    Effect.Context = reinterpret_cast<void*>(Send(RPluginOpcode::SetHostCallback, RPluginArgs(this, &Callback, 0, 0)));
    return Effect.Context != nullptr;
}

bool RPluginHost::FetchDescription() {
    Description = reinterpret_cast<RPluginDescription*>(Send(RPluginOpcode::GetDescription));
    return Description != nullptr;
}

int64_t RPluginHost::Callback(void* context, uint64_t opcode, RPluginArgs* args) {
    RPluginArgs none;
    return static_cast<RPluginHost*>(context)->Dispatch(RPluginHostOpcode{opcode}, args ? *args : none);
}

int64_t RPluginHost::Dispatch(RPluginHostOpcode opcode, RPluginArgs& args) {
    if (opcode == RPluginHostOpcode::Query) return AnswerQuery(args[0].As<uint64_t>());

    const auto number = static_cast<uint64_t>(opcode);
    // The table ends at `MaxBlockSizeChanged`, 7: opcode 8 is answered as unknown, whereas a known
    // opcode without a handler gives 0.
    if (number >= Handlers.size()) return kUnknownOpcode;
    if (const Handler handler = Handlers[number]) {
        const bool hasIndex = opcode == RPluginHostOpcode::ParameterChanged;
        handler(*this, hasIndex ? args[0].As<int32_t>() : static_cast<int32_t>(number), args);
    }
    return 0;
}

void RPluginHost::SetHandler(RPluginHostOpcode opcode, Handler handler) {
    Handlers.at(static_cast<size_t>(opcode)) = handler;
}

int64_t RPluginHost::Send(RPluginOpcode opcode, RPluginArgs args) const {
    return RCallPluginPeer(Effect, opcode, std::move(args));
}

void RPluginHost::SendParameterChanged(int32_t index) const {
    Send(RPluginOpcode::ParameterChanged, RPluginArgs(index, 0, 0, 0));
}

void RPluginHost::SendSettingsChanged(int32_t value) const {
    Send(RPluginOpcode::SettingsChanged, RPluginArgs(value, 0, 0, 0));
}

void RPluginHost::SendCreateEditor(RPluginEditorContext& context) {
    // Set before the call, so that code running while the effect builds its controls already sees
    // the editor as open.
    EditorOpen = true;
    Send(RPluginOpcode::CreateEditor, RPluginArgs(&context));
}

void RPluginHost::SendEditorClosed(RPluginEditorContext& context) {
    EditorOpen = false;
    Send(RPluginOpcode::EditorClosed, RPluginArgs(&context));
}
