// The VST 3 side of the host, on the declarations of travesty.

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/host.h>
#include <travesty/view.h>
#include <algorithm>
#include <cstring>

#include "plugin_host.h"

namespace TestHost {
namespace {

/// Host objects live on the stack or in the instance; their counts are not kept.
uint32_t V3_API NoCount(void*) {
    // Both the ref and the unref entries of the host's tables point here, so no release by the
    // plug-in can end the life of a host object.
    return 1;
}

// An interface pointer leads to an object whose first word is the address of its function table;
// this reads that word. The caller names the table type, and nothing checks that it fits the
// object.
template <typename Table>
Table* TableOf(void* object) {
    return *static_cast<Table**>(object);
}

std::string Narrow(const int16_t* text) {
    std::string narrow;
    // Stops at the zero or after 128 units, the length of a VST 3 string, so a text without an end
    // is not read beyond its array. Each unit keeps only its low byte.
    for (int index = 0; index < 128 && text[index]; ++index) narrow += static_cast<char>(text[index]);
    return narrow;
}

// What the plug-in receives as its host when it is initialized. It answers for its name and holds
// no state, so one object can serve all instances.
struct HostApplication {
    static v3_result V3_API Query(void* self, const v3_tuid iid, void** object) {
        if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_host_application_iid)) {
            *object = self;
            return V3_OK;
        }
        *object = nullptr;
        return V3_NO_INTERFACE;
    }
    static v3_result V3_API GetName(void*, v3_str_128 name) {
        const char* text = "Syncor test host";
        // The whole array is cleared first, which also ends the text: the name fills 16 units and
        // the other 112 stay 0.
        std::fill_n(name, 128, 0);
        for (int index = 0; text[index]; ++index) name[index] = text[index];
        return V3_OK;
    }
    // The host makes no objects for the plug-in, such as messages, so the plug-in has to work
    // without them.
    static v3_result V3_API CreateInstance(void*, v3_tuid, v3_tuid, void** object) {
        *object = nullptr;
        return V3_NO_INTERFACE;
    }
    static inline v3_host_application_cpp Table{{&Query, &NoCount, &NoCount}, {&GetName, &CreateInstance}};
    const v3_host_application_cpp* Vtable = &Table;
};

/// A memory stream that hands out at most `Piece` bytes per read, as some hosts do.
struct MemoryStream {
    static v3_result V3_API Query(void* self, const v3_tuid iid, void** object) {
        const bool known = v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_bstream_iid);
        *object = known ? self : nullptr;
        return known ? V3_OK : V3_NO_INTERFACE;
    }
    static MemoryStream& Of(void* self) { return *static_cast<MemoryStream*>(self); }
    static v3_result V3_API Read(void* self, void* buffer, int32_t count, int32_t* read) {
        MemoryStream& stream = Of(self);
        // What is left, what was asked for and Piece limit each read, and the smallest wins. A
        // state of 2500 bytes read with a large count comes as 1000, 1000 and 500 bytes, then 0.
        // The end is reported as V3_OK with 0 bytes read, so a reader has to look at the count and
        // not at the result.
        const size_t left = stream.Bytes.size() - stream.Position;
        const size_t taken = std::min({left, static_cast<size_t>(std::max(count, 0)), stream.Piece});
        std::memcpy(buffer, stream.Bytes.data() + stream.Position, taken);
        stream.Position += taken;
        if (read) *read = static_cast<int32_t>(taken);
        return V3_OK;
    }
    static v3_result V3_API Write(void* self, void* buffer, int32_t count, int32_t* written) {
        MemoryStream& stream = Of(self);
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        stream.Bytes.insert(stream.Bytes.end(), bytes, bytes + std::max(count, 0));
        if (written) *written = count;
        return V3_OK;
    }
    static v3_result V3_API Seek(void* self, int64_t position, int32_t, int64_t* result) {
        Of(self).Position = static_cast<size_t>(position);
        if (result) *result = position;
        return V3_OK;
    }
    static v3_result V3_API Tell(void* self, int64_t* position) {
        *position = static_cast<int64_t>(Of(self).Position);
        return V3_OK;
    }
    // Places the three entries of the base interface directly before the four of the stream, the
    // order in which the plug-in looks them up.
    struct VtableType : v3_funknown {
        v3_bstream stream;
    };
    static inline VtableType Table{{&Query, &NoCount, &NoCount}, {&Read, &Write, &Seek, &Tell}};

    // Has to stay the first member: the address of the whole object is passed as the interface
    // pointer, and the plug-in reads the table from its start. The same holds for the other host
    // objects here.
    const VtableType* Vtable = &Table;
    std::vector<uint8_t> Bytes;
    size_t Position = 0;
    size_t Piece = 1000;
};

