#include "app/run.h"

#include <sys/stat.h>

#include <functional>
#include <future>
#include <system_error>

#include "output/symbols_file_writer.h"
#include "sources/file_symbols_parser.h"
#include "sources/symbols_downloader.h"
#include "support/http_request.h"
#include "support/symbols.h"

namespace {

// Reads the regular files at the front of `files` and returns how many it
// read. It stops at the first file that is not a regular file (a FIFO or a
// terminal is read only at its turn, after the downloads). Throws as
// parseFile does.
std::size_t readRegularFiles(FileSymbolsParser& parser,
                             const std::vector<std::string>& files) {
  std::size_t read = 0;
  for (; read < files.size(); ++read) {
    struct stat info;
    const bool exists = stat(files[read].c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) break;
    parser.parseFile(files[read]);
  }
  return read;
}

int gatherAndWrite(const Console& console, const CmdLine& cmdLine,
                   const ListingSource& source) {
  if (cmdLine.help()) return kExitOk;
  const ExchangeSet& choice = cmdLine.exchanges();
  const ListingRules rules{.notation = cmdLine.notation(),
                           .excludeEtfs = cmdLine.excludeEtfs(),
                           .types = cmdLine.types()};
  // What the source cannot serve fails before any file is read.
  source.checkServable(choice, rules);
  const std::vector<std::string> files = cmdLine.symbolsFiles();
  FileSymbolsParser parser(!cmdLine.allowDupes(), nullptr);
  // Regular files are read on a thread of their own while there are
  // downloads to wait for; the parser is this thread's again once the future
  // is done. Their symbols count only once every download has succeeded: a
  // failed download leaves through the future's destructor, which waits for
  // the reading, and whatever the files held is dropped.
  std::future<std::size_t> readAhead;
  if (!choice.empty()) {
    try {
      readAhead = std::async(std::launch::async, readRegularFiles,
                             std::ref(parser), std::cref(files));
    } catch (const std::system_error&) {
      // No thread to be had: the files are read at their turn.
    }
  }
  const SymbolsDownloader downloader(
      source, choice, rules,
      [&console](const Exchange& exchange) { console.progress(exchange); });
  std::size_t filesRead = readAhead.valid() ? readAhead.get() : 0;
  for (; filesRead < files.size(); ++filesRead) {
    parser.parseFile(files[filesRead]);
  }
  // Distinct exactly when the duplicate rule applies: the write step takes
  // its rule from them.
  const FileSymbols fileSymbols = parser.takeFileSymbols();
  if (downloader.symbols().empty() && listOf(fileSymbols).empty()) {
    console.nothingToDo();
    return kExitOk;
  }
  console.creatingOutput(cmdLine.outputFile());
  const std::optional<Changes> changes = writeSymbolsFile(
      cmdLine.outputFile(), downloader.symbols(), fileSymbols,
      {.lines = cmdLine.lines(), .diffFile = cmdLine.diffFile()});
  if (changes) console.changesWritten(changes->added, changes->removed);
  console.outputComplete();
  return kExitOk;
}

}  // namespace

int run(const Console& console, CmdLine& cmdLine, const ListingSource& source,
        std::vector<std::string> words) {
  const std::string title = programTitle(words.empty() ? "" : words[0]);
  if (asksForVersion(words, title)) {
    console.version(versionLine());
    return kExitOk;
  }
  try {
    console.banner();
    cmdLine.parse(std::move(words), title);
    return gatherAndWrite(console, cmdLine, source);
  } catch (const InternetException& e) {
    console.downloadFailed(e.reason());
  } catch (const vorlan::FileSymbolsParserException& e) {
    console.inputFailed(e.reason());
  } catch (const SymbolsFileWriterException& e) {
    console.outputFailed(e.reason());
  } catch (const CmdLineException& e) {
    console.commandLineError(e.message(), cmdLine.helpText());
    return kExitUsage;
  }
  return kExitFailure;
}
