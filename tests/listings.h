// The request paths of the three exchange listings, and listings to serve.
#ifndef SYMLIST_TESTS_LISTINGS_H_
#define SYMLIST_TESTS_LISTINGS_H_

#include <string>
#include <vector>

inline const std::string kNasdaqPath = "//asp/symbols.asp?exchange=Q&start=0";
inline const std::string kAmexPath = "//asp/symbols.asp?exchange=1&start=0";
inline const std::string kNysePath = "//asp/symbols.asp?exchange=N&start=0";

// A listing with two header rows, then a row for each symbol, CR LF line ends.
inline std::string listing(const std::vector<std::string>& symbols) {
  std::string text = "\"Name\",\"Symbol\",\"LastSale\"\r\n\"x\",\"y\"\r\n";
  for (const auto& s : symbols) {
    text += "\"" + s + " Inc.\",\"" + s + "\",\"12.5\",\"n/a\"\r\n";
  }
  return text;
}

#endif  // SYMLIST_TESTS_LISTINGS_H_
