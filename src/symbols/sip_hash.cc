/*
 * Draws the key on the first call to runSipKey and returns that same key afterwards, even when
 * threads race to be first.
 */
#include "symbols/sip_hash.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace {

SipKey drawKey() {
  std::uint64_t words[2];
  auto* bytes = reinterpret_cast<unsigned char*>(words);
  std::size_t got = 0;
  // getrandom may deliver fewer bytes or be interrupted by a signal, so each pass resumes at
  // `got`.
  while (got < sizeof words) {
    const ssize_t n = getrandom(bytes + got, sizeof words - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  if (got < sizeof words) {
    // A kernel without getrandom: the library's device reads /dev/urandom.
    std::random_device device;
    for (std::uint64_t& word : words) {
      word = (std::uint64_t{device()} << 32) ^ device();
    }
  }
  return SipKey{words[0], words[1]};
}

}  // namespace

const SipKey& runSipKey() {
  static const SipKey key = drawKey();
  return key;
}
