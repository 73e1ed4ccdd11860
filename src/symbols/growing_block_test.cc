#include "symbols/growing_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Bytes written at each size stay through every growth: in the heap,
// across to a mapping, and within it; a moved block takes them along.
TEST(GrowingBlockTest, BytesStayThroughEveryGrowth) {
  GrowingBlock block;
  std::size_t size = 0;
  for (std::size_t next :
       {std::size_t{100}, std::size_t{200} << 10, std::size_t{300} << 10,
        std::size_t{5} << 20, std::size_t{11} << 20}) {
    block.grow(next);
    ASSERT_EQ(block.size(), next);
    for (std::size_t i = 0; i < size; i += 4093) {
      ASSERT_EQ(block.data()[i], static_cast<char>(i % 251)) << i;
    }
    for (std::size_t i = size; i < next; ++i) {
      block.data()[i] = static_cast<char>(i % 251);
    }
    size = next;
  }
  GrowingBlock moved(std::move(block));
  EXPECT_EQ(block.size(), 0u);
  EXPECT_EQ(block.data(), nullptr);
  ASSERT_EQ(moved.size(), size);
  EXPECT_EQ(moved.data()[size - 1], static_cast<char>((size - 1) % 251));
  GrowingBlock small;
  small.grow(10);
  std::memcpy(small.data(), "0123456789", 10);
  moved = std::move(small);
  EXPECT_EQ(std::string(moved.data(), 10), "0123456789");
}

}  // namespace
