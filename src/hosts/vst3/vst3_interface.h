#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// The VST 3 binary interface, as far as this plug-in uses it: the interfaces with their identifiers, and the records
/// that pass through them. Interfaces are classes of pure virtual operations without destructors, so that their tables
/// have the layout of COM objects; identifiers are in COM's byte order, as on Windows.
namespace Vst3 {

using TResult = int32_t;
using TBool = uint8_t;
using TChar = char16_t;
using String128 = TChar[128];
using ParamID = uint32_t;
using ParamValue = double;
using SpeakerArrangement = uint64_t;
using TUID = uint8_t[16];
using FIDString = const char*;

enum Result : TResult {
    kResultOk = 0,
    kResultTrue = 0,
    kResultFalse = 1,
    kNoInterface = static_cast<TResult>(0x80004002),
    kInvalidArgument = static_cast<TResult>(0x80070057),
    kNotImplemented = static_cast<TResult>(0x80004001),
    kInternalError = static_cast<TResult>(0x80004005),
    kNotInitialized = static_cast<TResult>(0x8000FFFF),
    kOutOfMemory = static_cast<TResult>(0x8007000E),
};

using InterfaceID = std::array<uint8_t, 16>;

/// The four 32-bit words of an identifier as the interface's declaration writes them.
constexpr InterfaceID MakeInterfaceID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    auto byte = [](uint32_t word, int shift) { return static_cast<uint8_t>(word >> shift); };
    return {byte(a, 0),  byte(a, 8),  byte(a, 16), byte(a, 24), byte(b, 16), byte(b, 24), byte(b, 0), byte(b, 8),
            byte(c, 24), byte(c, 16), byte(c, 8),  byte(c, 0),  byte(d, 24), byte(d, 16), byte(d, 8), byte(d, 0)};
}

bool SameID(const void* one, const InterfaceID& other);

class FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    virtual TResult queryInterface(const TUID iid, void** object) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;
};

class IPluginBase : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    virtual TResult initialize(FUnknown* context) = 0;
    virtual TResult terminate() = 0;
};

// The factory

enum FactoryFlags : int32_t { kUnicode = 1 << 4 };
constexpr int32_t kManyInstances = 0x7FFFFFFF;

struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};

struct PClassInfo {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};

struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

class IPluginFactory : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    virtual TResult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual TResult getClassInfo(int32_t index, PClassInfo* info) = 0;
    virtual TResult createInstance(FIDString cid, FIDString iid, void** object) = 0;
};

class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    virtual TResult getClassInfo2(int32_t index, PClassInfo2* info) = 0;
};

// Host objects

class IBStream : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    enum SeekMode : int32_t { kIBSeekSet = 0, kIBSeekCur, kIBSeekEnd };
    virtual TResult read(void* buffer, int32_t bytes, int32_t* bytesRead) = 0;
    virtual TResult write(void* buffer, int32_t bytes, int32_t* bytesWritten) = 0;
    virtual TResult seek(int64_t position, int32_t mode, int64_t* result) = 0;
    virtual TResult tell(int64_t* position) = 0;
};

class IHostApplication : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
    virtual TResult getName(String128 name) = 0;
    virtual TResult createInstance(TUID cid, TUID iid, void** object) = 0;
};

enum RestartFlags : int32_t { kLatencyChanged = 1 << 3 };

class IComponentHandler : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    virtual TResult beginEdit(ParamID id) = 0;
    virtual TResult performEdit(ParamID id, ParamValue value) = 0;
    virtual TResult endEdit(ParamID id) = 0;
    virtual TResult restartComponent(int32_t flags) = 0;
};

class IMessage;

class IConnectionPoint : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
    virtual TResult connect(IConnectionPoint* other) = 0;
    virtual TResult disconnect(IConnectionPoint* other) = 0;
    virtual TResult notify(IMessage* message) = 0;
};

// The component

enum MediaType : int32_t { kAudio = 0, kEvent = 1 };
enum BusDirection : int32_t { kInput = 0, kOutput = 1 };
enum BusType : int32_t { kMain = 0, kAux = 1 };
enum BusFlags : uint32_t { kDefaultActive = 1 << 0 };

struct BusInfo {
    int32_t mediaType;
    int32_t direction;
    int32_t channelCount;
    String128 name;
    int32_t busType;
    uint32_t flags;
};

struct RoutingInfo {
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;
};

class IComponent : public IPluginBase {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    virtual TResult getControllerClassId(TUID classId) = 0;
    virtual TResult setIoMode(int32_t mode) = 0;
    virtual int32_t getBusCount(int32_t type, int32_t direction) = 0;
    virtual TResult getBusInfo(int32_t type, int32_t direction, int32_t index, BusInfo& info) = 0;
    virtual TResult getRoutingInfo(RoutingInfo& input, RoutingInfo& output) = 0;
    virtual TResult activateBus(int32_t type, int32_t direction, int32_t index, TBool state) = 0;
    virtual TResult setActive(TBool state) = 0;
    virtual TResult setState(IBStream* state) = 0;
    virtual TResult getState(IBStream* state) = 0;
};

// Processing

