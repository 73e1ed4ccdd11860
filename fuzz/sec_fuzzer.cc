// Fuzzes the reader of the SEC's ticker file against what any reading of it
// must give:
//  - an accepted text gives companies whose tickers are distinct, non-empty
//    and free of blanks and control bytes, and whose CIKs are digits
//    without leading zeros;
//  - the companies, written again in the SEC's layout, read back as the
//    same companies;
//  - a text cut anywhere before its object's last byte is refused, as a
//    transfer cut short must be.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "sources/sec_tickers.h"

namespace {

bool read(std::string_view text, Companies& companies) {
  try {
    readSecTickers(text, companies);
    return true;
  } catch (const SecFormatError&) {
    return false;
  }
}

// `text` as a JSON string.
std::string quoted(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Companies companies;
  if (!read(text, companies)) return 0;
  std::set<std::string> tickers;
  std::string again =
      R"({"fields":["cik","name","ticker","exchange"],"data":[)";
  for (std::size_t i = 0; i < companies.size(); ++i) {
    const Companies::Company& c = companies[i];
    if (c.ticker.empty() || !tickers.insert(c.ticker).second) std::abort();
    for (const unsigned char b : c.ticker) {
      if (b <= ' ' || b == 0x7f) std::abort();
    }
    if (c.cik.empty() ||
        c.cik.find_first_not_of("0123456789") != std::string::npos ||
        (c.cik.size() > 1 && c.cik[0] == '0')) {
      std::abort();
    }
    if (companies.find(c.ticker) != i) std::abort();
    again += (i > 0 ? "," : "") + std::string("[") + c.cik + "," +
             quoted(c.name) + "," + quoted(c.ticker) + "," +
             (c.otc ? "\"OTC\"" : "null") + "]";
  }
  again += "]}";
  Companies back;
  if (!read(again, back) || back.size() != companies.size()) std::abort();
  for (std::size_t i = 0; i < back.size(); ++i) {
    const Companies::Company& a = companies[i];
    const Companies::Company& b = back[i];
    if (a.ticker != b.ticker || a.cik != b.cik || a.name != b.name ||
        a.otc != b.otc) {
      std::abort();
    }
  }
  // Cut short: every prefix that stops before the object's last byte.
  const std::size_t last = text.rfind('}');
  for (std::size_t cut = 0; cut < last; cut += 1 + cut / 8) {
    Companies cutShort;
    if (read(std::string_view(text).substr(0, cut), cutShort)) std::abort();
  }
  return 0;
}
