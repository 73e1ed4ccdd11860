// Serves the three benchmark listings on 127.0.0.1 at the paths symlist asks
// for, prints the base URL, and exits after the given number of seconds (or
// when it is terminated).
//
//   symlist_bench_server DIR [SECONDS]
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "http_test_server.h"

namespace {

std::string load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << path << "\n";
    std::exit(1);
  }
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: symlist_bench_server DIR [SECONDS]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const int seconds = argc == 3 ? std::atoi(argv[2]) : 600;
  HttpTestServer server;
  server.serve("//asp/symbols.asp?exchange=Q&start=0", {200, load(dir + "/nasdaq.txt")});
  server.serve("//asp/symbols.asp?exchange=1&start=0", {200, load(dir + "/amex.txt")});
  server.serve("//asp/symbols.asp?exchange=N&start=0", {200, load(dir + "/nyse.txt")});
  std::cout << server.url() << std::endl;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return 0;
}
