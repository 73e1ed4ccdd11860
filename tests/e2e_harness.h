// The end-to-end harness: one row type for every run of the built symlist,
// succeeding or failing, and one runner that makes the run's folder, serves
// its listings from 127.0.0.1, runs symlist there and compares the whole
// standard output, the whole standard error, the exit status, the files'
// bytes and the folder's names afterwards. A success is a row with status 0
// and an empty standard error.
#ifndef SYMLIST_TESTS_E2E_HARNESS_H_
#define SYMLIST_TESTS_E2E_HARNESS_H_

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "run_binary.h"

inline const std::string kBanner =
    "\n"
    "********************************************************\n"
    "** Symbols list downloading and preprocessing utility **\n"
    "**  symlist " SYMLIST_VERSION
    " - one list from files and listings  **\n"
    "********************************************************\n"
    "\n";

// The help text naming `host` as the listing source.
std::string helpFor(const std::string& host);

// Replaces every `from` in `text` by `to`.
std::string replaceAll(std::string text, const std::string& from,
                       const std::string& to);

// The console lines of an output file `name` made, and of one that could not
// be.
std::string created(const std::string& name = "out.txt");
std::string outputError(const std::string& name = "out.txt");

inline const char kProgressAll[] =
    "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
    "Downloading NYSE symbols...\n";

// The words of a run that asks for all three listings of a listing host and
// reads good.txt, and its console when the second or the first download
// fails.
inline const std::vector<std::string> kAll = {"-nqa", "-o", "out.txt",
                                              "good.txt"};
inline const char kMiddleFails[] =
    "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
    "Symbols downloading error\n";
inline const char kFirstFails[] =
    "Downoading NASDAQ symbols...\nSymbols downloading error\n";

// A listing host's three listings of 5000 symbols, AMEX's answered by
// `amex`; and the directory's two files, otherlisted.txt answered by
// `other`.
std::map<std::string, Answer> hostAnswers(Answer amex);
std::map<std::string, Answer> directoryAnswers(Answer other);

// What a row's output file holds before the run, when the row says nothing:
// the output of an earlier run.
inline const std::string kEarlierOutput = "the output of an earlier run";

// Where a run's listings come from.
enum class Source {
  kListingHost,       // SYMLIST_LISTING_HOST=<url>
  kDirectory,         // SYMLIST_SYMBOL_DIRECTORY=<url>/SymDir
  kUnresolvable,      // a listing host whose name never resolves
  kTlsOnPlainPort,    // https to the plain-HTTP server
  kTls,               // SYMLIST_LISTING_HOST=<tls>, the TLS server's URL
  kListingHostValue,  // SYMLIST_LISTING_HOST=`Case::sourceValue`
  kDirectoryValue,    // SYMLIST_SYMBOL_DIRECTORY=`Case::sourceValue`
};

// One run. In the texts to compare, <host> stands for the source setting's
// value, <url> and <tls> for the two servers' URLs, and in the standard
// output <help> for the help text.
struct Case {
  std::string name;
  std::vector<std::string> args;
  // Files made in the run's folder, and what serves the listings: the plain
  // server, and a second one over TLS (started only when it has answers or
  // is the source). In a Location, <url> and <tls> stand for their URLs.
  std::map<std::string, std::string> files = {};
  Source source = Source::kListingHost;
  std::map<std::string, Answer> answers = {};
  std::map<std::string, Answer> tlsAnswers = {};
  std::string sourceValue = "";  // <url> and <tls> replaced
  // How the help text shows the source, when not as the harness would.
  std::string shownSource = "";
  bool trustTestCa = true;  // CURL_CA_BUNDLE names the test CA
  RunOptions options = {};  // <url> and <tls> replaced in its settings
  // Makes more of the run's folder (after `files` and the output before),
  // and checks more of it afterwards.
  std::function<void(const TempDir&)> setup = nullptr;
  std::function<void(const TempDir&)> check = nullptr;
  // Writes symlist in place: the folder takes no new file (mode 0555),
  // out.txt may be written (0666), and symlist runs as a user that the
  // permissions bind. The row is skipped where that cannot be.
  bool inPlace = false;

  // With --quiet among the args: no banner before wantOut.
  bool quiet = false;
  std::string wantOut = "";  // after the banner
  std::string wantErr = "";
  int wantStatus = 0;
  // out.txt before the run (none: absent) and afterwards. Without
  // `wantOutput` the output is as it was: the row runs twice, once with
  // kEarlierOutput in out.txt and once without, unless `outputBefore` says.
  std::optional<std::string> outputBefore = std::nullopt;
  std::optional<std::string> wantOutput = std::nullopt;
  // More files afterwards ("<absent>" for none), by their path in the
  // folder; every other name of the folder stays as it was before the run,
  // so that no stray file is left.
  std::map<std::string, std::string> wantFiles = {};
  // The requests the server was asked, in order, when given; a run that
  // succeeds makes them over one connection.
  std::optional<std::vector<std::string>> wantRequests = std::nullopt;
};

// Runs `c` and compares what it did.
void runCase(const Case& c);

// `c` as a run that fails with status 1 when the output step cannot make
// `file` for the system's reason `why`, or the input step cannot read it.
Case outputFails(Case c, const std::string& file, const std::string& why);
Case inputFails(Case c, const std::string& file, const std::string& why);
// `c` as a run that fails with status 1 on a download, after `progress`
// (kMiddleFails, kFirstFails), for `reason`.
Case downloadFails(Case c, const std::string& progress,
                   const std::string& reason);

// True in a build with a sanitizer, whose runtime cannot run under every
// limit or tool that a test sets.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// True in a build with ThreadSanitizer, whose runtime runs a signal handler
// only once the thread calls into it again: a thread blocked in open() on a
// FIFO, with the handler installed to restart calls, never runs it.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitized = true;
#else
inline constexpr bool kThreadSanitized = false;
#endif

// Why symlist cannot run under strace here, or null where it can.
const char* straceUnavailable();

// 3 million symbols "S0" to "S2999999", one a line (about 26 MB), enough
// for a write step that lasts while a signal arrives; or `count`.
void writeSymbols(const TempDir& dir, const std::string& name,
                  int count = 3'000'000);

#endif  // SYMLIST_TESTS_E2E_HARNESS_H_
