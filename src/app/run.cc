#include "app/run.h"

#include <optional>

#include "app/gathering.h"
#include "files/end_signals.h"
#include "net/http_request.h"
#include "output/write_step.h"
#include "sources/symbols_downloader.h"

namespace {

int gatherAndWrite(const Console& console, const CmdLine& cmdLine,
                   const ListingSource& source, const SecTickers& sec) {
  if (cmdLine.help()) return kExitOk;
  const ListingSet& choice = cmdLine.listings();
  const ListingRules rules{.notation = cmdLine.notation(),
                           .excludeEtfs = cmdLine.excludeEtfs(),
                           .types = cmdLine.types(),
                           .details = keptBeside(cmdLine.shownColumns()),
                           .companies = showsCompany(cmdLine.shownColumns())};
  // What the source cannot serve, and a setting that the SEC's file needs,
  // fail before any file is read.
  source.checkServable(listingsFrom(choice, RowsFrom::kListingSource), rules);
  const bool needsSec = rules.companies || choice.contains(ListingId::kOtc);
  if (needsSec) sec.check();
  Gathering gathering(cmdLine.symbolsFiles(), choice, rules,
                      cmdLine.allowDupes(), cmdLine.normalize());
  // One request object for the run's listings, so that they share a
  // connection.
  CHTTPRequest request({.maxTime = cmdLine.maxTime()});
  const SymbolsDownloader downloader(
      source, needsSec ? &sec : nullptr, request, choice, rules,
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
       .files = &gathering.fileSpans(),
       .companies = needsSec ? &downloaded.companies : nullptr},
      gathering.rule());
  if (changes) console.changesWritten(changes->added, changes->removed);
  console.outputComplete();
  return kExitOk;
}

// What became of the files, as an end signal's line says it: "out.txt is
// as it was", "out.txt and changes.txt are new".
std::string filesLine(const CmdLine& cmdLine, bool inPlace) {
  const auto shown = [](const std::string& name) {
    return name == "-" ? std::string("standard output") : name;
  };
  std::string files = shown(cmdLine.outputFile());
  const bool two = !cmdLine.diffFile().empty();
  if (two) files += " and " + shown(cmdLine.diffFile());
  if (inPlace) return files + (two ? " are new" : " is new");
  return files + (two ? " are as they were" : " is as it was");
}

}  // namespace

int run(Console& console, CmdLine& cmdLine, const ListingSource& source,
        const SecTickers& sec, std::span<const char* const> words) {
  // SIGINT, SIGTERM and SIGHUP end the run with a line that says what
  // became of the files.
  std::string asTheyWere, inPlace;
  EndSignalsReported reported;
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
    if (!cmdLine.help()) {
      asTheyWere = filesLine(cmdLine, false);
      inPlace = filesLine(cmdLine, true);
      reported.reportFiles(asTheyWere.c_str(), inPlace.c_str());
    }
    return gatherAndWrite(console, cmdLine, source, sec);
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
