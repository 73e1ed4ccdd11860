// libcurl, loaded when the first request is made rather than when symlist
// starts: a run that downloads nothing (symbols files alone, the help
// text, the version, a command-line error) then starts without it and the
// thirty libraries that it brings, which take most of the start of such a
// run. Its functions are called through this table, which has the types
// that <curl/curl.h> gives them.
#ifndef SYMLIST_NET_CURL_LIBRARY_H_
#define SYMLIST_NET_CURL_LIBRARY_H_

#include <curl/curl.h>

struct CurlLibrary {
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_easy_reset) easyReset;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_perform) easyPerform;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_strerror) easyStrerror;
};

// The library, loaded and set up (curl_global_init) by the first call, on
// whichever thread makes it. Throws InternetException, saying why, where it
// cannot be loaded.
const CurlLibrary& curlLibrary();

#endif  // SYMLIST_NET_CURL_LIBRARY_H_