/// One point per parameter.
struct ParameterChanges {
    struct Queue {
        static Queue& Of(void* self) { return *static_cast<Queue*>(self); }
        static v3_result V3_API Query(void* self, const v3_tuid, void** object) {
            *object = self;
            return V3_OK;
        }
        static v3_param_id V3_API GetID(void* self) { return Of(self).ID; }
        static int32_t V3_API GetCount(void*) { return 1; }
        // The single point lies at offset 0, so the value holds from the first sample of the
        // block. Any other index is refused.
        static v3_result V3_API GetPoint(void* self, int32_t index, int32_t* offset, double* value) {
            if (index != 0) return V3_INVALID_ARG;
            *offset = 0;
            *value = Of(self).Value;
            return V3_OK;
        }
        // The plug-in only reads these changes; it cannot add points here, nor queues through
        // AddData.
        static v3_result V3_API AddPoint(void*, int32_t, double, int32_t*) { return V3_NOT_IMPLEMENTED; }
        static inline v3_param_value_queue_cpp Table{{&Query, &NoCount, &NoCount},
                                                     {&GetID, &GetCount, &GetPoint, &AddPoint}};
        const v3_param_value_queue_cpp* Vtable = &Table;
        v3_param_id ID;
        double Value;
    };
    static ParameterChanges& Of(void* self) { return *static_cast<ParameterChanges*>(self); }
    static v3_result V3_API Query(void* self, const v3_tuid, void** object) {
        *object = self;
        return V3_OK;
    }
    static int32_t V3_API GetCount(void* self) { return static_cast<int32_t>(Of(self).Queues.size()); }
    static v3_param_value_queue** V3_API GetData(void* self, int32_t index) {
        auto& queues = Of(self).Queues;
        if (index < 0 || index >= static_cast<int32_t>(queues.size())) return nullptr;
        // A queue begins with its table, so its address serves as the interface pointer. It points
        // into the vector and is good until SetParameter adds a queue or the list is cleared after
        // a block.
        return reinterpret_cast<v3_param_value_queue**>(&queues[index]);
    }
    static v3_param_value_queue** V3_API AddData(void*, v3_param_id*, int32_t*) { return nullptr; }
    static inline v3_param_changes_cpp Table{{&Query, &NoCount, &NoCount}, {&GetCount, &GetData, &AddData}};

    const v3_param_changes_cpp* Vtable = &Table;
    std::vector<Queue> Queues;
};

// Named early because the handler keeps a pointer to its instance, while the instance holds the
// handler as a member.
class Vst3Instance;

/// Hands the plug-in's edits to the instance.
struct ComponentHandler {
    static v3_result V3_API Query(void* self, const v3_tuid iid, void** object) {
        const bool known = v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_component_handler_iid);
        *object = known ? self : nullptr;
        return known ? V3_OK : V3_NO_INTERFACE;
    }
    // The start and end of a gesture are accepted and dropped; only the values between them reach
    // the instance.
    static v3_result V3_API Begin(void*, v3_param_id) { return V3_OK; }
    // Defined below Vst3Instance, since it calls a method of that class.
    static v3_result V3_API Perform(void* self, v3_param_id id, double value);
    static v3_result V3_API End(void*, v3_param_id) { return V3_OK; }
    // A reported change, such as a new latency, is acknowledged without any action. GetLatency
    // asks the processor anew on each call, so no stored value goes stale.
    static v3_result V3_API Restart(void*, int32_t) { return V3_OK; }
    struct VtableType : v3_funknown {
        v3_component_handler handler;
    };
    static inline VtableType Table{{&Query, &NoCount, &NoCount}, {&Begin, &Perform, &End, &Restart}};
    const VtableType* Vtable = &Table;
    Vst3Instance* Owner = nullptr;
};

