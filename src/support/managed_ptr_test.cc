/*
 * Tests ManagedPtr and LockAbstr by their side effects. recordingDeleter notes the pointers it is
 * given, Probe's destructor notes how many mutexes are alive at that moment, and liveCount()
 * reveals a leaked CountBlock, since each block owns one mutex. Handles live in inner scopes, so
 * their release is over before the checks that follow.
 */
#include "support/managed_ptr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// What the deleters and destructors below saw, in order.
std::vector<std::string> events;
std::vector<const void*> deleted;

struct Probe {
  ~Probe() {
    events.push_back("object destroyed, mutexes alive: " +
                     std::to_string(vorlan::MutexAbstr::liveCount()));
  }
};

void recordingDeleter(Probe* probe) {
  deleted.push_back(probe);
  delete probe;
}

class ManagedPtrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    deleted.clear();
    // Tests compare with this count, not with zero, so mutexes that already live elsewhere do not
    // disturb them.
    baseline_ = vorlan::MutexAbstr::liveCount();
  }
  long baseline_ = 0;
};

TEST_F(ManagedPtrTest, DeleterIsCalledOnceWithTheObjectAtRelease) {
  Probe* object = new Probe;
  {
    vorlan::ManagedPtr<Probe> handle(object, recordingDeleter);
    EXPECT_EQ(handle.get(), object);
    EXPECT_TRUE(deleted.empty());
  }
  EXPECT_EQ(deleted, std::vector<const void*>{object});
}

TEST_F(ManagedPtrTest, DeleterIsCalledWithNoneForNoObject) {
  { vorlan::ManagedPtr<Probe> handle(nullptr, recordingDeleter); }
  // One entry that is null: the deleter ran once, even with nothing to delete.
  EXPECT_EQ(deleted, std::vector<const void*>{nullptr});
  EXPECT_EQ(vorlan::MutexAbstr::liveCount(), baseline_);
}

TEST_F(ManagedPtrTest, HandleWithoutObjectOrDeleterFreesItsBlockOnly) {
  {
    vorlan::ManagedPtr<Probe> handle(nullptr);
    EXPECT_EQ(vorlan::MutexAbstr::liveCount(), baseline_ + 1);
  }
  EXPECT_EQ(vorlan::MutexAbstr::liveCount(), baseline_);
  EXPECT_TRUE(events.empty());
}

TEST_F(ManagedPtrTest, ObjectIsDestroyedBeforeTheBlockMutex) {
  { vorlan::ManagedPtr<Probe> handle(new Probe); }
  // The object saw its block's mutex still alive; afterwards it is gone.
  EXPECT_EQ(events,
            std::vector<std::string>{"object destroyed, mutexes alive: " +
                                     std::to_string(baseline_ + 1)});
  EXPECT_EQ(vorlan::MutexAbstr::liveCount(), baseline_);
}

TEST_F(ManagedPtrTest, MovedFromHandleReleasesNothing) {
  Probe* object = new Probe;
  {
    vorlan::ManagedPtr<Probe> first(object, recordingDeleter);
    // second is destroyed before first. If first still released anything, the deleter would run
    // twice and leave two entries.
    vorlan::ManagedPtr<Probe> second(std::move(first));
    EXPECT_EQ(second.get(), object);
  }
  EXPECT_EQ(deleted, std::vector<const void*>{object});
}

// Two threads that count under the lock lose no count: each lock holds the
// mutex from its making until it is deleted.
TEST(LockAbstrTest, ExcludesOtherLocksWhileItLives) {
  std::unique_ptr<vorlan::MutexAbstr> mutex(vorlan::MutexAbstr::make());
  long count = 0;  // guarded by the mutex alone
  const auto add = [&] {
    for (int i = 0; i < 100'000; ++i) {
      std::unique_ptr<vorlan::LockAbstr> lock(vorlan::LockAbstr::make(*mutex));
      // A read and a separate write: without the lock, both threads could read the same value and
      // one count would be lost.
      count = count + 1;
    }
  };
  std::thread other(add);
  // This thread does the same work meanwhile, so that the two compete for the mutex.
  add();
  other.join();
  EXPECT_EQ(count, 200'000);
}

}  // namespace
