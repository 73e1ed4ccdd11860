/*
 * Runs symlist as a child process against local HTTP servers and compares all it leaves behind
 * with what a Case expects. Builder functions fill in the expected console lines, error text and
 * status; runCase then decides how often the case runs, and runOnce does one run in a fresh
 * folder. Server ports are known only at run time, so cases carry placeholders such as <url>,
 * <tls>, <host> and <help>, which runOnce fills in just before use. The order in runOnce matters:
 * answers and files first, then folder permissions, then the run, then the checks.
 */
#include "e2e_harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <boost/regex.hpp>
#include <cstdlib>
#include <memory>
#include <set>

#include "listings.h"
#include "test_helpers.h"

// Builds the complete expected help text with {host} wherever the source is named, then fills it
// in with replaceAll. runOnce compares it character for character through <help>, so blanks before
// line ends count, and a new option or setting in the program needs its lines here.
std::string helpFor(const std::string& host) {
  const std::string help =
      "Command line options:\n"
      "  -? [ --help ]         shows this help message\n"
      "  --symbolsfile arg     input file(s) containing symbols\n"
      "  -o [ --output ] arg   specifies the output file that will contain the \n"
      "                        resulting symbols\n"
      "  -n [ --nyse ]         optional, if present will download NYSE symbols from \n"
      "                        {host}\n"
      "  -q [ --nasdaq ]       optional, if present will download NASDAQ symbols from \n"
      "                        {host}\n"
      "  -a [ --amex ]         optional, if present will download AMEX symbols from \n"
      "                        {host}\n"
      "  --arca                optional, if present will download NYSE Arca symbols \n"
      "                        from {host}\n"
      "  --cboe                optional, if present will download Cboe BZX symbols \n"
      "                        from {host}\n"
      "  --iex                 optional, if present will download IEX symbols from \n"
      "                        {host}\n"
      "  --funds               optional, if present will download mutual fund symbols \n"
      "                        from {host}\n"
      "  --otc                 optional, if present will download OTC symbols of the \n"
      "                        companies that file with the SEC, from its ticker file\n"
      "  --all                 optional, if present will download the symbols of every\n"
      "                        exchange (NASDAQ, AMEX, NYSE, NYSE Arca, Cboe BZX and \n"
      "                        IEX) from {host}\n"
      "  -d [ --allowdupes ]   optional, if present duplicate symbols will be kept in \n"
      "                        the final symbols list\n"
      "  -t [ --notransform ]  optionsl, if present will prevent downloaded symbols \n"
      "                        from being transformed\n"
      "  --normalize           optional, if present symbols from files are written as \n"
      "                        the listings write them: in upper case, a class in the \n"
      "                        notation of --rewrite (brk.b as BRK-B), and a '#' after\n"
      "                        a blank starts a comment\n"
      "  --excludeetfs         optional, if present will leave exchange traded funds \n"
      "                        out of the downloaded symbols\n"
      "  --types TYPES         optional, if present will keep only the downloaded \n"
      "                        symbols of these security types, separated by commas: \n"
      "                        common, preferred, warrant, right, unit, note, etf, \n"
      "                        fund, money-market, uit or other\n"
      "  --rewrite NOTATION    optional, the notation of downloaded symbols: dash \n"
      "                        (BRK-B, the default), none (BRK/B, as -t), cqs (BRK.B, \n"
      "                        ABRpD), nasdaq (BRK.B, ABR-D) or yahoo (BRK-B, ACHR-WT)\n"
      "  --lines               optional, if present each symbol will be followed by a \n"
      "                        line end instead of a space\n"
      "  --diff FILE           optional, if present will write the symbols added to \n"
      "                        and removed from the output file to this file\n"
      "  --max-time SECONDS    optional, the downloads end within this many seconds, \n"
      "                        or the run fails\n"
      "  --format FORMAT       optional, the layout of the output file: spaces (the \n"
      "                        default), lines (as --lines), csv or json, the last two\n"
      "                        with each symbol's name, exchange, type and source by \n"
      "                        default (--columns)\n"
      "  --columns COLUMNS     optional, the columns of csv and json, separated by \n"
      "                        commas, symbol among them: symbol, name, exchange, \n"
      "                        type, source, etf, market_category, financial_status, \n"
      "                        round_lot, listing_symbol, cqs_symbol, nasdaq_symbol, \n"
      "                        fund_family, cik and issuer (the default: symbol, name,\n"
      "                        exchange, type and source)\n"
      "  --quiet               optional, if present nothing is printed on standard \n"
      "                        output but the help text or the version when asked for;\n"
      "                        a failure still says why on standard error\n"
      "  --version             shows the version of symlist\n"
      "\n"
      "Settings, read from the environment:\n"
      "  SYMLIST_SYMBOL_DIRECTORY  the symbol directory: a URL prefix, or a host name and path\n"
      "  SYMLIST_LISTING_HOST      a listing host, used instead of the directory where set\n"
      "  SYMLIST_SEC_CONTACT       your name and e-mail address, which the SEC asks for (--otc, cik, issuer)\n"
      "  SYMLIST_SEC_TICKERS       the SEC's ticker file: a URL\n"
      "  CURL_CA_BUNDLE            a file of CA certificates to trust, not the system's\n"
      "  https_proxy               the proxy of https downloads\n"
      "  http_proxy                the proxy of http downloads\n"
      "  no_proxy                  the hosts that are reached without a proxy\n"
      "\n";
  return replaceAll(help, "{host}", host);
}

