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
  return url + directoryLayout(file).fileName;
}

// otherlisted.txt holds several exchanges, so it is fetched once, at the
// turn of the first of them; each exchange's rows go straight to its own
// list, which is done at its turn.
void SymbolDirectory::fetch(CHTTPRequest& request, const ListingSet& choice,
                            const ListingRules& rules, const Announce& announce,
                            const Done& done, Downloaded& out) const {
  const std::vector<ListingId> chosen = choice.ids();
  DirectoryScanner::Targets targets{};
  DirectoryScanner::DetailTargets details{};
  for (ListingId id : chosen) {
    const auto i = static_cast<std::size_t>(id);
    targets[i] = &out.lists[out.indexOf(id)];
    if (!out.details.empty()) details[i] = &out.details[out.indexOf(id)];
  }
  bool fetched[kDirectoryLayouts.size()] = {};
  for (ListingId id : chosen) {
    const std::size_t index = out.indexOf(id);
    const Listing& row = listing(id);
    announce(row);
    bool& file = fetched[static_cast<std::size_t>(row.file)];
    if (!file) {
      const std::string url = directoryUrl(row.file);
      DirectoryScanner scanner(row.file, rules, targets, details,
                               rules.companies ? &out.companies : nullptr);
      try {
        request.get(
            url, [&scanner](std::string_view piece) { scanner.feed(piece); });
        scanner.finish();
      } catch (const DirectoryFormatError& e) {
        // A file that is not in the directory's shape is a failed download.
        throw InternetException(redactUrl(url) + ": " + e.reason());
      }
      file = true;
    }
    done(index);
  }
}
