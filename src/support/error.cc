/*
 * Builds failure text from the errno value passed in, never the global errno.
 */
#include "support/error.h"

#include <cstring>

std::string systemReason(const std::string& what, int errnoValue) {
  return what + ": " + std::strerror(errnoValue);
}