namespace SpeakerArr {
constexpr SpeakerArrangement kSpeakerL = 1 << 0, kSpeakerR = 1 << 1, kSpeakerC = 1 << 2, kSpeakerLfe = 1 << 3,
                             kSpeakerLs = 1 << 4, kSpeakerRs = 1 << 5, kSpeakerCs = 1 << 8, kSpeakerSl = 1 << 9,
                             kSpeakerSr = 1 << 10, kSpeakerM = 1 << 19;
constexpr SpeakerArrangement kMono = kSpeakerM;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
constexpr SpeakerArrangement k51 = kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLfe | kSpeakerLs | kSpeakerRs;
constexpr SpeakerArrangement k80Music =
    kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLs | kSpeakerRs | kSpeakerCs | kSpeakerSl | kSpeakerSr;
static_assert(k80Music == 0x737);
}  // namespace SpeakerArr

enum SymbolicSampleSizes : int32_t { kSample32 = 0, kSample64 = 1 };
constexpr uint32_t kInfiniteTail = 0xFFFFFFFF;

struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32_t numChannels;
    uint64_t silenceFlags;
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct Chord {
    uint8_t keyNote;
    uint8_t rootNote;
    int16_t chordMask;
};

struct FrameRate {
    uint32_t framesPerSecond;
    uint32_t flags;
};

struct ProcessContext {
    enum StatesAndFlags : uint32_t {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    uint32_t state;
    double sampleRate;
    int64_t projectTimeSamples;
    int64_t systemTime;
    int64_t continousTimeSamples;
    double projectTimeMusic;
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    Chord chord;
    int32_t smpteOffsetSubframes;
    FrameRate frameRate;
    int32_t samplesToNextClock;
};

class IParamValueQueue : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    virtual ParamID getParameterId() = 0;
    virtual int32_t getPointCount() = 0;
    virtual TResult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    virtual TResult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    virtual int32_t getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32_t index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) = 0;
};

struct NoteOnEvent {
    int16_t channel;
    int16_t pitch;
    float tuning;
    float velocity;
    int32_t length;
    int32_t noteId;
};

struct NoteOffEvent {
    int16_t channel;
    int16_t pitch;
    float velocity;
    int32_t noteId;
    float tuning;
};

struct DataEvent {
    uint32_t size;
    uint32_t type;
    const uint8_t* bytes;
};

struct Event {
    enum EventTypes : uint16_t { kNoteOnEvent = 0, kNoteOffEvent = 1, kDataEvent = 2 };
    int32_t busIndex;
    int32_t sampleOffset;
    double ppqPosition;
    uint16_t flags;
    uint16_t type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        /// The largest of the kinds that this plug-in ignores.
        uint8_t other[24];
    };
};

class IEventList : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
    virtual int32_t getEventCount() = 0;
    virtual TResult getEvent(int32_t index, Event& event) = 0;
    virtual TResult addEvent(Event& event) = 0;
};

struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;
    int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    virtual TResult setBusArrangements(SpeakerArrangement* inputs, int32_t inputCount, SpeakerArrangement* outputs,
                                       int32_t outputCount) = 0;
    virtual TResult getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) = 0;
    virtual TResult canProcessSampleSize(int32_t size) = 0;
    virtual uint32_t getLatencySamples() = 0;
    virtual TResult setupProcessing(ProcessSetup& setup) = 0;
    virtual TResult setProcessing(TBool state) = 0;
    virtual TResult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;
};

// The controller

struct ParameterInfo {
    enum ParameterFlags : int32_t { kNoFlags = 0, kCanAutomate = 1 << 0, kIsBypass = 1 << 16 };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32_t stepCount;
    ParamValue defaultNormalizedValue;
    int32_t unitId;
    int32_t flags;
};

// The editor view

struct ViewRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

/// The one platform type of a view: a window handle of Windows.
inline constexpr const char* kPlatformTypeHWND = "HWND";

class IPlugView;

class IPlugFrame : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    virtual TResult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IPlugView : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    virtual TResult isPlatformTypeSupported(FIDString type) = 0;
    virtual TResult attached(void* parent, FIDString type) = 0;
    virtual TResult removed() = 0;
    virtual TResult onWheel(float distance) = 0;
    virtual TResult onKeyDown(char16_t key, int16_t keyCode, int16_t modifiers) = 0;
    virtual TResult onKeyUp(char16_t key, int16_t keyCode, int16_t modifiers) = 0;
    virtual TResult getSize(ViewRect* size) = 0;
    virtual TResult onSize(ViewRect* newSize) = 0;
    virtual TResult onFocus(TBool state) = 0;
    virtual TResult setFrame(IPlugFrame* frame) = 0;
    virtual TResult canResize() = 0;
    virtual TResult checkSizeConstraint(ViewRect* rect) = 0;
};

class IEditController : public IPluginBase {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    virtual TResult setComponentState(IBStream* state) = 0;
    virtual TResult setState(IBStream* state) = 0;
    virtual TResult getState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    virtual TResult getParameterInfo(int32_t index, ParameterInfo& info) = 0;
    virtual TResult getParamStringByValue(ParamID id, ParamValue value, String128 text) = 0;
    virtual TResult getParamValueByString(ParamID id, TChar* text, ParamValue& value) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue value) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plain) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual TResult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual TResult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;
};

class IMidiMapping : public FUnknown {
public:
    static constexpr InterfaceID kIID = MakeInterfaceID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
    virtual TResult getMidiControllerAssignment(int32_t busIndex, int16_t channel, int16_t controller, ParamID& id) = 0;
};

static_assert(sizeof(void*) != 8 || sizeof(Event) == 48);
static_assert(sizeof(void*) != 8 || sizeof(ProcessData) == 80);
static_assert(sizeof(BusInfo) == 276);
static_assert(sizeof(PClassInfo2) == 440);

}  // namespace Vst3
