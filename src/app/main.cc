// symlist: builds one list of stock ticker symbols from symbols files and
// downloaded exchange listings, and writes it to a text file.
#include <malloc.h>

#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <span>

#include "app/cmd_line.h"
#include "app/console.h"
#include "app/run.h"
#include "sources/source_settings.h"

// The words come from argv, which every platform and sandbox provides, and
// argv[0] is the program as the user invoked it (perhaps through a link of
// another name): the own-name rule must remove that word and no other.
int main(int argc, char** argv) {
  // A run allocates and frees tables and lists of tens of megabytes one
  // after another. Kept in the heap instead of going back to the system,
  // freed memory serves the next table without a page fault for every 4 KiB
  // (bench/e2e.sh's faults column).
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // The second thread shares that heap instead of growing one of its own:
  // what the reading of the files frees serves the downloads' lists and the
  // write step's tables (paired runs of the big workload, 2026-12-16: CPU
  // time 5% lower, peak memory 15 MB lower).
  mallopt(M_ARENA_MAX, 1);
  Console console(std::cout, std::cerr);
  try {
    const std::unique_ptr<ListingSource> source =
        makeListingSource(sourceSettingsFromEnvironment());
    CmdLine cmdLine(console.out(), source->shownHost());
    return run(console, cmdLine, *source,
               std::span(const_cast<const char* const*>(argv),
                         static_cast<std::size_t>(argc)));
  } catch (const std::bad_alloc&) {
    console.unexpectedError("out of memory");
  } catch (const std::exception& e) {
    console.unexpectedError(e.what());
  } catch (...) {
    console.unexpectedError("unknown exception");
  }
  return kExitFailure;
}
