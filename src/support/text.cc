#include "support/text.h"

void toLowerInto(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

std::string toLower(std::string_view text) {
  std::string out;
  toLowerInto(text, out);
  return out;
}