/// Resizes the host's window when the plug-in asks, and tells the view.
struct PlugFrame {
    static v3_result V3_API Query(void* self, const v3_tuid iid, void** object) {
        const bool known = v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_frame_iid);
        *object = known ? self : nullptr;
        return known ? V3_OK : V3_NO_INTERFACE;
    }
    static v3_result V3_API Resize(void* self, v3_plugin_view** view, v3_view_rect* rect) {
        auto& frame = *static_cast<PlugFrame*>(self);
        // Window is null until OpenEditor sets it, so a request from a view that is not shown is
        // refused.
        if (!frame.Window || !view || !rect) return V3_INVALID_ARG;
        // The window takes the new size first and the view is told afterwards, so the view lays
        // itself out in a window that already fits. The plug-in gets the view's own result back.
        HostWindow::Fit(frame.Window, rect->right - rect->left, rect->bottom - rect->top);
        return TableOf<v3_plugin_view_cpp>(view)->view.on_size(view, rect);
    }
    static inline v3_plugin_frame_cpp Table{{&Query, &NoCount, &NoCount}, {&Resize}};
    const v3_plugin_frame_cpp* Vtable = &Table;
    void* Window = nullptr;
};

// Presents one VST 3 object as an Instance through three interface pointers: component, processor
// and controller. CreateVst3 initializes the object and hands the pointers over; Prepare sets the
// buses and activates it, Process runs blocks, and the destructor takes it down. Parameter changes
// collect in Changes until the next block, while the plug-in's own edits come back through
// Handler.
class Vst3Instance final : public Instance {
public:
    // Takes over one reference for each pointer, which the destructor gives back. The plug-in
    // keeps the address of Handler, a member, so the instance must stay where it is in memory.
    Vst3Instance(void** component, void** processor, void** controller)
        : Component(component), Processor(processor), Controller(controller) {
        Handler.Owner = this;
        Ctrl().set_component_handler(Controller, reinterpret_cast<v3_component_handler**>(&Handler));
    }
    ~Vst3Instance() override {
        // The view goes first, as it belongs to the controller and uses Frame. Then the component
        // is made inactive before it is terminated, and the references are released last, since
        // the calls before need the object alive.
        CloseEditor();
        Comp().set_active(Component, 0);
        Base(Component).terminate(Component);
        Unref(Controller);
        Unref(Processor);
        Unref(Component);
    }

    std::string GetName() override { return Name; }
    std::string GetVendor() override { return Vendor; }
    std::string GetIdentity() override { return Identity; }

    std::vector<ParameterInfo> GetParameters() override {
        std::vector<ParameterInfo> parameters;
        const int32_t count = Ctrl().get_parameter_count(Controller);
        for (int32_t index = 0; index < count; ++index) {
            v3_param_info info{};
            // An index without information is left out, so the list can be shorter than the
            // plug-in's own count.
            if (Ctrl().get_parameter_info(Controller, index, &info) != V3_OK) continue;
            parameters.push_back(
                {Narrow(info.title), info.param_id, info.default_normalised_value, info.step_count, info.flags});
        }
        return parameters;
    }
    double GetParameter(uint32_t id) override { return Ctrl().get_parameter_normalised(Controller, id); }
    void SetParameter(uint32_t id, double value) override {
        // The processor and the controller learn of a value by separate ways. The controller has
        // it at once, so GetParameter returns it directly; the processor sees it with the next
        // block. Each call adds its own queue, in the order of the calls.
        Changes.Queues.push_back({&ParameterChanges::Queue::Table, id, value});
        Ctrl().set_parameter_normalised(Controller, id, value);
    }
    std::string GetParameterText(uint32_t id) override {
        // Zeroed, so the text is empty if the plug-in writes none.
        int16_t text[128] = {};
        Ctrl().get_parameter_string_for_value(Controller, id, GetParameter(id), text);
        return Narrow(text);
    }
    int64_t GetTail() override { return Proc().get_tail_samples(Processor); }
    int64_t GetLatency() override { return Proc().get_latency_samples(Processor); }

    std::vector<uint8_t> SaveState() override {
        // The stream lives on the stack, so the plug-in may use it only during the call.
        MemoryStream stream;
        if (Comp().get_state(Component, reinterpret_cast<v3_bstream**>(&stream)) != V3_OK) return {};
        return stream.Bytes;
    }
    bool LoadState(const std::vector<uint8_t>& state) override {
        MemoryStream stream;
        stream.Bytes = state;
        return Comp().set_state(Component, reinterpret_cast<v3_bstream**>(&stream)) == V3_OK;
    }

