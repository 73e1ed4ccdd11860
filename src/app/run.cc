#include "app/run.h"

#include <sys/stat.h>

#include <exception>
#include <optional>
#include <thread>

#include "output/symbols_file_writer.h"
#include "sources/file_symbols_parser.h"
#include "sources/listing_source.h"
#include "sources/symbols_downloader.h"
#include "support/http_request.h"
#include "support/managed_ptr.h"
#include "support/symbols.h"

namespace {

// Reads the regular files at the front of `files` on a thread of its own,
// while the listings download. It stops at the first file that is not a
// regular file (a FIFO or a terminal is read only at its turn, after the
// downloads) and at the first failure, which finish() reports.
class ReadAhead {
 public:
  ReadAhead(FileSymbolsParser& parser, const std::vector<std::string>& files)
      : thread_([this, &parser, &files] { readFiles(parser, files); }) {}
  // A failed download leaves without finish(): wait, and drop what was read.
  ~ReadAhead() {
    if (thread_.joinable()) thread_.join();
  }

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Waits for the thread. Returns how many files it read; rethrows the
  // failure of the file where it stopped.
  std::size_t finish() {
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return read_;
  }

 private:
  void readFiles(FileSymbolsParser& parser,
                 const std::vector<std::string>& files) {
    try {
      for (; read_ < files.size(); ++read_) {
        struct stat info;
        const bool exists = stat(files[read_].c_str(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode)) break;
        parser.parseFile(files[read_]);
      }
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  std::size_t read_ = 0;
  std::exception_ptr failure_;
  std::thread thread_;  // last: starts once the members above are ready
};

int gatherAndWrite(const Console& console, const CmdLine& cmdLine) {
  if (cmdLine.help()) return kExitOk;
  const ExchangeSet& choice = cmdLine.exchanges();
  const ListingRules rules{.transform = cmdLine.transform(),
                           .excludeEtfs = cmdLine.excludeEtfs()};
  const ListingSource source = ListingSource::fromEnvironment();
  // What the source cannot serve fails before any file is read.
  checkServable(source, choice, rules);
  const std::vector<std::string> files = cmdLine.symbolsFiles();
  FileSymbolsParser parser(!cmdLine.allowDupes(), nullptr);
  // Files are read ahead only while there are downloads to wait for. Their
  // symbols count only once every download has succeeded: a failed download
  // is reported, and whatever the files held is dropped.
  std::optional<ReadAhead> readAhead;
  if (!choice.empty()) readAhead.emplace(parser, files);
  const SymbolsDownloader downloader(
      source, choice, rules,
      [&console](const Exchange& exchange) { console.progress(exchange); });
  std::size_t filesRead = readAhead ? readAhead->finish() : 0;
  for (; filesRead < files.size(); ++filesRead) {
    parser.parseFile(files[filesRead]);
  }
  vorlan::ManagedPtr<SymbolList> fileSymbols = parser.takeSymbols();
  if (downloader.symbols().empty() && fileSymbols->empty()) {
    console.nothingToDo();
    return kExitOk;
  }
  console.creatingOutput(cmdLine.outputFile());
  writeSymbolsFile(cmdLine.outputFile(), downloader.symbols(), *fileSymbols,
                   cmdLine.allowDupes());
  console.outputComplete();
  return kExitOk;
}

}  // namespace

int run(const Console& console, CmdLine& cmdLine,
        std::vector<std::string> words) {
  try {
    console.banner();
    const std::string title = programTitle(words.empty() ? "" : words[0]);
    cmdLine.parse(std::move(words), title);
    return gatherAndWrite(console, cmdLine);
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
