// symlist: builds one list of stock ticker symbols from symbols files and
// downloaded exchange listings, and writes it to a text file.
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <span>

#include "app/cmd_line.h"
#include "app/console.h"
#include "app/run.h"
#include "sources/source_settings.h"
#include "support/heap.h"

// The words come from argv, which every platform and sandbox provides, and
// argv[0] is the program as the user invoked it (perhaps through a link of
// another name): the own-name rule must remove that word and no other.
int main(int argc, char** argv) {
  setUpRunHeap();
  Console console(std::cout, std::cerr);
  try {
    const SourceSettings settings = sourceSettingsFromEnvironment();
    const std::unique_ptr<ListingSource> source = makeListingSource(settings);
    const SecTickers sec(settings.secTickers, settings.secContact);
    CmdLine cmdLine(console.out(), source->shownHost());
    return run(console, cmdLine, *source, sec,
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