    void Prepare(double sampleRate, int32_t maxBlock) override {
        v3_speaker_arrangement stereo = V3_SPEAKER_L | V3_SPEAKER_R;
        // Buses can be arranged only while the component is inactive, so this comes before Resume
        // activates it. Restart leaves the arrangement as it is.
        Proc().set_bus_arrangements(Processor, &stereo, 1, &stereo, 1);
        Resume(sampleRate, maxBlock);
    }
    void Restart(double sampleRate, int32_t maxBlock) override {
        // Taken down in the reverse order of Resume: processing stops, then the component becomes
        // inactive. Only then may setup_processing be called again.
        Proc().set_processing(Processor, 0);
        Comp().set_active(Component, 0);
        Resume(sampleRate, maxBlock);
    }

    int32_t GetInputCount() override { return BusChannels(V3_INPUT); }
    int32_t GetOutputCount() override { return BusChannels(V3_OUTPUT); }

    std::pair<int32_t, int32_t> GetEditorSize() override {
        // The first call creates the view, and later calls and OpenEditor use the same one. Asking
        // for the size alone therefore leaves a view behind, which CloseEditor or the destructor
        // releases.
        if (!View) View = reinterpret_cast<void**>(Ctrl().create_view(Controller, "editor"));
        v3_view_rect rect{};
        if (!View || ViewOf().get_size(View, &rect) != V3_OK) return {0, 0};
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
    bool OpenEditor(void* parent) override {
        if (!View) GetEditorSize();
        if (!View || ViewOf().is_platform_type_supported(View, "HWND") != V3_OK) return false;
        // The window is known to Frame before the view is attached, because the plug-in may ask
        // for another size while it attaches and Resize refuses that without a window.
        EditorParent = Frame.Window = parent;
        ViewOf().set_frame(View, reinterpret_cast<v3_plugin_frame**>(&Frame));
        return ViewOf().attached(View, parent, "HWND") == V3_OK;
    }
    void CloseEditor() override {
        if (!View) return;
        // A view made only to learn its size was never attached and must not be removed.
        // EditorParent tells the two cases apart.
        if (EditorParent) ViewOf().removed(View);
        // Takes Frame away from the view before the reference is dropped, so the view no longer
        // calls it if something else still keeps the view alive.
        ViewOf().set_frame(View, nullptr);
        Unref(View);
        View = nullptr;
        EditorParent = Frame.Window = nullptr;
    }
    std::pair<int32_t, int32_t> ResizeEditor(int32_t width, int32_t height) override {
        if (!View || !EditorParent) return {0, 0};
        v3_view_rect rect{0, 0, width, height};
        // The plug-in may change the rectangle to a size it accepts. The window, the view and the
        // returned pair all use the changed one, so the answer can differ from the wanted size.
        ViewOf().check_size_constraint(View, &rect);
        HostWindow::Fit(EditorParent, rect.right - rect.left, rect.bottom - rect.top);
        ViewOf().on_size(View, &rect);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
    void Edited(v3_param_id id, double value) { RecordEdit(id, value); }

    void Process(const Transport& transport, float* const* inputs, float* const* outputs, int32_t frames) override {
        // Starts with no flags, and a field counts only when its flag is set. Without musical time
        // the plug-in gets the sample position and the rate, but neither tempo nor bars.
        v3_process_context context{};
        context.state = transport.Playing ? V3_PROCESS_CTX_PLAYING : 0;
        context.sample_rate = transport.SampleRate;
        context.project_time_in_samples = transport.Sample;
        if (transport.Musical) {
            context.state |=
                V3_PROCESS_CTX_PROJECT_TIME_VALID | V3_PROCESS_CTX_TEMPO_VALID | V3_PROCESS_CTX_TIME_SIG_VALID;
            context.project_time_quarters = transport.QuarterNotes();
            context.bpm = transport.Tempo;
            context.time_sig_numerator = context.time_sig_denom = 4;
            // A loop needs an end beyond its start; equal values mean that there is none, and both
            // cycle flags stay off.
            if (transport.LoopEnd > transport.LoopStart) {
                context.state |= V3_PROCESS_CTX_CYCLE_ACTIVE | V3_PROCESS_CTX_CYCLE_VALID;
                context.cycle_start_quarters = transport.LoopStart;
                context.cycle_end_quarters = transport.LoopEnd;
            }
        }

        v3_audio_bus_buffers input{};
        // The channel counts come from the plug-in's first bus in each direction, so the caller's
        // arrays need that many channels.
        input.num_channels = GetInputCount();
        input.channel_buffers_32 = const_cast<float**>(inputs);
        v3_audio_bus_buffers output{};
        output.num_channels = GetOutputCount();
        output.channel_buffers_32 = const_cast<float**>(outputs);
        v3_process_data data{};
        data.process_mode = V3_REALTIME;
        data.symbolic_sample_size = V3_SAMPLE_32;
        data.nframes = frames;
        data.num_input_buses = 1;
        data.num_output_buses = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.input_params = reinterpret_cast<v3_param_changes**>(&Changes);
        data.ctx = &context;
        Proc().process(Processor, &data);
        // The changes have been delivered; left in the list, they would be applied again in the
        // next block and undo newer edits by the plug-in.
        Changes.Queues.clear();
    }

    // Puts the same object through a second life and returns its counts of parameters and audio
    // buses, which shows whether the second start added to what the first had set up. One input
    // and one output bus give 2. The component stays inactive, so it has to be prepared or
    // restarted before the next block.
    std::pair<int32_t, int32_t> Reinitialize() override {
        Comp().set_active(Component, 0);
        Base(Component).terminate(Component);
        auto* host = reinterpret_cast<v3_funknown**>(&Application);
        Base(Component).initialize(Component, host);
        TableOf<v3_edit_controller_cpp>(Controller)->base.initialize(Controller, host);
        const int32_t buses =
            Comp().get_bus_count(Component, V3_AUDIO, V3_INPUT) + Comp().get_bus_count(Component, V3_AUDIO, V3_OUTPUT);
        return {Ctrl().get_parameter_count(Controller), buses};
    }

    // Runs a block from which the channel buffers, the time context or both are missing, for
    // plug-ins that must bear that. Any waiting parameter changes are still delivered and cleared.
    void ProcessWithout(int32_t frames, bool buffers, bool context) override {
        // At least one sample, so that the channel pointers are not null even for a block of 0
        // frames.
        std::vector<float> samples(std::max(frames, 1));
        // Both channels, and the input and output bus alike, share this one piece of memory, so
        // what the plug-in writes for one channel also changes the other.
        float* channels[2] = {samples.data(), samples.data()};
        v3_audio_bus_buffers bus{};
        bus.num_channels = 2;
        // The bus still announces 2 channels when its list of buffers is null, so the plug-in
        // cannot tell from the count.
        bus.channel_buffers_32 = buffers ? channels : nullptr;
        v3_process_context time{};
        time.state = V3_PROCESS_CTX_PLAYING | V3_PROCESS_CTX_PROJECT_TIME_VALID;
        v3_process_data data{};
        data.symbolic_sample_size = V3_SAMPLE_32;
        data.nframes = frames;
        data.num_input_buses = data.num_output_buses = 1;
        data.inputs = data.outputs = &bus;
        data.input_params = reinterpret_cast<v3_param_changes**>(&Changes);
        data.ctx = context ? &time : nullptr;
        Proc().process(Processor, &data);
        Changes.Queues.clear();
    }

    // Filled in by CreateVst3, since these texts come from the factory and not from the component.
    std::string Name, Vendor, Identity;
    // Static because the component is initialized with it before its instance exists, and because
    // it has to outlive each of them.
    static inline HostApplication Application;

private:
    void Resume(double sampleRate, int32_t maxBlock) {
        // The setup is accepted only while the component is inactive, and processing can start
        // only once it is active, so these three calls keep their order.
        v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, maxBlock, sampleRate};
        Proc().setup_processing(Processor, &setup);
        Comp().set_active(Component, 1);
        Proc().set_processing(Processor, 1);
    }
    v3_plugin_base& Base(void** object) { return TableOf<v3_component_cpp>(object)->base; }
    v3_component& Comp() { return TableOf<v3_component_cpp>(Component)->comp; }
    v3_audio_processor& Proc() { return TableOf<v3_audio_processor_cpp>(Processor)->proc; }
    v3_edit_controller& Ctrl() { return TableOf<v3_edit_controller_cpp>(Controller)->ctrl; }
    v3_plugin_view& ViewOf() { return TableOf<v3_plugin_view_cpp>(View)->view; }
    static void Unref(void** object) {
        if (object) TableOf<v3_funknown>(object)->unref(object);
    }
    // Looks at the first audio bus alone. No bus, or no information about it, counts as 0
    // channels.
    int32_t BusChannels(int32_t direction) {
        v3_bus_info info{};
        if (Comp().get_bus_count(Component, V3_AUDIO, direction) < 1) return 0;
        return Comp().get_bus_info(Component, V3_AUDIO, direction, 0, &info) == V3_OK ? info.channel_count : 0;
    }

    void** Component;
    void** Processor;
    void** Controller;
    // Written by SetParameter, read by the plug-in during a block and emptied after it.
    ParameterChanges Changes;
    ComponentHandler Handler;
    PlugFrame Frame;
    void** View = nullptr;
};

v3_result V3_API ComponentHandler::Perform(void* self, v3_param_id id, double value) {
    // Without an owner the edit is dropped, and the plug-in still gets V3_OK.
    if (Vst3Instance* owner = static_cast<ComponentHandler*>(self)->Owner) owner->Edited(id, value);
    return V3_OK;
}

}  // namespace