// Goes on behind each insertion, so a `to` that contains `from` is replaced only once and the loop
// ends. `from` must not be empty, since find would then match at every position.
std::string replaceAll(std::string text, const std::string& from,
                       const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;
       at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string created(const std::string& name) {
  return "Creating output symbols file: " + name +
         "\nSymbols file generation complete\n";
}

std::string outputError(const std::string& name) {
  return "Creating output symbols file: " + name +
         "\nOutput symbols file error\n";
}

// Answers all three listing paths, with only the AMEX one chosen by the caller. AMEX is the second
// of the three downloads, so a bad answer there shows a failure after one listing has already
// arrived.
std::map<std::string, Answer> hostAnswers(Answer amex) {
  return {{kNasdaqPath, Answer(200, listingOf5000("NAS"))},
          {kAmexPath, std::move(amex)},
          {kNysePath, Answer(200, listingOf5000("NYS"))}};
}

std::map<std::string, Answer> directoryAnswers(Answer other) {
  return {{kNasdaqListedPath, Answer(200, nasdaqListed())},
          {kOtherListedPath, std::move(other)}};
}

// Returns null when strace can be used, otherwise the reason for skipping. Being installed is not
// enough, as tracing may be forbidden, so it traces the trivial command `true` and looks for exit
// status 0. The trial runs once per process and its result is kept.
const char* straceUnavailable() {
  if (kSanitized) return "the sanitizers' runtime does not run under strace";
  static const bool runs =
      std::system("strace -o /dev/null true 2>/dev/null") == 0;
  return runs ? nullptr : "strace cannot run here";
}

// Appends to wantOut, so progress lines the case already expects stay in front. The console and
// standard error may name different files: with -o out.txt and `file` "other", the console line
// says out.txt and the error says other. Without a separate word -o followed by a value, `file`
// serves for both.
Case outputFails(Case c, const std::string& file, const std::string& why) {
  // The console names the output, the word after -o.
  const auto o = std::find(c.args.begin(), c.args.end(), "-o");
  c.wantOut +=
      outputError(o != c.args.end() && o + 1 != c.args.end() ? *(o + 1) : file);
  c.wantErr = "symlist: " + file + ": " + why + "\n";
  c.wantStatus = 1;
  return c;
}

// Appends the console line after whatever wantOut already holds, so a case that also downloads
// sets its progress lines first.
Case inputFails(Case c, const std::string& file, const std::string& why) {
  c.wantOut += "Input symbols file error\n";
  c.wantErr = "symlist: " + file + ": " + why + "\n";
  c.wantStatus = 1;
  return c;
}

// Unlike outputFails and inputFails, this replaces wantOut: `progress` has to be the whole console
// text after the banner. `reason` may hold placeholders, which runOnce fills in.
Case downloadFails(Case c, const std::string& progress,
                   const std::string& reason) {
  c.wantOut = progress;
  c.wantErr = "symlist: " + reason + "\n";
  c.wantStatus = 1;
  return c;
}

// Writes the lines S0 to S(count-1), so a count of 3 gives S0, S1 and S2, and 0 gives an empty
// file. The cache is shared without a lock, so calls must not overlap in several threads.
void writeSymbols(const TempDir& dir, const std::string& name, int count) {
  // Made once for each count and copied, since a test may ask many times.
  static std::map<int, std::string> made;
  std::string& text = made[count];
  if (text.empty()) {
    for (int i = 0; i < count; ++i) {
      text.append("S").append(std::to_string(i)).append("\n");
    }
  }
  writeFile(dir.file(name), text);
}

namespace {

// `reason` without the parts that vary from run to run: connection times and
// the TLS library's version.
std::string withoutVaryingParts(const std::string& reason) {
  // Turns "port 4567 after 12 ms: Couldn't connect" into "port 4567: Couldn't connect". The second
  // pattern also takes the colon behind the version. Only the actual output passes through here,
  // so expected reasons are written without these parts.
  static const boost::regex kVarying(" after [0-9]+ ms| OpenSSL/[0-9.]+:");
  return boost::regex_replace(reason, kVarying, "");
}

// The URLs a source's value is made of: the servers', and the case's own
// value with theirs in it.
struct SourceUrls {
  // `tls` is empty when the run has no TLS server, and `hostPort` has no scheme in front.
  std::string url, tls, hostPort, value;
};

// How each kind of source is set: the setting, its value, and whether the
// help text shows the server's host and port alone (the symbol directory's
// host) or the value.
struct SourceRow {
  Source source;
  const char* setting;
  // A plain function pointer, so the lambdas in the table must not capture anything; what they
  // need comes in through `at`.
  std::string (*value)(const SourceUrls& at);
  bool shownAsHostPort;
};

constexpr const char* kHostSetting = "SYMLIST_LISTING_HOST";
constexpr const char* kDirectorySetting = "SYMLIST_SYMBOL_DIRECTORY";

// Each Source that a case uses needs a row here, or sourceRow throws. A new kind of source is
// added by giving it a row; runOnce itself changes only if the source needs another server, as
// kTls does.
constexpr SourceRow kSourceRows[] = {
    {Source::kListingHost, kHostSetting,
     [](const SourceUrls& at) { return at.url; }, false},
    {Source::kDirectory, kDirectorySetting,
     [](const SourceUrls& at) { return at.url + "/SymDir"; }, true},
    {Source::kUnresolvable, kHostSetting,
     [](const SourceUrls&) -> std::string {
       // The top-level domain .invalid is reserved and never resolves, so the lookup fails on any
       // network.
       return "http://listings.symlist-test.invalid";
     },
     false},
    {Source::kTlsOnPlainPort, kHostSetting,
     [](const SourceUrls& at) { return "https://" + at.hostPort; }, false},
    {Source::kTls, kHostSetting, [](const SourceUrls& at) { return at.tls; },
     false},
    {Source::kListingHostValue, kHostSetting,
     [](const SourceUrls& at) { return at.value; }, false},
    {Source::kDirectoryValue, kDirectorySetting,
     [](const SourceUrls& at) { return at.value; }, true},
};

const SourceRow& sourceRow(Source source) {
  for (const SourceRow& row : kSourceRows) {
    if (row.source == source) return row;
  }
  throw std::logic_error("no row for the source");
}

// Does one complete run with its own servers and folders, so nothing carries over between runs.
// `outputBefore` is the content of out.txt before the run, or empty for no such file; it is passed
// apart from the case because runCase varies it.
void runOnce(const Case& c, const std::optional<std::string>& outputBefore) {
  // The plain server is started for TLS cases too, since a redirect may lead from https to <url>.
  HttpTestServer server;
  std::unique_ptr<HttpTestServer> tls;
  if (!c.tlsAnswers.empty() || c.source == Source::kTls) {
    tls = std::make_unique<HttpTestServer>(true);
  }
  // Without a TLS server <tls> stays as it is, so a case that uses it needs tlsAnswers or
  // Source::kTls.
  const auto urls = [&](std::string text) {
    text = replaceAll(text, "<url>", server.url());
    return tls ? replaceAll(text, "<tls>", tls->url()) : text;
  };
  const auto serve = [&](HttpTestServer& to,
                         const std::map<std::string, Answer>& answers) {
    // Each pair is copied, because the case is const and may run twice, each time with other ports
    // in its redirect targets.
    for (auto [target, answer] : answers) {
      answer.location = urls(answer.location);
      to.serve(target, std::move(answer));
    }
  };
  serve(server, c.answers);
  if (tls) serve(*tls, c.tlsAnswers);

  // The setting, its value and how the help text shows the source.
  const SourceUrls at{.url = server.url(),
                      .tls = tls ? tls->url() : "",
                      .hostPort = "127.0.0.1:" + std::to_string(server.port()),
                      .value = urls(c.sourceValue)};
  const SourceRow& row = sourceRow(c.source);
  const std::string value = row.value(at);
  std::string shown = row.shownAsHostPort ? at.hostPort : value;
  if (!c.shownSource.empty()) shown = c.shownSource;
  // The CA file gets a folder of its own, so it does not turn up in the listing of `dir` that is
  // checked below.
  TempDir dir, caDir;
  RunOptions options = c.options;
  for (auto& [name, setting] : options.env) setting = urls(setting);
  if (c.trustTestCa) options.env["CURL_CA_BUNDLE"] = testCaFile(caDir);
  // emplace leaves an existing entry alone, so a case that sets this variable in its own
  // options.env keeps its value.
  options.env.emplace(row.setting, value);
  for (const auto& [name, bytes] : c.files) writeFile(dir.file(name), bytes);
  // Written after c.files, so it wins over an out.txt given there; setup comes later still and can
  // change either.
  if (outputBefore) writeFile(dir.file("out.txt"), *outputBefore);
  if (c.setup) c.setup(dir);
  std::unique_ptr<InPlaceFolder> inPlace;
  if (c.inPlace) {
    // This has to follow all the writes above, since the folder then refuses new files. The run
    // also has to be unprivileged, as root is not held back by permission bits.
    inPlace = std::make_unique<InPlaceFolder>(dir, "out.txt");
    options.unprivileged = true;
  }
  // Taken after setup, so files made there count as present from the start.
  const std::vector<std::string> before = listDir(dir.path());

  const RunResult run = runSymlist(c.args, dir.path(), options);
  // Gives the folder its write permission back before the checks and the clean-up.
  inPlace.reset();

  // Standard output sent to a file takes the console with it.
  const bool consoleAway = c.quiet || c.options.redirect.rfind(">", 0) == 0;
  // Only the banner is dropped when the console is away; wantOut is still compared, so such a case
  // must leave it empty unless text is expected. A redirect such as "2>file" does not count, as it
  // does not begin with ">".
  EXPECT_EQ(run.out, (consoleAway ? "" : kBanner) +
                         replaceAll(urls(c.wantOut), "<help>", helpFor(shown)));
  // <host> stands for the value of the setting, not the shown host: for kDirectory it includes
  // /SymDir.
  EXPECT_EQ(withoutVaryingParts(run.err),
            replaceAll(urls(c.wantErr), "<host>", value));
  EXPECT_EQ(run.status, c.wantStatus);
  // Outputs of tens of megabytes are neither copied nor read twice.
  static const std::string kAbsent = "<absent>";
  // The case's own expectation comes first, then the earlier output unchanged, then no file at
  // all. All three choices are const strings, so the reference binds without a copy.
  const std::string& wantOutput =
      c.wantOutput ? *c.wantOutput : outputBefore ? *outputBefore : kAbsent;
  // Starts from the files before the run and is adjusted by checkFile to the listing expected
  // after it. The set is sorted, and listDir has to return the same order for the comparison to
  // hold.
  std::set<std::string> names(before.begin(), before.end());
  const auto checkFile = [&](const std::string& name,
                             const std::string& bytes) {
    EXPECT_EQ(readFile(dir.file(name)), bytes) << name;
    if (name.find('/') != std::string::npos) return;  // in a folder
    // Expecting absence relies on readFile giving the text of kAbsent for a missing file.
    if (bytes == kAbsent) {
      names.erase(name);
    } else {
      names.insert(name);
    }
  };
  checkFile("out.txt", wantOutput);
  for (const auto& [name, bytes] : c.wantFiles) {
    if (name != "out.txt") checkFile(name, bytes);
  }
  // Comparing the whole listing also catches leftovers, such as a temporary file that a failed run
  // did not remove.
  EXPECT_EQ(listDir(dir.path()),
            std::vector<std::string>(names.begin(), names.end()));
  if (c.check) c.check(dir);
  if (c.wantRequests) {
    // Only one server's requests are compared. `tls` is not null here, since kTls starts that
    // server.
    const HttpTestServer& asked = c.source == Source::kTls ? *tls : server;
    EXPECT_EQ(asked.requests(), *c.wantRequests);
    if (c.wantStatus == 0 && !c.wantRequests->empty()) {
      // A successful run has to fetch all its listings over one reused connection. Failed runs are
      // exempt.
      EXPECT_EQ(asked.connections(), 1);
    }
  }
}

}  // namespace

// Makes the file writable by everyone but the folder read-only, so an unprivileged run can neither
// create a temporary file beside the output nor rename one over it, and has to write into the
// existing file.
InPlaceFolder::InPlaceFolder(const TempDir& dir, const std::string& file)
    : dir_(dir.path()) {
  chmod(dir.file(file).c_str(), 0666);
  chmod(dir_.c_str(), 0555);
}

InPlaceFolder::~InPlaceFolder() { chmod(dir_.c_str(), 0700); }

// A case that fixes neither wantOutput nor outputBefore runs twice, over an earlier output and
// without one, which shows both that an old file is kept and that no new one appears. If either is
// set, it runs once with exactly that start. The skip returns from this function only, so a
// caller's loop goes on to its next row.
void runCase(const Case& c) {
  SCOPED_TRACE(c.name);
  if (c.inPlace && !canDropPrivileges()) {
    GTEST_SKIP() << c.name << ": cannot drop privileges";
  }
  if (c.wantOutput || c.outputBefore) {
    runOnce(c, c.outputBefore);
    return;
  }
  for (const std::optional<std::string>& before :
       {std::optional<std::string>(kEarlierOutput),
        std::optional<std::string>()}) {
    SCOPED_TRACE(before ? "an output before" : "no output before");
    if (c.inPlace && !before) continue;  // nothing to write in place
    runOnce(c, before);
  }
}
