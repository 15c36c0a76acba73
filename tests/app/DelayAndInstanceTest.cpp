/*
 * Tests that Delay keeps the event loop running while it waits, and how SingleInstance decides
 * between first and later starts. The instance tests point XDG_RUNTIME_DIR at a private temporary
 * folder, so lock files and messages stay inside it.
 */
#include "app/Delay.h"
#include "app/SingleInstance.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvessa;

TEST(Delay, HandlesPendingEventsEvenForZero) {
    bool ran = false;
    // A zero-delay timer is only queued, so it runs only if Delay(0) processes pending events.
    QTimer::singleShot(0, [&] { ran = true; });
    Delay(0);
    EXPECT_TRUE(ran);
}

TEST(Delay, EventsArriveDuringTheWaitAndTheWaitLastsItsTime) {
    bool flag = false;
    QTimer::singleShot(20, [&] { flag = true; });
    QElapsedTimer clock;
    clock.start();
    Delay(60);
    EXPECT_TRUE(flag);
    // Strictly more than 60 ms must pass, even though the timer fired earlier during the wait.
    EXPECT_GT(clock.elapsed(), 60);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    test::ScopedEnv env{"XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())};
    // The runtime folder is made owner-only, as XDG runtime folders are.
    void SetUp() override { QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
};

TEST_F(SingleInstanceTest, SecondStartHandsItsFilesToTheFirstAndEnds) {
    SingleInstance first("korvessa-test");
    ASSERT_EQ(first.start(), SingleInstance::Role::Primary);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);

    SingleInstance second("korvessa-test");
    ASSERT_EQ(second.start(), SingleInstance::Role::Secondary);
    // The second start hands its paths, one of them with a non-ASCII name, to the first, which
    // must emit them unchanged within three seconds.
    ASSERT_TRUE(second.notifyRunning({"/tmp/a.eml", "/tmp/メール.msg"}));
    ASSERT_TRUE(spy.wait(3000));
    EXPECT_EQ(spy.first().first().toStringList(), (QStringList{"/tmp/a.eml", "/tmp/メール.msg"}));
}

TEST_F(SingleInstanceTest, NoRunningInstanceMeansNobodyAnswers) {
    SingleInstance lone("korvessa-test");
    // With no primary listening, notifyRunning gives up after the 200 ms given and returns false.
    EXPECT_FALSE(lone.notifyRunning({}, 200));
}

TEST_F(SingleInstanceTest, LockOfADeadProcessIsTakenOver) {
    const QString lockPath = SingleInstance("korvessa-test").lockFilePath();
    // The child takes the lock and exits without releasing it, leaving a lock file owned by a dead
    // process; a new start must still become primary.
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(lockPath);
        lock.tryLock(0);
        _exit(lock.isLocked() ? 0 : 1);  // dies holding the lock
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(lockPath));

    SingleInstance next("korvessa-test");
    EXPECT_EQ(next.start(), SingleInstance::Role::Primary);
}
