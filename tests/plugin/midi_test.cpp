/*
 * Sends raw MIDI bytes to a bare processor and to a whole plug-in and checks what they make of
 * them. The first tests use a recorder to follow held notes, pedal deferral, decoding and the
 * routing to children. The fixture tests map controller 7, pseudo controllers or notes to a
 * parameter of the test effect and read that parameter back. State such as the pedal, the held
 * notes and the last bend lasts from one message to the next, so the order of the sends within a
 * test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/event_base.h"
#include "plugin/midi/midi_processor.h"
#include "plugin/plugin_shell.h"
#include "support/core/printers.h"
#include "support/plugin/test_plugin.h"

namespace {

/// Records the notes that reach it.
class NoteRecorder : public RMIDIProcessor {
public:
    void ProcessNote(RMIDINoteEvent& event) override { Notes.push_back(event); }
    std::vector<RMIDINoteEvent> Notes;
};

/// A window system that runs, as far as the plug-ins can tell. Installed while it lives.
class RunningShell : public RPluginShell {
public:
    RunningShell() { Install(this); }
    // Null is installed, not the shell that was there before, so two of these must not be nested.
    ~RunningShell() { Install(nullptr); }

    bool HasWindowSystem() const override { return true; }
    bool InitializeRWindows() override { return true; }
    // Waking only counts; queued events wait until the test itself calls RExecuteQueuedEvents.
    void WakeEventQueue() override { ++Wakes; }
    RRect GetWorkArea() const override { return {}; }
    void SetTabletMode(bool /*tablet*/) override {}
    std::unique_ptr<RPluginEditor> NewEditor(RKorvaneAudioEffectPlugin& /*plugin*/) override { return nullptr; }

    int32_t Wakes = 0;
};

// Passes three bytes whatever the status, so a message with one data byte, such as 0xD0, carries a
// spare zero. The low four bits of the status are the channel, counted from 0. The result tells
// whether the processor used the message.
bool Send(RMIDIProcessor& processor, uint8_t status, uint8_t first, uint8_t second = 0, int32_t offset = 0) {
    const uint8_t bytes[] = {status, first, second};
    return processor.ProcessMIDIEvent(offset, bytes);
}

TEST(MIDIProcessorTest, CountsNotesAndDefersNoteOffsUnderThePedal) {
    NoteRecorder midi;
    // The same key struck twice counts as two held notes, so the single note-off leaves one.
    Send(midi, 0x90, 60, 100);
    Send(midi, 0x90, 60, 100);
    Send(midi, 0x80, 60, 0);
    EXPECT_EQ(midi.GetHeldNotes(0, 60), 1);
    EXPECT_EQ(midi.Notes.back().HeldCount, 1);

    midi.Notes.clear();
    Send(midi, 0x80, 61, 0);  // never started
    EXPECT_TRUE(midi.Notes.empty());

    // Controller 64 is the sustain pedal. A note-off under it is still reported, but marked as
    // sustained and with the count unchanged at 1; raising the pedal then delivers the real one
    // with count 0.
    Send(midi, 0xB0, 64, 127);
    Send(midi, 0x80, 60, 0);
    ASSERT_EQ(midi.Notes.size(), 1u);
    EXPECT_TRUE(midi.Notes[0].Sustain);
    EXPECT_EQ(midi.Notes[0].HeldCount, 1);
    Send(midi, 0xB0, 64, 0);
    ASSERT_EQ(midi.Notes.size(), 2u);
    EXPECT_FALSE(midi.Notes[1].Sustain);
    EXPECT_EQ(midi.Notes[1].HeldCount, 0);
    EXPECT_EQ(midi.GetHeldNotesPerChannel(0), 0);
}

