// The VST 2.4 side of the host, on the declarations of fst.

#include <fst.h>
#include <cstring>

#include "plugin_host.h"

namespace TestHost {
namespace {

// Drives a VST 2.4 effect through its single dispatcher function and presents it as an Instance.
// CreateVst2 calls the plug-in's entry point, checks the effect it gets and wraps it; Prepare then
// opens the effect and switches it on. Calls in the other direction arrive at the static Callback,
// which finds its instance through the effect's user field. Process and Callback share Time: the
// first fills it, the second hands out its address when the plug-in asks for the time.
constexpr int32_t kHostVersion = 2400;
/// fst declares the event list and the pin record shorter than the interface has them.
constexpr size_t kPinRecordSize = 128;
/// fst has not confirmed this opcode's number.
constexpr int kGetTailSize = 52;

class Vst2Instance final : public Instance {
public:
    // Callback casts the user field back to this type, so the field has to hold this object and
    // nothing else while the effect lives.
    explicit Vst2Instance(AEffect* effect) : Effect(effect) { Effect->user = this; }
    ~Vst2Instance() override {
        Dispatch(effMainsChanged, 0, 0);
        Dispatch(effClose);
    }

    static t_fstPtrInt Callback(AEffect* effect, int opcode, int index, t_fstPtrInt value, void* ptr, float opt) {
        // The entry point can call back before it has returned an effect, so there may be no
        // instance yet. The version is answered even then; the cases that need an instance check
        // for it.
        auto* self = effect ? static_cast<Vst2Instance*>(effect->user) : nullptr;
        switch (opcode) {
            case audioMasterVersion: return kHostVersion;
            case audioMasterGetTime: return self ? reinterpret_cast<t_fstPtrInt>(&self->Time) : 0;
            case audioMasterAutomate:
                if (self) {
                    self->Automated = {index, opt};
                    self->RecordEdit(static_cast<uint32_t>(index), opt);
                }
                return 0;
            case audioMasterSizeWindow:
                // Without an open editor there is no window to fit, and the 0 tells the plug-in
                // that its request was not carried out.
                if (!self || !self->EditorParent) return 0;
                HostWindow::Fit(self->EditorParent, index, static_cast<int32_t>(value));
                return 1;
            default: (void)value, (void)ptr; return 0;
        }
    }

    std::string GetName() override { return Text(effGetEffectName); }
    std::string GetVendor() override { return Text(effGetVendorString); }
    std::string GetIdentity() override {
        std::string identity;
        // The ID is four characters packed into one number, highest byte first: 0x41424344 gives
        // "ABCD".
        for (int shift = 24; shift >= 0; shift -= 8) identity += static_cast<char>(Effect->uniqueID >> shift);
        return identity + " " + std::to_string(Effect->version);
    }

    std::vector<ParameterInfo> GetParameters() override {
        std::vector<ParameterInfo> parameters;
        for (int index = 0; index < Effect->numParams; ++index) {
            // The value read now stands where the VST 3 side gives the default, so it is the
            // default only while nothing has been changed. The step count and flags stay 0.
            parameters.push_back({Text(effGetParamName, index), static_cast<uint32_t>(index),
                                  Effect->getParameter(Effect, index), 0, 0});
        }
        return parameters;
    }
    double GetParameter(uint32_t id) override { return Effect->getParameter(Effect, static_cast<int>(id)); }
    void SetParameter(uint32_t id, double value) override {
        Effect->setParameter(Effect, static_cast<int>(id), static_cast<float>(value));
    }
    std::string GetParameterText(uint32_t id) override { return Text(effGetParamDisplay, static_cast<int>(id)); }
    /// -1 when the plug-in leaves its tail to the host, as an answer of 0 does.
    int64_t GetTail() override {
        const t_fstPtrInt tail = Dispatch(kGetTailSize);
        return tail == 0 ? -1 : tail;
    }

    int64_t GetLatency() override { return Effect->initialDelay; }

    std::vector<uint8_t> SaveState() override {
        void* data = nullptr;
        // The plug-in writes the address of its own buffer into data. That memory stays the
        // plug-in's, so the bytes are copied out before any further call.
        const t_fstPtrInt size = Dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || !data) return {};
        const auto* bytes = static_cast<const uint8_t*>(data);
        return {bytes, bytes + size};
    }
    bool LoadState(const std::vector<uint8_t>& state) override {
        return Dispatch(effSetChunk, 0, static_cast<t_fstPtrInt>(state.size()), const_cast<uint8_t*>(state.data())) ==
               1;
    }

