#include "app/run.h"

#include <sys/stat.h>

#include <functional>

#include "output/symbols_file_writer.h"
#include "sources/file_symbols_parser.h"
#include "sources/symbols_downloader.h"
#include "support/beside.h"
#include "support/http_request.h"
#include "symbols/unique_rule.h"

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
  const bool describes = format(cmdLine.format()).describes;
  const ListingRules rules{.notation = cmdLine.notation(),
                           .excludeEtfs = cmdLine.excludeEtfs(),
                           .types = cmdLine.types(),
                           .describe = describes};
  // What the source cannot serve fails before any file is read.
  source.checkServable(choice, rules);
  const std::vector<std::string> files = cmdLine.symbolsFiles();
  FileSymbolsParser parser(!cmdLine.allowDupes(), nullptr);
  // Regular files are read beside the downloads, when there are any; the
  // parser is this thread's again once that is done. Their symbols count
  // only once every download has succeeded: a failed download leaves
  // through the reading's destructor, which waits for it, and whatever the
  // files held is dropped.
  std::optional<Beside<std::size_t>> readAhead;
  if (!choice.empty()) {
    readAhead.emplace([&parser, &files] {
      return readRegularFiles(parser, files);
    });
  }
  // One request object for the run's listings, so that they share a
  // connection.
  CHTTPRequest request;
  const SymbolsDownloader downloader(
      source, request, choice, rules,
      [&console](const Exchange& exchange) { console.progress(exchange); });
  std::size_t filesRead = readAhead ? readAhead->wait() : 0;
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
      {.format = cmdLine.format(), .diffFile = cmdLine.diffFile()},
      {.downloaded = downloader.downloaded().details
                         ? &*downloader.downloaded().details
                         : nullptr,
       .files = &parser.fileSpans()});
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