TEST(MIDIProcessorTest, ARepeatedNoteOffUnderThePedalIsNotDeferredTwice) {
    NoteRecorder midi;
    Send(midi, 0xB0, 64, 127);
    Send(midi, 0x90, 60, 100);
    Send(midi, 0x80, 60, 0);
    // One held note can have one deferred note-off at most. Were this one deferred too, raising
    // the pedal would take away two notes where one is held, and the count for the next note would
    // start out wrong.
    Send(midi, 0x80, 60, 0);
    EXPECT_EQ(midi.GetSustainedNoteOffs(0, 60), 1);
    Send(midi, 0xB0, 64, 0);
    EXPECT_EQ(midi.GetHeldNotes(0, 60), 0);
    Send(midi, 0x90, 60, 100);
    Send(midi, 0x80, 60, 0);
    EXPECT_EQ(midi.GetHeldNotes(0, 60), 0);
    EXPECT_EQ(midi.Notes.back().On, false);
}

TEST(MIDIProcessorTest, ReleasingThePedalOnOneChannelKeepsTheOthersDeferred) {
    NoteRecorder midi;
    // The pedal goes down on channel 1, yet the note-off on channel 2 is deferred as well:
    // pressing works across channels, while raising it frees only the channel it is raised on.
    Send(midi, 0xB1, 64, 127);
    Send(midi, 0x92, 50, 100);
    Send(midi, 0x82, 50, 0);
    Send(midi, 0xB1, 64, 0);
    EXPECT_EQ(midi.GetSustainedNoteOffs(2, 50), 1);
    // Controller 123 means all notes off. Sent on channel 0, it also clears the held and the
    // deferred notes of channel 2.
    Send(midi, 0xB0, 123, 0);
    EXPECT_EQ(midi.GetSustainedNoteOffs(2, 50), 0);
    EXPECT_EQ(midi.GetHeldNotes(2, 50), 0);
}

TEST(MIDIProcessorTest, DecodesMessages) {
    NoteRecorder midi;
    Send(midi, 0x93, 60, 1);
    EXPECT_TRUE(midi.Notes.back().On);
    EXPECT_EQ(midi.Notes.back().Channel, 3);
    // Velocity is (byte - 1) / 127, so the softest note-on gives 0 and the hardest 126/127, just
    // short of 1. Byte 0 is no velocity at all: it turns the note-on into a note-off.
    EXPECT_EQ(midi.Notes.back().Velocity, 0.0);
    Send(midi, 0x93, 60, 127);
    EXPECT_DOUBLE_EQ(midi.Notes.back().Velocity, 126.0 / 127.0);
    Send(midi, 0x93, 60, 0);
    EXPECT_FALSE(midi.Notes.back().On);

    // The bend is 14 bits wide, low seven bits first: 0 maps to -1 and 127, 127, which is 16383,
    // to exactly 1.
    EXPECT_TRUE(Send(midi, 0xE0, 0, 0));
    EXPECT_DOUBLE_EQ(midi.PitchBend, -1.0);
    Send(midi, 0xE0, 127, 127);
    EXPECT_DOUBLE_EQ(midi.PitchBend, 1.0);
    // The plain processor leaves program changes, the timing clock and controller 1 unused and
    // says so by returning false. Pan, controller 10, is one that it takes.
    EXPECT_FALSE(Send(midi, 0xC0, 5));
    EXPECT_FALSE(Send(midi, 0xF8, 0));
    EXPECT_FALSE(Send(midi, 0xB0, 1, 64));
    EXPECT_TRUE(Send(midi, 0xB0, 10, 127));
    EXPECT_DOUBLE_EQ(midi.Pan, 1.0);

    midi.Tempo = 120.0;
    midi.SampleRate = 100.0;
    midi.Position = 4.0;
    // At tempo 120 and 100 samples a second, one sample lasts 0.02 quarter notes. The note is
    // nevertheless reported at offset 0 and at the block's own position 4.0, not at 4.02.
    Send(midi, 0x90, 61, 64, 1);
    EXPECT_EQ(midi.Notes.back().Offset, 0);
    EXPECT_EQ(midi.Notes.back().Time, 4.0);
}

