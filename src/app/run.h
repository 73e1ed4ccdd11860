// The run sequence: banner, command line, sources, output. Each failure that
// a part raises is reported here, once: by its console line on standard
// output and by "symlist: " and its reason on standard error.
#ifndef SYMLIST_APP_RUN_H_
#define SYMLIST_APP_RUN_H_

#include <span>

#include "app/cmd_line.h"
#include "app/console.h"
#include "sources/listing_source.h"
#include "sources/sec_tickers.h"

// Exit statuses of a run.
enum ExitStatus {
  kExitOk = 0,       // a normal run, the help text, nothing to do
  kExitFailure = 1,  // a download, input file or output file error
  kExitUsage = 2,    // a command-line error
};

// Runs symlist on the command-line `words` (argv: the first is the program
// as invoked) with `cmdLine`, not yet parsed, the listings of `source` and
// the SEC's ticker file `sec` (fetched only where the run needs it),
// printing on `console`, and returns the exit status. Exceptions other than
// symlist's own pass through.
int run(Console& console, CmdLine& cmdLine, const ListingSource& source,
        const SecTickers& sec, std::span<const char* const> words);

#endif  // SYMLIST_APP_RUN_H_
