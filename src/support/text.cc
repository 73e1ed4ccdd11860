#include "support/text.h"

void toLowerInto(std::string_view text, std::string& out) {
  out.resize(text.size());
  const char* from = text.data();
  char* to = out.data();
  // Branch-free, so that the compiler can do many bytes at a time.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(from[i]);
    to[i] = static_cast<char>(
        c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
  }
}

bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() &&
         toLower(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

std::string toLower(std::string_view text) {
  std::string out;
  toLowerInto(text, out);
  return out;
}
