/*
 * Prints the program's messages on two streams held by reference, which must outlive the console.
 * Ordinary lines go through lines(), which picks the real output or a stream that discards
 * everything, so no method here tests for quiet itself. Four of the failure methods share
 * failed(), which pairs a fixed output line with the reason on the error stream.
 */
#include "app/console.h"

namespace {

constexpr char kFrame[] =
    "********************************************************";
constexpr char kTitle[] =
    "** Symbols list downloading and preprocessing utility **";
constexpr char kNotice[] =
    "**  symlist " SYMLIST_VERSION " - one list from files and listings  **";
// sizeof counts the closing null, hence 57 for 56 characters. The notice has 51 characters around
// the version, so a version of any length but five stops the build.
static_assert(sizeof(kFrame) == 57 && sizeof(kTitle) == 57 &&
                  sizeof(kNotice) == 57,
              "banner lines are 56 characters wide");

}  // namespace

Console::Console(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

void Console::banner() const {
  lines() << std::endl
          << kFrame << std::endl
          << kTitle << std::endl
          << kNotice << std::endl
          << kFrame << std::endl
          << std::endl;
}

void Console::version(const std::string& line) const {
  // Written to out_ directly, so beQuiet() does not silence it.
  out_ << line << std::endl;
}

void Console::progress(const Listing& listing) const {
  lines() << listing.progress << std::endl;
}

void Console::nothingToDo() const {
  lines() << "No input symbols, nothing to do" << std::endl;
}

void Console::creatingOutput(const std::string& name) const {
  lines() << "Creating output symbols file: " << name << std::endl;
}

void Console::changesWritten(std::size_t added, std::size_t removed) const {
  lines() << "Changes written: " << added << " added, " << removed << " removed"
          << std::endl;
}

void Console::outputComplete() const {
  lines() << "Symbols file generation complete" << std::endl;
}

void Console::failed(const char* line, const std::string& reason) const {
  lines() << line << std::endl;
  err_ << "symlist: " << reason << std::endl;
}

void Console::downloadFailed(const std::string& reason) const {
  failed("Symbols downloading error", reason);
}

void Console::inputFailed(const std::string& reason) const {
  failed("Input symbols file error", reason);
}

void Console::outputFailed(const std::string& reason) const {
  failed("Output symbols file error", reason);
}

void Console::unexpectedError(const std::string& what) const {
  // The joined string is a temporary that lives until this full expression ends, so the pointer
  // stays valid throughout failed().
  failed(("Unexpected error: " + what).c_str(), what);
}

void Console::commandLineError(const std::string& message,
                               const std::string& help) const {
  lines() << message << std::endl << help << std::endl;
  err_ << "symlist: " << message << std::endl;
}
