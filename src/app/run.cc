#include "app/run.h"

#include <iostream>

#include "output/symbols_file_writer.h"
#include "sources/file_symbols_parser.h"
#include "sources/symbols_downloader.h"
#include "support/http_request.h"
#include "support/managed_ptr.h"
#include "support/symbols.h"

namespace {

constexpr char kFrame[] =
    "********************************************************";
constexpr char kTitle[] =
    "** Symbols list downloading and preprocessing utility **";
constexpr char kNotice[] =
    "**  symlist " SYMLIST_VERSION " - one list from files and listings  **";
static_assert(sizeof(kFrame) == 57 && sizeof(kTitle) == 57 &&
                  sizeof(kNotice) == 57,
              "banner lines are 56 characters wide");

void printBanner() {
  std::cout << std::endl
            << kFrame << std::endl
            << kTitle << std::endl
            << kNotice << std::endl
            << kFrame << std::endl
            << std::endl;
}

// The error lines share standard output with every other line, so they go
// through the same stream and keep their place after the lines before them.
void printError(const char* line) { std::cout << line << std::endl; }

int gatherAndWrite(const CmdLine& cmdLine) {
  SymbolSet written;
  if (cmdLine.help()) return kExitOk;
  SymbolsDownloader downloader(cmdLine.nyse(), cmdLine.nasdaq(), cmdLine.amex(),
                               cmdLine.transform());
  vorlan::ManagedPtr<SymbolList> fileSymbols =
      parseSymbolsFiles(cmdLine.symbolsFiles(), !cmdLine.allowDupes(), nullptr);
  if (downloader.symbols().empty() && fileSymbols->empty()) {
    std::cout << "No input symbols, nothing to do" << std::endl;
    return kExitOk;
  }
  writeSymbolsFile(cmdLine.outputFile(), downloader.symbols(), *fileSymbols,
                   cmdLine.allowDupes(), written);
  return kExitOk;
}

}  // namespace

int run(CmdLine& cmdLine) {
  try {
    printBanner();
    cmdLine.parse();
    return gatherAndWrite(cmdLine);
  } catch (const InternetException&) {
    printError("Symbols downloading error");
  } catch (const vorlan::FileSymbolsParserException&) {
    printError("Input symbols file error");
  } catch (const SymbolsFileWriterException&) {
    printError("Output symbols file error");
  } catch (const CmdLineException& e) {
    std::cout << e.message() << std::endl;
    cmdLine.printHelp();
    return kExitUsage;
  }
  return kExitFailure;
}
