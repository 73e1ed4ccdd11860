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

namespace {

// `url` after its scheme and "://", if it has one.
std::string_view afterScheme(std::string_view url) {
  const std::size_t scheme = url.find("://");
  const std::size_t firstSpecial = url.find_first_of("/?#@");
  if (scheme == std::string_view::npos || scheme > firstSpecial) return url;
  return url.substr(scheme + 3);
}

// The length of the user information at the start of `rest`, its '@'
// included, or 0 when there is none.
std::size_t userInfoLength(std::string_view rest) {
  const std::size_t at = rest.rfind('@');
  if (at == std::string_view::npos) return 0;
  const std::string_view info = rest.substr(0, at);
  const std::string_view user = info.substr(0, info.find(':'));
  if (user.find_first_of("/?#") != std::string_view::npos) return 0;
  return at + 1;
}

}  // namespace

std::string redactUrl(std::string_view url) {
  const std::string_view rest = afterScheme(url);
  const std::size_t length = userInfoLength(rest);
  const std::size_t colon = rest.substr(0, length).find(':');
  if (length == 0 || colon == std::string_view::npos) return std::string(url);
  const std::size_t start = url.size() - rest.size();
  return std::string(url.substr(0, start + colon + 1)) + "***" +
         std::string(rest.substr(length - 1));
}

std::string urlHost(std::string_view url) {
  std::string_view rest = afterScheme(url);
  rest.remove_prefix(userInfoLength(rest));
  return std::string(rest.substr(0, rest.find_first_of("/?#")));
}

std::string_view trimBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

void appendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}