TEST(MIDIProcessorTest, ChildrenGetWhatTheirChannelMaskAllows) {
    RMIDIProcessor parent;
    NoteRecorder all, none;
    // Without a mask a child hears channel 5, as sent below; a mask of 0 shuts out that same note.
    parent.AddChild(all);
    parent.AddChild(none, 0);
    Send(parent, 0x95, 60, 100);
    EXPECT_EQ(all.Notes.size(), 1u);
    EXPECT_TRUE(none.Notes.empty());
}

// X is the controller's position from -1 to 1. MaxValue matters to the Interval mode, where it is
// the other end; the rows of the other modes leave it at 0.
struct RangeCase {
    RRangeMode Mode;
    double Value, MaxValue, Range, X, Expected;
};

TEST(ControllerRangeTest, FollowsTheRangeRule) {
    // UpAndDown reaches no further than the nearer edge, so 0.1 spans 0 to 0.2. FullRange keeps
    // its width and shifts instead: width 0.5 around 0.1 becomes 0 to 0.5. Interval runs from
    // Value to MaxValue: 0.2 + 0.4 * (1 + 1/127) / 2 = 0.40157.
    const RangeCase cases[] = {
        {RRangeMode::UpAndDown, 0.1, 0, 1, -1, 0.0},    {RRangeMode::UpAndDown, 0.1, 0, 1, 1, 0.2},
        {RRangeMode::UpAndDown, 0.9, 0, 1, -1, 0.8},    {RRangeMode::FullRange, 0.1, 0, 0.5, 1, 0.5},
        {RRangeMode::FullRange, 0.5, 0, 0.5, -1, 0.25}, {RRangeMode::FullRange, 0.9, 0, 0.4, -1, 0.6},
        {RRangeMode::UpOnly, 0.1, 0, 0.5, 1, 0.6},      {RRangeMode::DownOnly, 0.4, 0, 0.25, 1, 0.15},
        {RRangeMode::Interval, 0.2, 0.6, 1, -1, 0.2},   {RRangeMode::Interval, 0.2, 0.6, 1, 1.0 / 127, 0.40157},
    };
    for (const RangeCase& c : cases) {
        // The tolerance allows for the last Interval row, whose expected value is rounded to five
        // decimals.
        EXPECT_NEAR(ComputeControllerValue(c.X, c.Value, c.MaxValue, c.Range, c.Mode, false), c.Expected, 1e-5);
    }
    // With the last argument true the controller runs backwards, so its lowest position gives the
    // upper end, 0.6.
    EXPECT_NEAR(ComputeControllerValue(-1, 0.2, 0.6, 1, RRangeMode::Interval, true), 0.6, 1e-12);
}

class PluginMIDITest : public testing::Test {
protected:
    void SetUp() override {
        Plugin->MIDIControl.ControllersEnabled = true;
        Controller.Enabled.Switch.Value = true;
        Controller.Controller = 7;
        Controller.ParameterIndex = TestEffect::kOffset;
    }

    // Must stay the first member: the two references below are bound to objects inside it while
    // the fixture is being constructed, before SetUp runs.
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin = MakeTestPlugin();
    TestEffect& Effect = GetTestEffect(*Plugin);
    RMIDIController& Controller = Plugin->MIDIControl.Controllers[0];
};

TEST_F(PluginMIDITest, AMappedControllerMovesItsParameter) {
    Send(*Plugin, 0xB0, 7, 127);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, 32);
    EXPECT_EQ(Effect.LastChanged, TestEffect::kOffset);
    // The controller has no channel set yet and answers on channel 4 just as on channel 0.
    Send(*Plugin, 0xB4, 7, 0);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, -32);

    // The mapping counts channels from 1, the status byte from 0, so channel 3 is 0xB2 and the
    // message on 0xB0 is ignored.
    Controller.Channel = 3;
    Send(*Plugin, 0xB0, 7, 127);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, -32);
    Send(*Plugin, 0xB2, 7, 127);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, 32);

    Plugin->MIDIControl.ControllersEnabled = false;
    Send(*Plugin, 0xB2, 7, 0);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, 32);
}