    void Prepare(double sampleRate, int32_t maxBlock) override {
        // The effect is opened here and not in CreateVst2, so Prepare comes once and first; later
        // changes of rate or block size go through Restart, which does not open it again.
        Dispatch(effOpen);
        Resume(sampleRate, maxBlock);
    }
    void Restart(double sampleRate, int32_t maxBlock) override {
        Dispatch(effMainsChanged, 0, 0);
        Resume(sampleRate, maxBlock);
    }

    int32_t GetInputCount() override { return Effect->numInputs; }
    int32_t GetOutputCount() override { return Effect->numOutputs; }

    std::pair<int32_t, int32_t> GetEditorSize() override {
        if (!(Effect->flags & effFlagsHasEditor)) return {0, 0};
        ERect* rect = nullptr;
        if (!Dispatch(effEditGetRect, 0, 0, &rect) || !rect) return {0, 0};
        return {rect->right - rect->left, rect->bottom - rect->top};
    }
    bool OpenEditor(void* parent) override {
        // Set before the call, because the plug-in may ask for a window size while it opens, and
        // Callback refuses that without a parent.
        EditorParent = parent;
        return Dispatch(effEditOpen, 0, 0, parent) != 0;
    }
    void CloseEditor() override {
        Dispatch(effEditClose);
        EditorParent = nullptr;
    }
    void IdleEditor() override { Dispatch(effEditIdle); }
    // The wanted size is ignored; the answer is the size the plug-in itself reports.
    std::pair<int32_t, int32_t> ResizeEditor(int32_t, int32_t) override { return GetEditorSize(); }

    void Process(const Transport& transport, float* const* inputs, float* const* outputs, int32_t frames) override {
        // Clearing the whole record drops the flags of the block before. A field counts only with
        // its flag, so without musical time the tempo and position stay 0 and unflagged.
        Time = {};
        Time.samplePos = static_cast<double>(transport.Sample);
        Time.sampleRate = transport.SampleRate;
        Time.flags = transport.Playing ? kVstTransportPlaying : 0;
        if (transport.Musical) {
            Time.ppqPos = transport.QuarterNotes();
            Time.tempo = transport.Tempo;
            Time.timeSigNumerator = Time.timeSigDenominator = 4;
            Time.flags |= kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
            if (transport.LoopEnd > transport.LoopStart) {
                Time.cycleStartPos = transport.LoopStart;
                Time.cycleEndPos = transport.LoopEnd;
                Time.flags |= kVstTransportCycleActive | kVstCyclePosValid;
            }
        }
        Effect->processReplacing(Effect, const_cast<float**>(inputs), const_cast<float**>(outputs), frames);
    }

    int PinCount(bool output) const { return output ? Effect->numOutputs : Effect->numInputs; }
    /// The label of a pin, read into a record of the interface's full size.
    std::string PinLabel(bool output, int index) {
        alignas(8) char record[kPinRecordSize] = {};
        if (!Dispatch(output ? effGetOutputProperties : effGetInputProperties, index, 0, record)) return {};
        return reinterpret_cast<VstPinProperties*>(record)->label;
    }

    AEffect* Effect;
    VstTimeInfo Time{};
    std::pair<int, float> Automated{-1, 0.0f};

private:
    // Rate and block size are set while the effect is switched off; switching it on comes last, so
    // that it starts with both known.
    void Resume(double sampleRate, int32_t maxBlock) {
        Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
        Dispatch(effSetBlockSize, 0, maxBlock);
        Dispatch(effMainsChanged, 0, 1);
    }
    t_fstPtrInt Dispatch(int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return Effect->dispatcher(Effect, opcode, index, value, ptr, opt);
    }
    std::string Text(int opcode, int index = 0) {
        // Zeroed, so a plug-in that writes nothing gives an empty text.
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }
};

}  // namespace

std::unique_ptr<Instance> CreateVst2(void* entry, std::string& error) {
    using Main = AEffect* (*)(audioMasterCallback);
    AEffect* effect = reinterpret_cast<Main>(entry)(&Vst2Instance::Callback);
    if (!effect) {
        error = "VSTPluginMain gave no effect";
        return nullptr;
    }
    // The magic number is checked before any other field is used, since a wrong one means the
    // memory is no VST 2 effect.
    if (effect->magic != kEffectMagic) {
        error = "The effect has no magic number";
        return nullptr;
    }
    return std::make_unique<Vst2Instance>(effect);
}

}  // namespace TestHost
