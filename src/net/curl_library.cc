#include "net/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <variant>

#include "net/http_request.h"

namespace {

// The library's file, as Debian's libcurl4 (the OpenSSL flavour) installs it.
constexpr char kLibrary[] = "libcurl.so.4";

// The library's functions, or why it could not be loaded.
std::variant<CurlLibrary, std::string> load() {
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return std::string("cannot load ") + kLibrary + ": " +
           (why != nullptr ? why : "unknown error");
  }
  std::string missing;
  // The function `name` of the library, typed as `slot`.
  const auto find = [&](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
        dlsym(handle, name));
    if (slot == nullptr && missing.empty()) missing = name;
  };
  CurlLibrary library{};
  decltype(&::curl_global_init) globalInit = nullptr;
  find(globalInit, "curl_global_init");
  find(library.easyInit, "curl_easy_init");
  find(library.easyCleanup, "curl_easy_cleanup");
  find(library.easyReset, "curl_easy_reset");
  find(library.easySetopt, "curl_easy_setopt");
  find(library.easyPerform, "curl_easy_perform");
  find(library.easyGetinfo, "curl_easy_getinfo");
  find(library.easyStrerror, "curl_easy_strerror");
  if (!missing.empty()) {
    return std::string(kLibrary) + " has no function " + missing;
  }
  // The library stays loaded for the rest of the process.
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return std::string(kLibrary) + ": cannot be set up";
  }
  return library;
}

}  // namespace

const CurlLibrary& curlLibrary() {
  static std::once_flag once;
  static std::variant<CurlLibrary, std::string> loaded;
  std::call_once(once, [] { loaded = load(); });
  if (const auto* why = std::get_if<std::string>(&loaded)) {
    throw InternetException(*why);
  }
  return std::get<CurlLibrary>(loaded);
}