TEST_F(PluginMIDITest, AControllerNamingNoParameterChangesNothing) {
    // An index past the end and one below zero both have to be caught before the parameter list is
    // accessed. The offset staying at its initial 0 shows that no other parameter was hit in their
    // place.
    Controller.ParameterIndex = 100000;
    Send(*Plugin, 0xB0, 7, 127);
    Controller.ParameterIndex = -1;
    Send(*Plugin, 0xB0, 7, 127);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, 0);
}

TEST_F(PluginMIDITest, VelocityPseudoControllersFollowNotes) {
    Controller.Controller = kVelocityOnController;
    Send(*Plugin, 0x90, 60, 1);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, -32);
    // A note-off of velocity 127 would push the offset to 32 if it counted; with the note-on
    // controller it does not.
    Send(*Plugin, 0x80, 60, 127);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, -32);
    Controller.Controller = kVelocityOnOffController;
    Send(*Plugin, 0x90, 60, 127);
    // The note-on before this would leave the offset at 32, so -32 proves that the note-off's
    // velocity was taken as well.
    Send(*Plugin, 0x80, 60, 1);
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, -32);
}

TEST_F(PluginMIDITest, NoteControllersSwitchAndMapNotes) {
    Plugin->MIDIControl.NoteControllersEnabled = true;
    RNoteController& note = Plugin->MIDIControl.NoteControllers[0];
    note.Enabled.Switch.Value = true;
    note.ParameterIndex = TestEffect::kInvert;
    note.Mode = RNoteControllerMode::OnOffAllOctaves;
    Send(*Plugin, 0x90, 72, 100);
    EXPECT_TRUE(Effect.Records[TestEffect::kInvert].Switch.Value);
    Send(*Plugin, 0x80, 72, 100);
    EXPECT_FALSE(Effect.Records[TestEffect::kInvert].Switch.Value);

    note.Mode = RNoteControllerMode::Switch;
    // In Switch mode each note-on toggles the parameter, and no note-off is needed between the
    // two.
    Send(*Plugin, 0x90, 48, 100);
    EXPECT_TRUE(Effect.Records[TestEffect::kInvert].Switch.Value);
    Send(*Plugin, 0x90, 48, 100);
    EXPECT_FALSE(Effect.Records[TestEffect::kInvert].Switch.Value);

    note.ParameterIndex = TestEffect::kGain;
    note.Mode = RNoteControllerMode::Logarithmic;
    Send(*Plugin, 0x90, 60, 100);
    // The gain gets the note's place on a logarithmic scale from 20 Hz to 20 kHz, three decades.
    // Note 60 is taken as 523.25 Hz, which gives about 0.4726.
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), (std::log10(523.2511306) - std::log10(20.0)) / 3, 1e-6);
}

TEST_F(PluginMIDITest, PressureAndBendArePseudoControllers) {
    const RIntParameter& offset = Effect.Records[TestEffect::kOffset].Int;
    Controller.Controller = kPitchBendController;
    Send(*Plugin, 0xE0, 0x7F, 0x7F);
    EXPECT_EQ(offset.Value, 32);
    Send(*Plugin, 0xE0, 0, 0);
    EXPECT_EQ(offset.Value, -32);
    Controller.Controller = kAftertouchController;
    // Channel pressure has its value in the first data byte, key pressure in the second, behind
    // the note number. Both drive the same pseudo controller.
    Send(*Plugin, 0xD0, 127);
    EXPECT_EQ(offset.Value, 32);
    Send(*Plugin, 0xA0, 60, 0);
    EXPECT_EQ(offset.Value, -32);

    // While a note is held, a bend maps it anew, by up to a semitone.
    Plugin->MIDIControl.NoteControllersEnabled = true;
    RNoteController& note = Plugin->MIDIControl.NoteControllers[0];
    note.Enabled.Switch.Value = true;
    note.ParameterIndex = TestEffect::kGain;
    note.Mode = RNoteControllerMode::Logarithmic;
    const double unbent = (std::log10(523.2511306) - std::log10(20.0)) / 3;
    Send(*Plugin, 0x90, 60, 100);
    // The bend of -1 sent earlier still holds, so the note starts a semitone low. A semitone is
    // log10(2)/12, and divided by the three decades of the scale that makes log10(2)/36.
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), unbent - std::log10(2.0) / 36, 1e-6);
    Send(*Plugin, 0xE0, 0x7F, 0x7F);
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), unbent + std::log10(2.0) / 36, 1e-6);
    // Once the note is released a bend has nothing to map, so the gain stays where the upward bend
    // left it.
    Send(*Plugin, 0x80, 60, 0);
    Send(*Plugin, 0xE0, 0, 0);
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), unbent + std::log10(2.0) / 36, 1e-6);
}