std::unique_ptr<Instance> CreateVst3(void* factory, std::string& error) {
    auto** object = static_cast<void**>(factory);
    void** factory2 = nullptr;
    // The query adds a reference to the factory, which is released below once the component has
    // been created or on an earlier failure. The caller's own reference is untouched.
    if (TableOf<v3_funknown>(object)->query_interface(object, v3_plugin_factory_2_iid,
                                                      reinterpret_cast<void**>(&factory2)) != V3_OK) {
        error = "The factory has no second version";
        return nullptr;
    }
    auto* table = TableOf<v3_plugin_factory_cpp>(factory2);
    v3_class_info_2 info{};
    // Exactly one class is accepted: a factory with two fails here just as one with none.
    if (table->v1.num_classes(factory2) != 1 || table->v2.get_class_info_2(factory2, 0, &info) != V3_OK) {
        error = "The factory lists no class";
        table->unref(factory2);
        return nullptr;
    }
    v3_factory_info factoryInfo{};
    table->v1.get_factory_info(factory2, &factoryInfo);
    void** component = nullptr;
    const v3_result created =
        table->v1.create_instance(factory2, info.class_id, v3_component_iid, reinterpret_cast<void**>(&component));
    table->unref(factory2);
    if (created != V3_OK || !component) {
        error = "createInstance failed";
        return nullptr;
    }
    auto* base = &TableOf<v3_component_cpp>(component)->base;
    // A component that refuses to initialize is only released, not terminated, because its life
    // never began.
    if (base->initialize(component, reinterpret_cast<v3_funknown**>(&Vst3Instance::Application)) != V3_OK) {
        error = "initialize failed";
        TableOf<v3_funknown>(component)->unref(component);
        return nullptr;
    }
    void** processor = nullptr;
    void** controller = nullptr;
    auto* unknown = TableOf<v3_funknown>(component);
    // Each successful query adds a reference of its own, which the instance later releases; a
    // failed one leaves the pointer null for the check below.
    unknown->query_interface(component, v3_audio_processor_iid, reinterpret_cast<void**>(&processor));
    unknown->query_interface(component, v3_edit_controller_iid, reinterpret_cast<void**>(&controller));
    if (!processor || !controller) {
        error = "The component has no processor or controller";
        return nullptr;
    }
    // The controller side of the same object.
    TableOf<v3_edit_controller_cpp>(controller)
        ->base.initialize(controller, reinterpret_cast<v3_funknown**>(&Vst3Instance::Application));
    auto instance = std::make_unique<Vst3Instance>(component, processor, controller);
    instance->Name = info.name;
    instance->Vendor = factoryInfo.vendor;
    // The class ID is 16 raw bytes that may contain zeros, so its length is given instead of being
    // searched for.
    instance->Identity = std::string(reinterpret_cast<const char*>(info.class_id), sizeof(info.class_id)) + " " +
                         info.version + " " + info.sub_categories + " " + info.category;
    return instance;
}

// Drops the caller's reference to the factory, apart from the one CreateVst3 takes and returns
// itself. A null factory is accepted.
void ReleaseFactory(void* factory) {
    if (factory) TableOf<v3_funknown>(factory)->unref(factory);
}

}  // namespace TestHost
