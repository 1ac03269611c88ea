#include <gtest/gtest.h>
#include <pthread.h>

#include "support/wait.h"
#include "syncor/syncor_group.h"

namespace {

/// While it lives, a new thread asks for a stack that no system gives, so that creating one fails.
class NoThreadCanStart {
public:
    NoThreadCanStart() {
        pthread_getattr_default_np(&Former);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, size_t{1} << 46);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~NoThreadCanStart() {
        pthread_setattr_default_np(&Former);
        pthread_attr_destroy(&Former);
    }
    NoThreadCanStart(const NoThreadCanStart&) = delete;
    NoThreadCanStart& operator=(const NoThreadCanStart&) = delete;

private:
    pthread_attr_t Former;
};

TEST(SyncorWorker, AStartThatFailedIsTriedAgainByTheNextInstance) {
    RLock lock;
    SyncorGroups groups(lock);
    {
        const NoThreadCanStart failing;
        EXPECT_ANY_THROW(groups.AddInstance());
    }
    EXPECT_FALSE(groups.IsWorkerRunning());
    groups.AddInstance();
    EXPECT_TRUE(WaitUntil([&] { return groups.IsWorkerRunning(); }));
    groups.RemoveInstance();
    EXPECT_FALSE(groups.IsWorkerRunning());
}

}  // namespace
