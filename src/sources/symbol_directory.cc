#include "sources/symbol_directory.h"

#include <array>

#include "sources/directory_scanner.h"
#include "support/text.h"

SymbolDirectory::SymbolDirectory(std::string value)
    : ListingSource(kSetting, std::move(value)) {}

std::string SymbolDirectory::shownHost() const { return urlHost(value_); }

std::string SymbolDirectory::directoryUrl(DirectoryFile file) const {
  std::string url = prefix_.get();
  if (url.empty() || url.back() != '/') url += '/';
  return url + directoryLayout(file).name;
}

// otherlisted.txt holds several exchanges, so it is fetched once, for the
// first of them; the symbols of the others wait in lists of their own until
// their turn.
void SymbolDirectory::fetch(CHTTPRequest& request, const ExchangeSet& choice,
                            const ListingRules& rules, const Announce& announce,
                            Downloaded& out) const {
  std::array<SymbolList, kExchangeCount> waiting;
  std::array<ListingDetails, kExchangeCount> waitingDetails;
  bool fetched[kDirectoryLayouts.size()] = {};
  for (ExchangeId id : choice.ids()) {
    const Exchange& row = exchange(id);
    announce(row);
    bool& done = fetched[static_cast<std::size_t>(row.file)];
    if (!done) {
      DirectoryScanner::Targets targets{};
      DirectoryScanner::DetailTargets details{};
      for (ExchangeId other : choice.ids()) {
        const auto i = static_cast<std::size_t>(other);
        targets[i] = &waiting[i];
        if (out.details) details[i] = &waitingDetails[i];
      }
      const std::string url = directoryUrl(row.file);
      DirectoryScanner scanner(row.file, rules, targets, details);
      try {
        request.get(
            url, [&scanner](std::string_view piece) { scanner.feed(piece); });
        scanner.finish();
      } catch (const DirectoryFormatError& e) {
        // A file that is not in the directory's shape is a failed download.
        throw InternetException(redactUrl(url) + ": " + e.reason());
      }
      done = true;
    }
    SymbolList& mine = waiting[static_cast<std::size_t>(id)];
    if (out.symbols.empty()) {
      out.symbols = std::move(mine);
    } else {
      for (std::string_view symbol : mine) out.symbols.push_back(symbol);
    }
    mine = SymbolList();
    if (out.details) {
      ListingDetails& described = waitingDetails[static_cast<std::size_t>(id)];
      if (out.details->size() == 0) {
        *out.details = std::move(described);
      } else {
        out.details->append(described);
      }
      described = ListingDetails();
    }
  }
}
