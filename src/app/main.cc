// symlist: builds one list of stock ticker symbols from symbols files and
// downloaded exchange listings, and writes it to a text file.
#include <exception>
#include <iostream>
#include <typeinfo>

#include "app/cmd_line.h"
#include "app/run.h"

int main() {
  try {
    CmdLine cmdLine;
    return run(cmdLine);
  } catch (const std::exception& e) {
    std::cout << "Unexpected error: " << e.what() << std::endl;
  } catch (...) {
    std::cout << "Unexpected error: unknown exception" << std::endl;
  }
  return kExitFailure;
}
