// Writes the benchmark workload into a directory: nasdaq.txt, amex.txt and
// nyse.txt (listings) and big.txt (a symbols file). With "crafted" in place
// of SCALE: 32,768 symbols of 240 bytes crafted to collide under a mixing
// hash (craftedSymbols) and as many random ones of the same length, as the
// symbols files crafted.txt and random.txt, and as the listings amex.txt
// (crafted) and nasdaq.txt (random). With "directory" before SCALE: the
// symbol directory's nasdaqlisted.txt and otherlisted.txt of 1,000,000 and
// 2,000,000 rows at SCALE 1.
//
//   symlist_bench_generate DIR [SCALE | crafted | directory SCALE]
//
// SCALE 1 gives 1,000,000 rows per listing and 1,000,000 symbols file lines.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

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
  if (argc == 4 && std::string(argv[2]) == "directory") {
    const auto rows = static_cast<std::size_t>(1'000'000 * std::atof(argv[3]));
    save(std::string(argv[1]) + "/nasdaqlisted.txt",
         generateNasdaqListed(rows, 6));
    save(std::string(argv[1]) + "/otherlisted.txt",
         generateOtherListed(2 * rows, 7));
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: symlist_bench_generate DIR [SCALE | crafted | "
                 "directory SCALE]\n";
    return 2;
  }
  const std::string dir = argv[1];
  if (argc == 3 && std::string(argv[2]) == "crafted") {
    const std::vector<std::string> crafted = craftedSymbols(15);
    const std::vector<std::string> random =
        randomSymbols(crafted.size(), crafted.front().size(), 5);
    const auto file = [](const std::vector<std::string>& symbols) {
      std::string text;
      for (const std::string& s : symbols) text += s + "\n";
      return text;
    };
    const auto listing = [](const std::vector<std::string>& symbols) {
      std::string text = "\"Name\",\"Symbol\"\r\n\"x\",\"y\"\r\n";
      for (const std::string& s : symbols) text += "\"Co\",\"" + s + "\"\r\n";
      return text;
    };
    save(dir + "/crafted.txt", file(crafted));
    save(dir + "/random.txt", file(random));
    save(dir + "/amex.txt", listing(crafted));
    save(dir + "/nasdaq.txt", listing(random));
    return 0;
  }
  const double scale = argc == 3 ? std::atof(argv[2]) : 1.0;
  const auto count = static_cast<std::size_t>(1'000'000 * scale);
  save(dir + "/nasdaq.txt", generateListing(count, 1));
  save(dir + "/amex.txt", generateListing(count, 2));
  save(dir + "/nyse.txt", generateListing(count, 3));
  save(dir + "/big.txt", generateSymbolsFile(count, 4));
  return 0;
}
