// Writes the benchmark workload into a directory: nasdaq.txt, amex.txt and
// nyse.txt (listings) and big.txt (a symbols file).
//
//   symlist_bench_generate DIR [SCALE]
//
// SCALE 1 gives 1,000,000 rows per listing and 1,000,000 symbols file lines.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "workload.h"

namespace {

void save(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
  std::cout << path << ": " << text.size() << " bytes\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: symlist_bench_generate DIR [SCALE]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const double scale = argc == 3 ? std::atof(argv[2]) : 1.0;
  const auto count = static_cast<std::size_t>(1'000'000 * scale);
  save(dir + "/nasdaq.txt", generateListing(count, 1));
  save(dir + "/amex.txt", generateListing(count, 2));
  save(dir + "/nyse.txt", generateListing(count, 3));
  save(dir + "/big.txt", generateSymbolsFile(count, 4));
  return 0;
}