TEST_F(PluginMIDITest, WithAWindowSystemWhatArrivesIsPostedForLearning) {
    std::vector<RPoint> controllers, notes;
    Plugin->OnMIDIController.Connect([&](const ROnItemParams<RPoint>& learnt) { controllers.push_back(learnt.Item); });
    Plugin->OnMIDINote.Connect([&](const ROnItemParams<RPoint>& learnt) { notes.push_back(learnt.Item); });
    // No shell is installed yet, so this message is not posted and is missing from the lists
    // expected below.
    Send(*Plugin, 0xB2, 7, 64);
    {
        const RunningShell shell;
        Send(*Plugin, 0xB2, 7, 64);
        Send(*Plugin, 0xE0, 0, 0x40);
        Send(*Plugin, 0x93, 60, 100);
        Send(*Plugin, 0x83, 60, 0);
        // The messages only queue their notifications; the handlers run when the queue is
        // executed, not inside the MIDI call.
        EXPECT_TRUE(controllers.empty());
        RExecuteQueuedEvents();
    }
    // A note teaches the velocity of note-ons, whatever the message.
    EXPECT_EQ(controllers, (std::vector<RPoint>{{3, 7}, {1, kPitchBendController}, {4, 131}, {4, 131}}));
    // Each point holds the channel counted from 1, then the note. The note-off reports its note
    // too, hence two equal entries.
    EXPECT_EQ(notes, (std::vector<RPoint>{{4, 60}, {4, 60}}));
}

TEST_F(PluginMIDITest, TheHeldNoteCountSurvivesThePedal) {
    Plugin->MIDIControl.NoteControllersEnabled = true;
    Send(*Plugin, 0xB0, 64, 127);
    Send(*Plugin, 0x90, 60, 100);
    Send(*Plugin, 0x80, 60, 0);
    EXPECT_EQ(Plugin->GetHeldNoteCount(), 1);
    Send(*Plugin, 0xB0, 64, 0);
    EXPECT_EQ(Plugin->GetHeldNoteCount(), 0);
    // A stray note-off must not take the count below zero.
    Send(*Plugin, 0x80, 60, 0);
    EXPECT_EQ(Plugin->GetHeldNoteCount(), 0);
}

TEST_F(PluginMIDITest, ControllerFieldsAreHostParameters) {
    // The effect's seven, its ready-made object's two, 32 controllers of five and 32 note controllers of three, and
    // the two preset triggers.
    EXPECT_EQ(Plugin->GetParameterCount(), 7 + 2 + 160 + 96 + 2);
    // Nine parameters precede the controllers, so field f of controller k, both from 0, sits at 9
    // + 5k + f. Controller 32 ends at 9 + 155 + 4 = 168, and the note controllers begin at 169.
    const int32_t first = 9;
    EXPECT_EQ(Plugin->GetParameterName(first), "Controller 1 Enabled");
    EXPECT_EQ(Plugin->GetParameterName(first + 159), "Controller 32 Invert");
    EXPECT_EQ(Plugin->GetParameterName(first + 160), "Note controller 1 Enabled");
    Plugin->SetParameter(first + 1, 0.5);
    EXPECT_EQ(Controller.Value.Float.Value, 0.5);
    EXPECT_EQ(Plugin->GetParameterValueName(first + 1), "50.0%");
}

}  // namespace
