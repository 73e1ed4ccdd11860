#include "sources/symbols_downloader.h"

#include <array>
#include <string>

#include "sources/symbol_directory.h"
#include "support/http_request.h"
#include "support/text.h"

namespace {

// Fetches one directory file into `targets`. A file that is not in the
// directory's shape is a failed download.
void fetchDirectoryFile(CHTTPRequest& request, const ListingSource& source,
                        DirectoryFile file, const ListingRules& rules,
                        const DirectoryScanner::Targets& targets) {
  const std::string url = source.directoryUrl(file);
  DirectoryScanner scanner(file, rules, targets);
  try {
    request.get(url,
                [&scanner](std::string_view piece) { scanner.feed(piece); });
    scanner.finish();
  } catch (const DirectoryFormatError& e) {
    throw InternetException(redactUrl(url) + ": " + e.reason());
  }
}

}  // namespace

void checkServable(const ListingSource& source, const ExchangeSet& choice,
                   const ListingRules& rules) {
  if (source.kind() != ListingSource::Kind::kListingHost) return;
  const std::string setting =
      " (" + std::string(source.settingName()) + " is set)";
  if (rules.excludeEtfs) {
    throw InternetException(
        "--excludeetfs: a listing host's listings do not mark ETFs" + setting);
  }
  for (ExchangeId id : choice.ids()) {
    if (exchange(id).listingCode == nullptr) {
      throw InternetException("--" + std::string(exchange(id).option) + ": " +
                              exchange(id).name +
                              " is not served by a listing host" + setting);
    }
  }
}

SymbolsDownloader::SymbolsDownloader(const ListingSource& source,
                                     const ExchangeSet& choice,
                                     const ListingRules& rules,
                                     const Announce& announce) {
  checkServable(source, choice, rules);
  if (source.kind() == ListingSource::Kind::kListingHost) {
    fromListingHost(source, choice, rules, announce);
  } else {
    fromDirectory(source, choice, rules, announce);
  }
}

void SymbolsDownloader::fromListingHost(const ListingSource& source,
                                        const ExchangeSet& choice,
                                        const ListingRules& rules,
                                        const Announce& announce) {
  CHTTPRequest request;
  for (ExchangeId id : choice.ids()) {
    announce(exchange(id));
    ListingScanner scanner(rules, symbols_);
    request.get(source.listingUrl(exchange(id)),
                [&scanner](std::string_view piece) { scanner.feed(piece); });
  }
}

// otherlisted.txt holds several exchanges, so it is fetched once, for the
// first of them; the symbols of the others wait in lists of their own until
// their turn.
void SymbolsDownloader::fromDirectory(const ListingSource& source,
                                      const ExchangeSet& choice,
                                      const ListingRules& rules,
                                      const Announce& announce) {
  CHTTPRequest request;
  std::array<SymbolList, kExchangeCount> waiting;
  bool fetched[2] = {false, false};
  for (ExchangeId id : choice.ids()) {
    const Exchange& row = exchange(id);
    announce(row);
    bool& done = fetched[static_cast<int>(row.file)];
    if (!done) {
      DirectoryScanner::Targets targets{};
      for (ExchangeId other : choice.ids()) {
        targets[static_cast<std::size_t>(other)] =
            &waiting[static_cast<std::size_t>(other)];
      }
      fetchDirectoryFile(request, source, row.file, rules, targets);
      done = true;
    }
    SymbolList& mine = waiting[static_cast<std::size_t>(id)];
    if (symbols_.empty()) {
      symbols_ = std::move(mine);
    } else {
      for (std::string_view symbol : mine) symbols_.push_back(symbol);
    }
    mine = SymbolList();
  }
}
