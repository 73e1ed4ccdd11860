#include "app/run.h"

#include <sys/stat.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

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

// The downloaded lists, handed over as each is complete to the thread that
// files them under the duplicate rule, in order. The rule is made when the
// first list is done, once the lists have their places.
//
// Filing ahead only saves time: where it fails (memory runs out), it stops,
// and the write step files every list itself, so that such a failure is
// met and reported where it always was.
class RuleHandOver : public ListingHandOver {
 public:
  explicit RuleHandOver(std::optional<FirstOccurrences>& rule) : rule_(rule) {}

  void done(const Downloaded& lists, std::size_t index) override {
    const std::lock_guard lock(mutex_);
    // Makes no tables yet: the first list filed sizes them.
    if (index == 0) rule_.emplace(lists.lists);
    done_ = index + 1;
    changed_.notify_all();
  }

  void closeAndWait() override {
    std::unique_lock lock(mutex_);
    closed_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !filing_; });
  }

  // Waits for a list to file and returns true, or false once closed,
  // whatever is still to file. After true, files the list and calls filed().
  bool take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [this] { return closed_ || gaveUp_ || taken_ < done_; });
    if (closed_ || gaveUp_) return false;
    ++taken_;
    filing_ = true;
    return true;
  }

  void filed() {
    const std::lock_guard lock(mutex_);
    filing_ = false;
    changed_.notify_all();
  }

  // Stops filing ahead: take() returns false from now on.
  void giveUp() {
    const std::lock_guard lock(mutex_);
    gaveUp_ = true;
    changed_.notify_all();
  }

  // Whether filing ahead stopped on a failure. Call after closeAndWait().
  bool gaveUp() {
    const std::lock_guard lock(mutex_);
    return gaveUp_;
  }

 private:
  std::optional<FirstOccurrences>& rule_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t done_ = 0;   // lists complete
  std::size_t taken_ = 0;  // lists taken to file
  bool filing_ = false;    // a list is being filed
  bool closed_ = false;
  bool gaveUp_ = false;    // filing ahead failed
};

// Files the lists handed over while the downloads go on, until closed.
void fileWhileDownloading(RuleHandOver& handOver,
                          std::optional<FirstOccurrences>& rule) {
  while (handOver.take()) {
    // Marked filed however the filing ends, so that closing never waits
    // for ever.
    const std::unique_ptr<RuleHandOver, void (*)(RuleHandOver*)> filed(
        &handOver, [](RuleHandOver* over) { over->filed(); });
    try {
      rule->fileNext();
    } catch (const std::exception&) {
      handOver.giveUp();
    }
  }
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
  // Under the duplicate rule, the downloaded lists are filed one by one as
  // they are complete.
  const bool dupesRule = !cmdLine.allowDupes();
  std::optional<FirstOccurrences> rule;
  RuleHandOver handOver(rule);
  // Regular files are read beside the downloads, when there are any, and
  // then the lists complete so far are filed there while the later ones
  // download; the parser and the rule are this thread's again once that is
  // done. The files' symbols count only once every download has succeeded:
  // a failed download closes the hand-over and leaves through the
  // reading's destructor, which waits for it, and whatever the files held
  // is dropped.
  std::optional<Beside<std::size_t>> readAhead;
  if (!choice.empty()) {
    readAhead.emplace([&parser, &files, dupesRule, &handOver, &rule] {
      const std::size_t read = readRegularFiles(parser, files);
      // The seen set goes before the rule's tables come.
      if (read == files.size()) parser.noMoreFiles();
      if (dupesRule) fileWhileDownloading(handOver, rule);
      return read;
    });
  }
  // One request object for the run's listings, so that they share a
  // connection.
  CHTTPRequest request;
  const SymbolsDownloader downloader(
      source, request, choice, rules,
      [&console](const Exchange& exchange) { console.progress(exchange); },
      dupesRule ? &handOver : nullptr);
  // What is left to file is filed on both cores by the write step.
  handOver.closeAndWait();
  // What a failed filing holds is freed before the write step starts over.
  if (handOver.gaveUp()) rule.reset();
  std::size_t filesRead = 0;
  filesRead = readAhead ? readAhead->wait() : 0;
  for (; filesRead < files.size(); ++filesRead) {
    parser.parseFile(files[filesRead]);
  }
  // Distinct exactly when the duplicate rule applies: the write step takes
  // its rule from them.
  const FileSymbols fileSymbols = parser.takeFileSymbols();
  const Downloaded& downloaded = downloader.downloaded();
  if (downloaded.size() == 0 && listOf(fileSymbols).empty()) {
    console.nothingToDo();
    return kExitOk;
  }
  console.creatingOutput(cmdLine.outputFile());
  const std::optional<Changes> changes = writeSymbolsFile(
      cmdLine.outputFile(), downloaded.lists, fileSymbols,
      {.format = cmdLine.format(), .diffFile = cmdLine.diffFile()},
      {.downloaded = downloaded.details, .files = &parser.fileSpans()},
      rule ? &*rule : nullptr);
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
