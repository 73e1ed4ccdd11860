#include "files/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace {

// Descriptor 0 is a descriptor like any other: a run whose standard input
// was closed opens its files at 0.
TEST(UniqueFdTest, OwnsEveryDescriptorFromZeroOn) {
  const int saved = dup(0);
  ASSERT_GE(saved, 0);
  close(0);
  {
    UniqueFd zero(open("/dev/null", O_RDONLY));
    ASSERT_EQ(zero.get(), 0);
    EXPECT_TRUE(zero);
    UniqueFd moved(std::move(zero));
    EXPECT_FALSE(zero);
    EXPECT_TRUE(moved);
    EXPECT_EQ(moved.close(), 0);
    EXPECT_FALSE(moved);
  }
  // Closed once: 0 is free again.
  EXPECT_EQ(fcntl(0, F_GETFD), -1);
  ASSERT_EQ(dup2(saved, 0), 0);
  close(saved);
  EXPECT_FALSE(UniqueFd());
  EXPECT_FALSE(UniqueFd(-1));
}

}  // namespace
