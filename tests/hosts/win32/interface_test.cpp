// Our declarations of both binary interfaces against two independent third-party ones: identifiers, numbers, record
// layouts and the order of every interface's operations. Where the two others disagree or leave a number open, only
// the confirmed ones are compared.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "hosts/vst2/vst2_interface.h"
#include "hosts/vst3/vst3_interface.h"

namespace {
// Taken before fst makes a macro of the name.
constexpr int32_t kOurVstVersion = Vst2::kVstVersion;
}  // namespace

#include <fst.h>
#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/events.h>
#include <travesty/factory.h>
#include <travesty/host.h>
#include <travesty/message.h>
#include <travesty/view.h>
#include <xaymar-vst2/vst.h>

namespace {

// VST 2.4

static_assert(kOurVstVersion == kVstVersion && kOurVstVersion == VST_VERSION_2_4_0_0);
// The compilers for this platform pack such a literal with its first character highest, which
// makes it 0x56737450. A host looks for this number at the start of the effect record before it
// trusts the rest.
static_assert(Vst2::kEffectMagic == 'VstP');

// Names without a namespace are fst's here and below; ours carry Vst2::. The host passes these
// numbers to the effect's dispatcher, so a wrong one would not fail visibly but make the plug-in
// answer a different request. As many pairs share one assertion, splitting the condition is the
// quick way to find the pair that differs.
static_assert(
    Vst2::effOpen == effOpen && Vst2::effClose == effClose && Vst2::effSetProgram == effSetProgram &&
    Vst2::effGetProgram == effGetProgram && Vst2::effSetProgramName == effSetProgramName &&
    Vst2::effGetProgramName == effGetProgramName && Vst2::effGetParamLabel == effGetParamLabel &&
    Vst2::effGetParamDisplay == effGetParamDisplay && Vst2::effGetParamName == effGetParamName &&
    Vst2::effSetSampleRate == effSetSampleRate && Vst2::effSetBlockSize == effSetBlockSize &&
    Vst2::effMainsChanged == effMainsChanged && Vst2::effEditGetRect == effEditGetRect &&
    Vst2::effEditOpen == effEditOpen && Vst2::effEditClose == effEditClose && Vst2::effEditIdle == effEditIdle &&
    Vst2::effIdentify == effIdentify && Vst2::effGetChunk == effGetChunk && Vst2::effSetChunk == effSetChunk &&
    Vst2::effProcessEvents == effProcessEvents && Vst2::effCanBeAutomated == effCanBeAutomated &&
    Vst2::effString2Parameter == effString2Parameter && Vst2::effGetProgramNameIndexed == effGetProgramNameIndexed &&
    Vst2::effGetInputProperties == effGetInputProperties && Vst2::effGetOutputProperties == effGetOutputProperties &&
    Vst2::effGetPlugCategory == effGetPlugCategory && Vst2::effSetSpeakerArrangement == effSetSpeakerArrangement &&
    Vst2::effGetEffectName == effGetEffectName && Vst2::effGetVendorString == effGetVendorString &&
    Vst2::effGetProductString == effGetProductString && Vst2::effGetVendorVersion == effGetVendorVersion &&
    Vst2::effVendorSpecific == effVendorSpecific && Vst2::effCanDo == effCanDo &&
    Vst2::effGetVstVersion == effGetVstVersion && Vst2::effGetSpeakerArrangement == effGetSpeakerArrangement);
// Those that fst has not confirmed. The two disagree on the parameter properties, which the plug-in leaves to the
// default answer under either number.
static_assert(Vst2::effSetBypass == VST_EFFECT_OPCODE_BYPASS &&
              Vst2::effGetTailSize == VST_EFFECT_OPCODE_TAIL_SAMPLES &&
              Vst2::effGetVstVersion == VST_EFFECT_OPCODE_VST_VERSION &&
              Vst2::effGetSpeakerArrangement == VST_EFFECT_OPCODE_GET_SPEAKER_ARRANGEMENT &&
              Vst2::effGetChunk == VST_EFFECT_OPCODE_17 && Vst2::effSetChunk == VST_EFFECT_OPCODE_18 &&
              Vst2::effCanDo == VST_EFFECT_OPCODE_SUPPORTS);

// The opposite direction: requests that the plug-in sends to the host through the callback it was
// given. A wrong number here would ask the host for something else.
static_assert(Vst2::audioMasterAutomate == audioMasterAutomate && Vst2::audioMasterVersion == audioMasterVersion &&
              Vst2::audioMasterWantMidi == audioMasterWantMidi && Vst2::audioMasterGetTime == audioMasterGetTime &&
              Vst2::audioMasterProcessEvents == audioMasterProcessEvents &&
              Vst2::audioMasterSizeWindow == audioMasterSizeWindow &&
              Vst2::audioMasterBeginEdit == audioMasterBeginEdit && Vst2::audioMasterEndEdit == audioMasterEndEdit);

// Bits of the effect record's `flags`, by which a host learns what it may call, such as the
// editor's opcodes or the double-precision processing. The offset of that field is compared
// further down.
static_assert(Vst2::effFlagsHasEditor == effFlagsHasEditor && Vst2::effFlagsCanReplacing == effFlagsCanReplacing &&
              Vst2::effFlagsProgramChunks == effFlagsProgramChunks && Vst2::effFlagsIsSynth == effFlagsIsSynth &&
              Vst2::effFlagsNoSoundInStop == effFlagsNoSoundInStop &&
              Vst2::effFlagsCanDoubleReplacing == effFlagsCanDoubleReplacing);
// The possible answers to effGetPlugCategory, by which a host tells effects from instruments.
static_assert(Vst2::kPlugCategUnknown == kPlugCategUnknown && Vst2::kPlugCategEffect == kPlugCategEffect &&
              Vst2::kPlugCategSynth == kPlugCategSynth);
// Two kinds of bits share the `flags` of the host's time record. The transport bits describe what
// the host is doing, and the Valid bits say which fields it has filled in. A wrong Valid bit would
// let the plug-in read a position or tempo that the host never set.
static_assert(Vst2::kVstTransportChanged == kVstTransportChanged &&
              Vst2::kVstTransportPlaying == kVstTransportPlaying &&
              Vst2::kVstTransportCycleActive == kVstTransportCycleActive &&
              Vst2::kVstTransportRecording == kVstTransportRecording && Vst2::kVstNanosValid == kVstNanosValid &&
              Vst2::kVstPpqPosValid == kVstPpqPosValid && Vst2::kVstTempoValid == kVstTempoValid &&
              Vst2::kVstBarsValid == kVstBarsValid && Vst2::kVstCyclePosValid == kVstCyclePosValid &&
              Vst2::kVstTimeSigValid == kVstTimeSigValid && Vst2::kVstSmpteValid == kVstSmpteValid &&
              Vst2::kVstClockValid == kVstClockValid);
// The type at the start of an event decides which record the rest of it is read as, so it has to
// be right before any cast.
static_assert(Vst2::kVstMidiType == kVstMidiType && Vst2::kVstSysExType == kVstSysExType);
// Both third-party headers give these two numbers, so ours are held against each of them.
static_assert(Vst2::kSpeakerArrMono == kSpeakerArrMono && Vst2::kSpeakerArrStereo == kSpeakerArrStereo &&
              Vst2::kSpeakerArrMono == VST_ARRANGEMENT_TYPE_MONO &&
              Vst2::kSpeakerArrStereo == VST_ARRANGEMENT_TYPE_STEREO);

// The effect record, field by field.
static_assert(sizeof(Vst2::AEffect) == sizeof(vst_effect) && sizeof(Vst2::AEffect) == 192);
// The size of 192 above goes with 8-byte pointers, so these checks belong to the 64-bit build. The
// two declarations name the fields differently: our `dispatcher` is `control` there, `object` is
// `effect_internal`, and `user` is `host_internal`. ioRatio has only a placeholder name on that
// side and is matched by its position. Offsets say nothing of a field's type, so a change of type
// with the same width has to be checked by hand.
static_assert(offsetof(Vst2::AEffect, dispatcher) == offsetof(vst_effect, control) &&
              offsetof(Vst2::AEffect, process) == offsetof(vst_effect, process) &&
              offsetof(Vst2::AEffect, setParameter) == offsetof(vst_effect, set_parameter) &&
              offsetof(Vst2::AEffect, getParameter) == offsetof(vst_effect, get_parameter) &&
              offsetof(Vst2::AEffect, numPrograms) == offsetof(vst_effect, num_programs) &&
              offsetof(Vst2::AEffect, numParams) == offsetof(vst_effect, num_params) &&
              offsetof(Vst2::AEffect, numInputs) == offsetof(vst_effect, num_inputs) &&
              offsetof(Vst2::AEffect, numOutputs) == offsetof(vst_effect, num_outputs) &&
              offsetof(Vst2::AEffect, flags) == offsetof(vst_effect, flags) &&
              offsetof(Vst2::AEffect, initialDelay) == offsetof(vst_effect, delay) &&
              offsetof(Vst2::AEffect, ioRatio) == offsetof(vst_effect, _unknown_float_00) &&
              offsetof(Vst2::AEffect, object) == offsetof(vst_effect, effect_internal) &&
              offsetof(Vst2::AEffect, user) == offsetof(vst_effect, host_internal) &&
              offsetof(Vst2::AEffect, uniqueID) == offsetof(vst_effect, unique_id) &&
              offsetof(Vst2::AEffect, version) == offsetof(vst_effect, version) &&
              offsetof(Vst2::AEffect, processReplacing) == offsetof(vst_effect, process_float) &&
              offsetof(Vst2::AEffect, processDoubleReplacing) == offsetof(vst_effect, process_double));
// The unqualified AEffect is fst's global one, a second opinion on five of the fields. Each offset
// also depends on the widths of the fields before it, so processDoubleReplacing, the furthest of
// them, stands for much of the record.
static_assert(offsetof(Vst2::AEffect, flags) == offsetof(AEffect, flags) &&
              offsetof(Vst2::AEffect, initialDelay) == offsetof(AEffect, initialDelay) &&
              offsetof(Vst2::AEffect, object) == offsetof(AEffect, object) &&
              offsetof(Vst2::AEffect, uniqueID) == offsetof(AEffect, uniqueID) &&
              offsetof(Vst2::AEffect, processDoubleReplacing) == offsetof(AEffect, processDoubleReplacing));

// The host's time: the fields that the plug-in reads stand where fst has them.
static_assert(offsetof(Vst2::VstTimeInfo, samplePos) == offsetof(VstTimeInfo, samplePos) &&
              offsetof(Vst2::VstTimeInfo, sampleRate) == offsetof(VstTimeInfo, sampleRate) &&
              offsetof(Vst2::VstTimeInfo, ppqPos) == offsetof(VstTimeInfo, ppqPos) &&
              offsetof(Vst2::VstTimeInfo, tempo) == offsetof(VstTimeInfo, tempo) &&
              offsetof(Vst2::VstTimeInfo, barStartPos) == offsetof(VstTimeInfo, barStartPos) &&
              offsetof(Vst2::VstTimeInfo, cycleStartPos) == offsetof(VstTimeInfo, cycleStartPos) &&
              offsetof(Vst2::VstTimeInfo, cycleEndPos) == offsetof(VstTimeInfo, cycleEndPos) &&
              offsetof(Vst2::VstTimeInfo, timeSigNumerator) == offsetof(VstTimeInfo, timeSigNumerator) &&
              offsetof(Vst2::VstTimeInfo, timeSigDenominator) == offsetof(VstTimeInfo, timeSigDenominator) &&
              offsetof(Vst2::VstTimeInfo, samplesToNextClock) == offsetof(VstTimeInfo, samplesToNextClock) &&
              offsetof(Vst2::VstTimeInfo, flags) == offsetof(VstTimeInfo, flags));

// Events. fst declares the list with an open array, and the MIDI event's middle fields as unconfirmed.
static_assert(sizeof(Vst2::VstEvent) == sizeof(VstEvent) + 16 && sizeof(Vst2::VstMidiEvent) == sizeof(VstMidiEvent));
// The equal size above and these offsets hold the unconfirmed middle fields between two known
// points. The plug-in's MIDI bytes come from midiData, so that offset matters most.
static_assert(offsetof(Vst2::VstMidiEvent, deltaFrames) == offsetof(VstMidiEvent, deltaFrames) &&
              offsetof(Vst2::VstMidiEvent, midiData) == offsetof(VstMidiEvent, midiData) &&
              offsetof(Vst2::VstMidiEvent, byteSize) == offsetof(VstMidiEvent, byteSize));
// Ours declares two event pointers, hence 16 bytes more than fst's with 8-byte pointers. The list
// that a host passes is as long as its numEvents says, so neither record's sizeof tells how large
// a real list is.
static_assert(offsetof(Vst2::VstEvents, numEvents) == offsetof(VstEvents, numEvents) &&
              offsetof(Vst2::VstEvents, events) == offsetof(VstEvents, events) &&
              sizeof(Vst2::VstEvents) == sizeof(VstEvents) + 2 * sizeof(void*));

// Pins and speakers: fst's records end early. xaymar's speaker list is longer, and its arrangement type is an enum
// that C++ makes 8 bytes wide, so only its speaker record is compared.
static_assert(offsetof(Vst2::VstPinProperties, label) == offsetof(VstPinProperties, label) &&
              offsetof(Vst2::VstPinProperties, flags) == offsetof(VstPinProperties, flags) &&
              offsetof(Vst2::VstPinProperties, arrangementType) == offsetof(VstPinProperties, arrangementType) &&
              offsetof(Vst2::VstPinProperties, shortLabel) == offsetof(VstPinProperties, shortLabel) &&
              sizeof(Vst2::VstPinProperties) == sizeof(VstPinProperties) + 48);
// The size is compared with both other declarations, the field offsets with xaymar's. The
// arrangement below is an array of this record, so an error of one byte here would grow with each
// speaker.
static_assert(sizeof(Vst2::VstSpeakerProperties) == sizeof(vst_speaker_properties) &&
              sizeof(Vst2::VstSpeakerProperties) == sizeof(VstSpeakerProperties) &&
              offsetof(Vst2::VstSpeakerProperties, name) == offsetof(vst_speaker_properties, name) &&
              offsetof(Vst2::VstSpeakerProperties, type) == offsetof(vst_speaker_properties, type));
// Our list has room for eight speakers more than fst's. The factor is the size of fst's speaker
// record, which the assertion above has shown to equal ours.
static_assert(offsetof(Vst2::VstSpeakerArrangement, numChannels) == offsetof(VstSpeakerArrangement, numChannels) &&
              offsetof(Vst2::VstSpeakerArrangement, speakers) == offsetof(VstSpeakerArrangement, speakers) &&
              sizeof(Vst2::VstSpeakerArrangement) == sizeof(VstSpeakerArrangement) + 8 * sizeof(VstSpeakerProperties));
// The rectangle through which the editor tells its size. The offset of `right` includes the fields
// before it, so together with the total size it shows a field of the wrong width.
static_assert(sizeof(Vst2::ERect) == sizeof(vst_rect) && offsetof(Vst2::ERect, right) == offsetof(vst_rect, right));

// VST 3

constexpr bool Same(const Vst3::InterfaceID& ours, const v3_tuid theirs) {
    // An array parameter is really a pointer, so `theirs` has lost its length and the loop has to
    // take it from `ours`. The loop is written out because memcmp cannot be used in a constant
    // expression, and the assertions below need one.
    for (size_t index = 0; index < ours.size(); ++index) {
        if (ours[index] != theirs[index]) return false;
    }
    return true;
}

// The identifiers by which queryInterface and the factory find an interface. With one byte wrong,
// the other side's request simply finds no match, and the feature is missing without an error. VST
// 3 orders the bytes of an identifier differently on Windows than on other platforms, so this
// holds for the platform that the test is built for.
static_assert(
    Same(Vst3::FUnknown::kIID, v3_funknown_iid) && Same(Vst3::IPluginBase::kIID, v3_plugin_base_iid) &&
    Same(Vst3::IPluginFactory::kIID, v3_plugin_factory_iid) &&
    Same(Vst3::IPluginFactory2::kIID, v3_plugin_factory_2_iid) && Same(Vst3::IBStream::kIID, v3_bstream_iid) &&
    Same(Vst3::IHostApplication::kIID, v3_host_application_iid) &&
    Same(Vst3::IComponentHandler::kIID, v3_component_handler_iid) &&
    Same(Vst3::IConnectionPoint::kIID, v3_connection_point_iid) && Same(Vst3::IComponent::kIID, v3_component_iid) &&
    Same(Vst3::IParamValueQueue::kIID, v3_param_value_queue_iid) &&
    Same(Vst3::IParameterChanges::kIID, v3_param_changes_iid) && Same(Vst3::IEventList::kIID, v3_event_list_iid) &&
    Same(Vst3::IAudioProcessor::kIID, v3_audio_processor_iid) &&
    Same(Vst3::IEditController::kIID, v3_edit_controller_iid) && Same(Vst3::IMidiMapping::kIID, v3_midi_mapping_iid) &&
    Same(Vst3::IPlugView::kIID, v3_plugin_view_iid) && Same(Vst3::IPlugFrame::kIID, v3_plugin_frame_iid));

// On Windows the failures are COM's codes, which have the top bit set: E_NOINTERFACE, 0x80004002,
// is -2147467262 as an int32_t. The casts bring the other side to that signed form. kResultOk and
// kResultTrue are the same number, 0, while kResultFalse is 1, so a result has to be compared with
// a constant and not be taken as a bool.
static_assert(Vst3::kResultOk == V3_OK && Vst3::kResultTrue == V3_TRUE && Vst3::kResultFalse == V3_FALSE &&
              Vst3::kNoInterface == static_cast<int32_t>(V3_NO_INTERFACE) &&
              Vst3::kInvalidArgument == static_cast<int32_t>(V3_INVALID_ARG) &&
              Vst3::kNotImplemented == static_cast<int32_t>(V3_NOT_IMPLEMENTED) &&
              Vst3::kInternalError == static_cast<int32_t>(V3_INTERNAL_ERR) &&
              Vst3::kNotInitialized == static_cast<int32_t>(V3_NOT_INITIALIZED) &&
              Vst3::kOutOfMemory == static_cast<int32_t>(V3_NOMEM));
// Constants from several small groups: media type, direction, bus type, bus flags, sample size and
// restart flags. The groups reuse the same low numbers, kAudio and kInput both being 0, so an
// argument in the wrong place would still look valid. Only the position in a call tells which
// group a number belongs to.
static_assert(Vst3::kAudio == V3_AUDIO && Vst3::kEvent == V3_EVENT && Vst3::kInput == V3_INPUT &&
              Vst3::kOutput == V3_OUTPUT && Vst3::kMain == V3_MAIN && Vst3::kAux == V3_AUX &&
              Vst3::kDefaultActive == V3_DEFAULT_ACTIVE && Vst3::kSample32 == V3_SAMPLE_32 &&
              Vst3::kSample64 == V3_SAMPLE_64 && Vst3::kLatencyChanged == V3_RESTART_LATENCY_CHANGED);
// Each speaker is one bit, and an arrangement is the bits of its speakers together: left, 1, and
// right, 2, make stereo, 3. Mono has a bit of its own and is not the centre speaker. Our
// kSpeakerCs goes by the name V3_SPEAKER_S on the other side.
static_assert(Vst3::SpeakerArr::kSpeakerL == V3_SPEAKER_L && Vst3::SpeakerArr::kSpeakerR == V3_SPEAKER_R &&
              Vst3::SpeakerArr::kSpeakerC == V3_SPEAKER_C && Vst3::SpeakerArr::kSpeakerLfe == V3_SPEAKER_LFE &&
              Vst3::SpeakerArr::kSpeakerLs == V3_SPEAKER_LS && Vst3::SpeakerArr::kSpeakerRs == V3_SPEAKER_RS &&
              Vst3::SpeakerArr::kSpeakerCs == V3_SPEAKER_S && Vst3::SpeakerArr::kSpeakerSl == V3_SPEAKER_SL &&
              Vst3::SpeakerArr::kSpeakerSr == V3_SPEAKER_SR && Vst3::SpeakerArr::kSpeakerM == V3_SPEAKER_M);
using Context = Vst3::ProcessContext;
// As in VST 2.4, state bits and Valid bits share one field, and a Valid bit has to be looked at
// before the fields it covers are read. The names do not match throughout: kProjectTimeMusicValid
// is V3_PROCESS_CTX_PROJECT_TIME_VALID, which covers the position in quarter notes, not the one in
// samples.
static_assert(
    Context::kPlaying == V3_PROCESS_CTX_PLAYING && Context::kCycleActive == V3_PROCESS_CTX_CYCLE_ACTIVE &&
    Context::kRecording == V3_PROCESS_CTX_RECORDING && Context::kSystemTimeValid == V3_PROCESS_CTX_SYSTEM_TIME_VALID &&
    Context::kProjectTimeMusicValid == V3_PROCESS_CTX_PROJECT_TIME_VALID &&
    Context::kTempoValid == V3_PROCESS_CTX_TEMPO_VALID &&
    Context::kBarPositionValid == V3_PROCESS_CTX_BAR_POSITION_VALID &&
    Context::kCycleValid == V3_PROCESS_CTX_CYCLE_VALID && Context::kTimeSigValid == V3_PROCESS_CTX_TIME_SIG_VALID &&
    Context::kSmpteValid == V3_PROCESS_CTX_SMPTE_VALID && Context::kClockValid == V3_PROCESS_CTX_NEXT_CLOCK_VALID &&
    Context::kContTimeValid == V3_PROCESS_CTX_CONT_TIME_VALID && Context::kChordValid == V3_PROCESS_CTX_CHORD_VALID);
// The type says which member of the event's union is the live one: noteOn, noteOff or data.
static_assert(Vst3::Event::kNoteOnEvent == V3_EVENT_NOTE_ON && Vst3::Event::kNoteOffEvent == V3_EVENT_NOTE_OFF &&
              Vst3::Event::kDataEvent == V3_EVENT_DATA);
// Together these two make 0x10001, the flags that formats_test.cpp expects of the bypass
// parameter.
static_assert(Vst3::ParameterInfo::kCanAutomate == V3_PARAM_CAN_AUTOMATE &&
              Vst3::ParameterInfo::kIsBypass == V3_PARAM_IS_BYPASS);

// The record consists of fixed text arrays before the flags, so each offset gives the length of
// the array in front of it: url at 64, email at 320 and flags at 448. An array of another length
// would move everything behind it.
static_assert(sizeof(Vst3::PFactoryInfo) == sizeof(v3_factory_info) &&
              offsetof(Vst3::PFactoryInfo, url) == offsetof(v3_factory_info, url) &&
              offsetof(Vst3::PFactoryInfo, email) == offsetof(v3_factory_info, email) &&
              offsetof(Vst3::PFactoryInfo, flags) == offsetof(v3_factory_info, flags));
// The offset of cardinality, 16, is the length of the class ID before it. Category and name follow
// at 20 and 52.
static_assert(sizeof(Vst3::PClassInfo) == sizeof(v3_class_info) &&
              offsetof(Vst3::PClassInfo, cardinality) == offsetof(v3_class_info, cardinality) &&
              offsetof(Vst3::PClassInfo, category) == offsetof(v3_class_info, category) &&
              offsetof(Vst3::PClassInfo, name) == offsetof(v3_class_info, name));
// The longer class record that getClassInfo2 fills. It starts with the fields of the one above, so
// classFlags stands at 116, where the shorter record ends.
static_assert(sizeof(Vst3::PClassInfo2) == sizeof(v3_class_info_2) &&
              offsetof(Vst3::PClassInfo2, classFlags) == offsetof(v3_class_info_2, class_flags) &&
              offsetof(Vst3::PClassInfo2, subCategories) == offsetof(v3_class_info_2, sub_categories) &&
              offsetof(Vst3::PClassInfo2, vendor) == offsetof(v3_class_info_2, vendor) &&
              offsetof(Vst3::PClassInfo2, version) == offsetof(v3_class_info_2, version) &&
              offsetof(Vst3::PClassInfo2, sdkVersion) == offsetof(v3_class_info_2, sdk_version));
// The name is 128 UTF-16 units, 256 bytes, and so lies between 12 and 268, where busType begins. A
// wider character type would already show in the total size.
static_assert(sizeof(Vst3::BusInfo) == sizeof(v3_bus_info) &&
              offsetof(Vst3::BusInfo, channelCount) == offsetof(v3_bus_info, channel_count) &&
              offsetof(Vst3::BusInfo, name) == offsetof(v3_bus_info, bus_name) &&
              offsetof(Vst3::BusInfo, busType) == offsetof(v3_bus_info, bus_type) &&
              offsetof(Vst3::BusInfo, flags) == offsetof(v3_bus_info, flags));
// A few 32-bit integers, for which the size is the only thing compared.
static_assert(sizeof(Vst3::RoutingInfo) == sizeof(v3_routing_info));
// Three 32-bit fields end at 12, but sampleRate is a double and begins at 16. The four bytes
// between are padding, which a packed declaration would lose.
static_assert(sizeof(Vst3::ProcessSetup) == sizeof(v3_process_setup) &&
              offsetof(Vst3::ProcessSetup, maxSamplesPerBlock) == offsetof(v3_process_setup, max_block_size) &&
              offsetof(Vst3::ProcessSetup, sampleRate) == offsetof(v3_process_setup, sample_rate));
// After the 32-bit channel count, silenceFlags is a 64-bit mask and starts at 8, and the buffer
// pointers follow at 16. The 32-bit and the 64-bit buffers share that one pointer, so the sample
// size of the setup decides how it is read.
static_assert(sizeof(Vst3::AudioBusBuffers) == sizeof(v3_audio_bus_buffers) &&
              offsetof(Vst3::AudioBusBuffers, silenceFlags) == offsetof(v3_audio_bus_buffers, channel_silence_bitset) &&
              offsetof(Vst3::AudioBusBuffers, channelBuffers32) == offsetof(v3_audio_bus_buffers, channel_buffers_32));
// The fields left out here, such as the system time and the chord, still count: a wrong width in
// one of them moves the compared fields behind it, unless padding takes it up. samplesToNextClock
// stands near the end and so answers for most of the record.
static_assert(sizeof(Vst3::ProcessContext) == sizeof(v3_process_context) &&
              offsetof(Context, sampleRate) == offsetof(v3_process_context, sample_rate) &&
              offsetof(Context, projectTimeSamples) == offsetof(v3_process_context, project_time_in_samples) &&
              offsetof(Context, projectTimeMusic) == offsetof(v3_process_context, project_time_quarters) &&
              offsetof(Context, barPositionMusic) == offsetof(v3_process_context, bar_position_quarters) &&
              offsetof(Context, cycleStartMusic) == offsetof(v3_process_context, cycle_start_quarters) &&
              offsetof(Context, cycleEndMusic) == offsetof(v3_process_context, cycle_end_quarters) &&
              offsetof(Context, tempo) == offsetof(v3_process_context, bpm) &&
              offsetof(Context, timeSigNumerator) == offsetof(v3_process_context, time_sig_numerator) &&
              offsetof(Context, timeSigDenominator) == offsetof(v3_process_context, time_sig_denom) &&
              offsetof(Context, frameRate) == offsetof(v3_process_context, frame_rate) &&
              offsetof(Context, samplesToNextClock) == offsetof(v3_process_context, samples_to_next_clock));
// Seven pointers follow each other in this record. Swapping two of them would leave the size as it
// is, so each one is compared by its own offset.
static_assert(sizeof(Vst3::ProcessData) == sizeof(v3_process_data) &&
              offsetof(Vst3::ProcessData, numSamples) == offsetof(v3_process_data, nframes) &&
              offsetof(Vst3::ProcessData, inputs) == offsetof(v3_process_data, inputs) &&
              offsetof(Vst3::ProcessData, outputs) == offsetof(v3_process_data, outputs) &&
              offsetof(Vst3::ProcessData, inputParameterChanges) == offsetof(v3_process_data, input_params) &&
              offsetof(Vst3::ProcessData, outputParameterChanges) == offsetof(v3_process_data, output_params) &&
              offsetof(Vst3::ProcessData, inputEvents) == offsetof(v3_process_data, input_events) &&
              offsetof(Vst3::ProcessData, outputEvents) == offsetof(v3_process_data, output_events) &&
              offsetof(Vst3::ProcessData, processContext) == offsetof(v3_process_data, ctx));
// noteOn stands for the whole union, as its members all begin at the same offset. The size then
// also covers the largest of them.
static_assert(sizeof(Vst3::Event) == sizeof(v3_event) &&
              offsetof(Vst3::Event, sampleOffset) == offsetof(v3_event, sample_offset) &&
              offsetof(Vst3::Event, ppqPosition) == offsetof(v3_event, ppq_position) &&
              offsetof(Vst3::Event, flags) == offsetof(v3_event, flags) &&
              offsetof(Vst3::Event, type) == offsetof(v3_event, type) &&
              offsetof(Vst3::Event, noteOn) == offsetof(v3_event, note_on));
// Channel and pitch take 16 bits each and the tuning follows, so velocity stands at 8 and noteId
// at 16.
static_assert(sizeof(Vst3::NoteOnEvent) == sizeof(v3_event_note_on) &&
              offsetof(Vst3::NoteOnEvent, velocity) == offsetof(v3_event_note_on, velocity) &&
              offsetof(Vst3::NoteOnEvent, noteId) == offsetof(v3_event_note_on, note_id));
// Not the note-on's order: velocity stands at 4 here, with the tuning last at 12. A note-off read
// through the note-on record would give its tuning as the velocity's neighbour, so the two must
// not be exchanged.
static_assert(sizeof(Vst3::NoteOffEvent) == sizeof(v3_event_note_off) &&
              offsetof(Vst3::NoteOffEvent, velocity) == offsetof(v3_event_note_off, velocity) &&
              offsetof(Vst3::NoteOffEvent, tuning) == offsetof(v3_event_note_off, tuning));
// Two 32-bit fields fill the first 8 bytes, so the pointer follows without padding. The record
// holds only a pointer to the bytes, not the bytes themselves.
static_assert(sizeof(Vst3::DataEvent) == sizeof(v3_event_data) &&
              offsetof(Vst3::DataEvent, bytes) == offsetof(v3_event_data, bytes));
// Three texts of 256 bytes each follow the 32-bit ID, at 4, 260 and 516, and stepCount follows at
// 772. It ends at 776, a multiple of 8, so the default value comes directly after it with no
// padding. A text of another length would therefore move the default value and the flags.
static_assert(sizeof(Vst3::ParameterInfo) == sizeof(v3_param_info) &&
              offsetof(Vst3::ParameterInfo, title) == offsetof(v3_param_info, title) &&
              offsetof(Vst3::ParameterInfo, shortTitle) == offsetof(v3_param_info, short_title) &&
              offsetof(Vst3::ParameterInfo, units) == offsetof(v3_param_info, units) &&
              offsetof(Vst3::ParameterInfo, stepCount) == offsetof(v3_param_info, step_count) &&
              offsetof(Vst3::ParameterInfo, defaultNormalizedValue) ==
                  offsetof(v3_param_info, default_normalised_value) &&
              offsetof(Vst3::ParameterInfo, unitId) == offsetof(v3_param_info, unit_id) &&
              offsetof(Vst3::ParameterInfo, flags) == offsetof(v3_param_info, flags));

/// The table slot of a virtual operation, from its member pointer: this ABI stores one more than the slot's byte
/// offset.
template <typename Method>
size_t SlotOf(Method method) {
    // In this ABI a member pointer is two words, the function and an adjustment of `this`. Under
    // an ABI with another form the build stops here, instead of the code below reading the words
    // wrongly.
    static_assert(sizeof(Method) == 2 * sizeof(uintptr_t));
    // A member pointer cannot be cast to an integer, so its bytes are copied out.
    std::array<uintptr_t, 2> words{};
    std::memcpy(words.data(), &method, sizeof(words));
    // A virtual operation's first word is its byte offset plus one, and the offset is a multiple
    // of the pointer size, so the remainder is 1. A function that is not virtual has its address
    // there instead, and the number returned for it means nothing.
    EXPECT_EQ(words[0] % sizeof(void*), 1u) << "not a virtual operation";
    // Offset 24 is stored as 25, and (25 - 1) / 8 gives slot 3. The second word plays no part in
    // this.
    return (words[0] - 1) / sizeof(void*);
}

/// The slot of a function pointer that lies `offset` bytes into the tables after the ones in `before`.
constexpr size_t Slot(size_t before, size_t offset) {
    // For terminate, 24 bytes of v3_funknown and 8 within v3_plugin_base give (24 + 8) / 8 = 4,
    // the fifth entry of the table.
    return (before + offset) / sizeof(void*);
}

// The other side describes each interface by a structure of its own function pointers only,
// without those it inherits. The real table has the inherited ones first, so their sizes are added
// up here. This first part is three pointers, 24 bytes, and ends before slot 3.
constexpr size_t kUnknown = sizeof(v3_funknown);
// For IComponent and IEditController, which inherit from IPluginBase: its two operations bring
// this to 40 bytes, so their own start at slot 5.
constexpr size_t kBase = kUnknown + sizeof(v3_plugin_base);
// For IPluginFactory2, which continues IPluginFactory: four more operations make 56 bytes, and
// getClassInfo2 is slot 7.
constexpr size_t kFactory2 = kUnknown + sizeof(v3_plugin_factory);

// One operation and its place in the table by either declaration, both counted in slots and not in
// bytes.
struct SlotCase {
    // Shown when the two differ. Where two interfaces have an operation of the same name, the
    // interface is part of the text.
    const char* Name;
    size_t Ours;
    size_t Theirs;
};

// The order of the virtual functions is the binary interface: a caller goes by the slot alone, so
// a moved operation would be called with another one's arguments. This has to run as a test,
// because SlotOf copies a member pointer's bytes at run time. A virtual destructor in one of our
// interfaces would take slots too and show up here.
TEST(Interfaces, ListTheirOperationsInTheOrderOfTheOtherDeclarations) {
    using namespace Vst3;
    // Not each operation is listed, but one added or dropped before a listed one moves its slot
    // and is noticed. The first argument of Slot has to match the interface's parent: kUnknown for
    // those directly under FUnknown, kBase under IPluginBase and kFactory2 under IPluginFactory.
    // An overloaded operation could not be listed this way, as SlotOf would not know which one is
    // meant.
    const SlotCase cases[] = {
        {"queryInterface", SlotOf(&FUnknown::queryInterface), Slot(0, offsetof(v3_funknown, query_interface))},
        {"release", SlotOf(&FUnknown::release), Slot(0, offsetof(v3_funknown, unref))},
        {"initialize", SlotOf(&IPluginBase::initialize), Slot(kUnknown, offsetof(v3_plugin_base, initialize))},
        {"terminate", SlotOf(&IPluginBase::terminate), Slot(kUnknown, offsetof(v3_plugin_base, terminate))},
        {"getFactoryInfo", SlotOf(&IPluginFactory::getFactoryInfo),
         Slot(kUnknown, offsetof(v3_plugin_factory, get_factory_info))},
        {"getClassInfo", SlotOf(&IPluginFactory::getClassInfo),
         Slot(kUnknown, offsetof(v3_plugin_factory, get_class_info))},
        {"createInstance", SlotOf(&IPluginFactory::createInstance),
         Slot(kUnknown, offsetof(v3_plugin_factory, create_instance))},
        {"getClassInfo2", SlotOf(&IPluginFactory2::getClassInfo2),
         Slot(kFactory2, offsetof(v3_plugin_factory_2, get_class_info_2))},
        {"read", SlotOf(&IBStream::read), Slot(kUnknown, offsetof(v3_bstream, read))},
        {"write", SlotOf(&IBStream::write), Slot(kUnknown, offsetof(v3_bstream, write))},
        {"tell", SlotOf(&IBStream::tell), Slot(kUnknown, offsetof(v3_bstream, tell))},
        {"getName", SlotOf(&IHostApplication::getName), Slot(kUnknown, offsetof(v3_host_application, get_name))},
        {"performEdit", SlotOf(&IComponentHandler::performEdit),
         Slot(kUnknown, offsetof(v3_component_handler, perform_edit))},
        {"restartComponent", SlotOf(&IComponentHandler::restartComponent),
         Slot(kUnknown, offsetof(v3_component_handler, restart_component))},
        {"connect", SlotOf(&IConnectionPoint::connect), Slot(kUnknown, offsetof(v3_connection_point, connect))},
        {"notify", SlotOf(&IConnectionPoint::notify), Slot(kUnknown, offsetof(v3_connection_point, notify))},
        {"getControllerClassId", SlotOf(&IComponent::getControllerClassId),
         Slot(kBase, offsetof(v3_component, get_controller_class_id))},
        {"getBusInfo", SlotOf(&IComponent::getBusInfo), Slot(kBase, offsetof(v3_component, get_bus_info))},
        {"activateBus", SlotOf(&IComponent::activateBus), Slot(kBase, offsetof(v3_component, activate_bus))},
        {"setActive", SlotOf(&IComponent::setActive), Slot(kBase, offsetof(v3_component, set_active))},
        {"IComponent::setState", SlotOf(&IComponent::setState), Slot(kBase, offsetof(v3_component, set_state))},
        {"IComponent::getState", SlotOf(&IComponent::getState), Slot(kBase, offsetof(v3_component, get_state))},
        {"getPointCount", SlotOf(&IParamValueQueue::getPointCount),
         Slot(kUnknown, offsetof(v3_param_value_queue, get_point_count))},
        {"getPoint", SlotOf(&IParamValueQueue::getPoint), Slot(kUnknown, offsetof(v3_param_value_queue, get_point))},
        {"getParameterData", SlotOf(&IParameterChanges::getParameterData),
         Slot(kUnknown, offsetof(v3_param_changes, get_param_data))},
        {"getEvent", SlotOf(&IEventList::getEvent), Slot(kUnknown, offsetof(v3_event_list, get_event))},
        {"addEvent", SlotOf(&IEventList::addEvent), Slot(kUnknown, offsetof(v3_event_list, add_event))},
        {"setBusArrangements", SlotOf(&IAudioProcessor::setBusArrangements),
         Slot(kUnknown, offsetof(v3_audio_processor, set_bus_arrangements))},
        {"getLatencySamples", SlotOf(&IAudioProcessor::getLatencySamples),
         Slot(kUnknown, offsetof(v3_audio_processor, get_latency_samples))},
        {"setupProcessing", SlotOf(&IAudioProcessor::setupProcessing),
         Slot(kUnknown, offsetof(v3_audio_processor, setup_processing))},
        {"process", SlotOf(&IAudioProcessor::process), Slot(kUnknown, offsetof(v3_audio_processor, process))},
        {"getTailSamples", SlotOf(&IAudioProcessor::getTailSamples),
         Slot(kUnknown, offsetof(v3_audio_processor, get_tail_samples))},
        {"setComponentState", SlotOf(&IEditController::setComponentState),
         Slot(kBase, offsetof(v3_edit_controller, set_component_state))},
        {"IEditController::getState", SlotOf(&IEditController::getState),
         Slot(kBase, offsetof(v3_edit_controller, get_state))},
        {"getParameterInfo", SlotOf(&IEditController::getParameterInfo),
         Slot(kBase, offsetof(v3_edit_controller, get_parameter_info))},
        {"getParamValueByString", SlotOf(&IEditController::getParamValueByString),
         Slot(kBase, offsetof(v3_edit_controller, get_parameter_value_for_string))},
        {"getParamNormalized", SlotOf(&IEditController::getParamNormalized),
         Slot(kBase, offsetof(v3_edit_controller, get_parameter_normalised))},
        {"setComponentHandler", SlotOf(&IEditController::setComponentHandler),
         Slot(kBase, offsetof(v3_edit_controller, set_component_handler))},
        {"createView", SlotOf(&IEditController::createView), Slot(kBase, offsetof(v3_edit_controller, create_view))},
        {"getMidiControllerAssignment", SlotOf(&IMidiMapping::getMidiControllerAssignment),
         Slot(kUnknown, offsetof(v3_midi_mapping, get_midi_controller_assignment))},
        {"isPlatformTypeSupported", SlotOf(&IPlugView::isPlatformTypeSupported),
         Slot(kUnknown, offsetof(v3_plugin_view, is_platform_type_supported))},
        {"attached", SlotOf(&IPlugView::attached), Slot(kUnknown, offsetof(v3_plugin_view, attached))},
        {"onKeyDown", SlotOf(&IPlugView::onKeyDown), Slot(kUnknown, offsetof(v3_plugin_view, on_key_down))},
        {"getSize", SlotOf(&IPlugView::getSize), Slot(kUnknown, offsetof(v3_plugin_view, get_size))},
        {"onSize", SlotOf(&IPlugView::onSize), Slot(kUnknown, offsetof(v3_plugin_view, on_size))},
        {"setFrame", SlotOf(&IPlugView::setFrame), Slot(kUnknown, offsetof(v3_plugin_view, set_frame))},
        {"checkSizeConstraint", SlotOf(&IPlugView::checkSizeConstraint),
         Slot(kUnknown, offsetof(v3_plugin_view, check_size_constraint))},
        {"resizeView", SlotOf(&IPlugFrame::resizeView), Slot(kUnknown, offsetof(v3_plugin_frame, resize_view))},
    };
    // EXPECT lets one run report all differences. A single misplaced operation also shifts those
    // behind it, so the first name reported for an interface is the closest to the cause.
    for (const SlotCase& test : cases) EXPECT_EQ(test.Ours, test.Theirs) << test.Name;
}

}  // namespace
