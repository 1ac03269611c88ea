/*
 * Drives control invalidators from a second thread while the test's own thread opens, paints and
 * destroys windows, then checks the request counting with one invalidator on a single thread. A
 * request only marks the invalidator; ProcessAll on the invalidator thread object followed by
 * System.ProcessMessages turns it into a paint, which the test controls count. An invalidator
 * outlives the controls it is given, so each test detaches it with SetControl(nullptr) before the
 * end.
 */
#include <atomic>

#include "core/event_base.h"
#include "gui_core/control_invalidator.h"
#include "gui_core/windows.h"
#include "support/core/busy_thread.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"
#include "support/wait.h"

namespace {

class InvalidatorThreads : public RGuiTest {};

TEST_F(InvalidatorThreads, AFloodFromAnotherThreadWhileWindowsOpenAndClose) {
    constexpr int32_t kInvalidators = 4;
    std::vector<std::unique_ptr<RControlInvalidator>> invalidators;
    invalidators.reserve(kInvalidators);
    for (int32_t i = 0; i < kInvalidators; ++i) invalidators.push_back(std::make_unique<RControlInvalidator>());

    // Atomic because the busy thread increments it; painted is touched by the test's thread alone.
    std::atomic<int64_t> requests = 0;
    int32_t painted = 0;
    {
        // Declared in an inner block so that it ends before the vector and the counter that its
        // lambda captures by reference.
        const BusyThread audio([&] {
            for (auto& invalidator : invalidators) {
                invalidator->InvalidateAll();
                if (invalidator->IsActive()) ++requests;
            }
            if (RWindows* windows = RWindows::Find()) windows->SetEventsPending();
        });
        for (int32_t round = 0; round < 40; ++round) {
            auto window = MakeWindow<RTestWindow>("Round" + RString::Number(round), RSize{120, 90});
            std::vector<RTestControl*> meters;
            for (int32_t i = 0; i < kInvalidators; ++i) {
                // The meters start at x = 5, 30, 55 and 80 and are 20 wide, so the last ends at
                // 100, inside the window's 120.
                meters.push_back(&window->Add<RTestControl>("meter", RRect::FromSize({5 + 25 * i, 5}, {20, 40})));
                invalidators[i]->SetControl(meters.back());
            }
            window->Show();
            for (int32_t pass = 0; pass < 5; ++pass) {
                RControlInvalidatorThread::Get().ProcessAll();  // Besides the repaint thread's own passes.
                System.ProcessMessages();
            }
            // However seldom the other thread runs beside this one, its requests repaint a meter: wait for one.
            if (round == 0) {
                EXPECT_TRUE(WaitUntil([&] {
                    RControlInvalidatorThread::Get().ProcessAll();
                    System.ProcessMessages();
                    return meters.front()->Paints > 1;
                }));
            }
            // Read before the deletion below, after which this pointer may no longer be used.
            painted += meters.front()->Paints;
            // Every second round a meter dies while still attached; its invalidator must not reach it.
            if (round % 2) window->DeleteChild(*meters.front());
            // In odd rounds the loop starts at 1, so invalidator 0 is left as it was when its
            // meter died, until the next round gives it a new one. Round 39 is odd too, which
            // leaves that one to the loop after the block.
            for (int32_t i = round % 2; i < kInvalidators; ++i) invalidators[i]->SetControl(nullptr);
            window.reset();
            System.ProcessMessages();
        }
    }
    for (auto& invalidator : invalidators) invalidator->SetControl(nullptr);
    RExecuteQueuedEvents();

    EXPECT_GT(requests.load(), 0);
    EXPECT_GT(painted, 40);  // The first paint of each window, and then the requests.
}

TEST_F(InvalidatorThreads, RequestsWithoutAControlOrAGuiChangeNothing) {
    RControlInvalidator invalidator;
    invalidator.InvalidateAll();
    EXPECT_FALSE(invalidator.IsPending());
    EXPECT_FALSE(invalidator.IsActive());

    auto window = MakeWindow<RTestWindow>();
    auto& meter = window->Add<RTestControl>("meter", RRect{5, 5, 30, 30});
    window->Show();
    System.ProcessMessages();
    invalidator.SetControl(&meter);
    // The baseline is taken after the window's first paint, so that only requested repaints count
    // from here.
    const int32_t paints = meter.Paints;
    for (int32_t i = 0; i < 100; ++i) invalidator.InvalidateAll();
    EXPECT_TRUE(invalidator.IsPending());
    RControlInvalidatorThread::Get().ProcessAll();
    // A second pass without a new request must not add a paint.
    RControlInvalidatorThread::Get().ProcessAll();
    System.ProcessMessages();
    EXPECT_FALSE(invalidator.IsPending());
    EXPECT_EQ(meter.Paints, paints + 1);  // Many requests, one repaint.

    // An empty control has nothing to paint, so the request leaves the count where it was.
    meter.StoreSize({0, 0});
    invalidator.InvalidateAll();
    RControlInvalidatorThread::Get().ProcessAll();
    System.ProcessMessages();
    EXPECT_EQ(meter.Paints, paints + 1);
    // The window was declared after the invalidator and is destroyed before it, so the meter must
    // be detached here.
    invalidator.SetControl(nullptr);
}

}  // namespace
