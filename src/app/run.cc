#include "app/run.h"

#include <optional>

#include "app/gathering.h"
#include "net/http_request.h"
#include "output/write_step.h"
#include "sources/symbols_downloader.h"

namespace {

int gatherAndWrite(const Console& console, const CmdLine& cmdLine,
                   const ListingSource& source) {
  if (cmdLine.help()) return kExitOk;
  const ListingSet& choice = cmdLine.listings();
  const ListingRules rules{.notation = cmdLine.notation(),
                           .excludeEtfs = cmdLine.excludeEtfs(),
                           .types = cmdLine.types(),
                           .details = keptBeside(cmdLine.shownColumns())};
  // What the source cannot serve fails before any file is read.
  source.checkServable(choice, rules);
  Gathering gathering(cmdLine.symbolsFiles(), choice, rules,
                      cmdLine.allowDupes());
  // One request object for the run's listings, so that they share a
  // connection.
  CHTTPRequest request;
  const SymbolsDownloader downloader(
      source, request, choice, rules,
      [&console](const Listing& listing) { console.progress(listing); },
      gathering.downloaded(),
      [&gathering](std::size_t index) { gathering.done(index); });
  // The files' symbols count only once every download has succeeded.
  const FileSymbols fileSymbols = gathering.readFiles();
  const Downloaded& downloaded = gathering.downloaded();
  if (downloaded.size() == 0 && listOf(fileSymbols).empty()) {
    console.nothingToDo();
    return kExitOk;
  }
  console.creatingOutput(cmdLine.outputFile());
  const std::optional<Changes> changes = writeSymbolsFile(
      cmdLine.outputFile(), downloaded.lists.span(), fileSymbols,
      {.format = cmdLine.format(),
       .columns = cmdLine.columns(),
       .diffFile = cmdLine.diffFile()},
      {.listings = downloaded.listings,
       .downloaded = downloaded.details.span(),
       .files = &gathering.fileSpans()},
      gathering.rule());
  if (changes) console.changesWritten(changes->added, changes->removed);
  console.outputComplete();
  return kExitOk;
}

}  // namespace

int run(Console& console, CmdLine& cmdLine, const ListingSource& source,
        std::span<const char* const> words) {
  const CommandWords prepared(
      words, programTitle(words.empty() ? "" : words[0]), cmdLine.options());
  if (prepared.asksForVersion()) {
    console.version(versionLine());
    return kExitOk;
  }
  if (prepared.asksForQuiet()) console.beQuiet();
  try {
    console.banner();
    cmdLine.parse(prepared);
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
