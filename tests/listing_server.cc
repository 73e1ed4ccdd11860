// Serves listings on 127.0.0.1 at the paths symlist asks for: DIR/nasdaq.txt,
// DIR/amex.txt and DIR/nyse.txt as a listing host's, and
// DIR/nasdaqlisted.txt, DIR/otherlisted.txt and DIR/mfundslist.txt as the
// symbol directory's below /SymDir, and DIR/company_tickers_exchange.json as
// the SEC's ticker file at /files/company_tickers_exchange.json (a missing
// file is answered with a 404).
// Prints the base URL, and exits after the given number of seconds (or when
// it is terminated).
//
//   symlist_listing_server DIR [SECONDS]
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "http_test_server.h"
#include "listings.h"

namespace {

void serveFile(HttpTestServer& server, const std::string& target,
               const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  server.serve(target,
               Answer(200, std::string((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: symlist_listing_server DIR [SECONDS]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const int seconds = argc == 3 ? std::atoi(argv[2]) : 600;
  HttpTestServer server;
  serveFile(server, kNasdaqPath, dir + "/nasdaq.txt");
  serveFile(server, kAmexPath, dir + "/amex.txt");
  serveFile(server, kNysePath, dir + "/nyse.txt");
  serveFile(server, kNasdaqListedPath, dir + "/nasdaqlisted.txt");
  serveFile(server, kOtherListedPath, dir + "/otherlisted.txt");
  serveFile(server, kFundsListPath, dir + "/mfundslist.txt");
  serveFile(server, kSecTickersPath, dir + "/company_tickers_exchange.json");
  std::cout << server.url() << std::endl;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return 0;
}
