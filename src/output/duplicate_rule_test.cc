#include "output/duplicate_rule.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "test_helpers.h"

namespace {

// `count` lists of random symbols with many repeats, within a list and
// across lists, of every length around the 8 bytes a slot holds whole.
std::vector<SymbolList> randomLists(std::size_t count, std::size_t size,
                                    unsigned seed) {
  std::mt19937 random(seed);
  std::vector<SymbolList> lists(count);
  for (SymbolList& list : lists) {
    const std::size_t n = size == 0 ? 0 : random() % size;
    for (std::size_t i = 0; i < n; ++i) {
      list.push_back(std::to_string(random() % 3'000) +
                     std::string(random() % 10, 'x'));
    }
  }
  return lists;
}

const DistinctSymbols& someFileSymbols() {
  static const DistinctSymbols files = [] {
    std::mt19937 random(11);
    std::vector<std::string> symbols;
    for (int i = 0; i < 2'000; ++i) {
      symbols.push_back(std::to_string(random() % 3'000) +
                        std::string(random() % 10, 'x'));
    }
    return distinctOf(symbols);
  }();
  return files;
}

// The order of the hand-over driven by hand, on one thread: a script of
// steps, each "d<i>" (list i done), "f+" or "f-" (fileIfDoneForTest() files a list,
// or files none), "c" (close); then finish() must give the flags of the
// rule over all lists at once, however many were filed ahead.
TEST(DuplicateRuleTest, OrderDrivenByHand) {
  static const struct {
    const char* name;
    std::size_t lists;
    std::vector<std::string> steps;
    std::size_t filedAhead;
  } kCases[] = {
      {"each list filed as it is done",
       3,
       {"f-", "d0", "f+", "f-", "d1", "d2", "f+", "f+", "f-", "c"},
       3},
      {"lists done out of order are filed in theirs",
       3,
       {"d2", "f-", "d1", "f-", "d0", "f+", "f+", "f+", "f-"},
       3},
      {"a list not done holds back the later ones",
       3,
       {"d0", "d2", "f+", "f-", "c"},
       1},
      {"closed before anything is filed (a download failed)",
       2,
       {"d0", "c", "f-", "d1", "f-"},
       0},
      {"closed in the middle", 3, {"d0", "d1", "f+", "c", "f-"}, 1},
      {"nothing filed ahead", 2, {}, 0},
      {"no list at all", 0, {"f-", "c", "f-"}, 0},
  };
  for (const auto& c : kCases) {
    const std::vector<SymbolList> lists = randomLists(c.lists, 4'000, 3);
    DuplicateRule rule(lists);
    for (const std::string& step : c.steps) {
      if (step[0] == 'd') {
        rule.done(static_cast<std::size_t>(step[1] - '0'));
      } else if (step[0] == 'f') {
        EXPECT_EQ(rule.fileIfDoneForTest(), step[1] == '+') << c.name << ": " << step;
      } else {
        rule.close();
      }
    }
    EXPECT_EQ(rule.filedForTest(), c.filedAhead) << c.name;
    EXPECT_FALSE(rule.gaveUpForTest()) << c.name;
    EXPECT_EQ(flagsInOrder(rule.finish(someFileSymbols())),
              firstOccurrencesPlainly(lists, someFileSymbols().list()))
        << c.name;
  }
}

// The run's threads: one files while the other completes lists, with or
// without pauses, and closes whenever it is done, also while a list is
// being filed (a large one, so that the close most likely comes during its
// filing): close() returns only once the filing has stopped, so that the
// write step's finish() may follow at once, before the filing thread is
// even joined.
TEST(DuplicateRuleTest, FilingBesideTheDownloads) {
  for (unsigned seed = 0; seed < 12; ++seed) {
    const std::vector<SymbolList> lists =
        randomLists(4, seed % 2 == 0 ? 10'000 : 100'000, seed);
    DuplicateRule rule(lists);
    std::thread filing([&rule] { rule.fileWhileDownloading(); });
    const std::size_t doneBeforeClose = seed % 5;
    for (std::size_t i = 0; i < doneBeforeClose && i < lists.size(); ++i) {
      rule.done(i);
      if (seed % 3 == 0) std::this_thread::yield();
    }
    rule.close();
    const WriteFlags flags = rule.finish(someFileSymbols());
    filing.join();
    EXPECT_EQ(flagsInOrder(flags),
              firstOccurrencesPlainly(lists, someFileSymbols().list()))
        << seed;
  }
}

// The size of this process's address space, in bytes.
std::size_t addressSpace() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmSize:") {
      std::size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

// Filing ahead under a limit of the address space that it reaches in the
// middle of a table's growth, then the write step without the limit.
// Returns what went otherwise than it should, or nothing.
std::string fileAheadOutOfMemory() {
  // A million distinct symbols: the tables, starting with one slot, grow
  // through every size to some 20 MB.
  constexpr int kSymbols = 1'000'000;
  std::vector<SymbolList> lists(2);
  for (int i = 0; i < kSymbols; ++i) lists[0].push_back(std::to_string(i));
  lists[1].push_back("7");
  lists[1].push_back("new");
  const DistinctSymbols files = distinctOf({"12", "old", "999999", "1000000"});
  DuplicateRule rule(lists, /*slots=*/1);
  rule.done(0);
  rule.done(1);
  rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0) return "no limit to read";
  const rlimit before = limit;
  limit.rlim_cur = addressSpace() + (std::size_t{6} << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) return "no limit to set";
  const bool filed = rule.fileIfDoneForTest();
  if (setrlimit(RLIMIT_AS, &before) != 0) return "the limit stays";
  if (!filed || !rule.gaveUpForTest()) return "the filing did not run out of memory";
  if (rule.fileIfDoneForTest()) return "filing ahead went on";
  if (rule.filedForTest() != 0) return "the rule kept lists filed";
  const WriteFlags flags = rule.finish(files);
  if (flags.downloaded[0] != std::vector<std::uint8_t>(kSymbols, 1) ||
      flags.downloaded[1] != std::vector<std::uint8_t>{0, 1} ||
      flags.files != std::vector<std::uint8_t>{0, 1, 0, 1}) {
    return "the write step's flags are wrong";
  }
  return "";
}

// Filing ahead that runs out of memory in the middle of a table's growth
// stops and forgets what it filed: the write step files every list itself
// and gives the flags of the rule over all lists at once (with a half-filed
// rule handed on, the symbols filed before the failure would count as
// repeats). In a process of its own, whose heap holds no memory that
// earlier tests freed, so that the tables' growth meets the limit.
TEST(DuplicateRuleTest, AFailureWhileFilingAheadLeavesAllToTheWriteStep) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers' runtime cannot run under a limit of "
                    "the address space";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string wrong = fileAheadOutOfMemory();
        std::fprintf(stderr, "%s\n", wrong.c_str());
        std::exit(wrong.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(DuplicateRuleTest, MoreListsThanTheTablesCanName) {
  const std::vector<SymbolList> lists(FirstOccurrences::kMaxLists + 1);
  EXPECT_THROW(DuplicateRule rule(lists), std::length_error);
}

}  // namespace
