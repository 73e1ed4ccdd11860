/*
 * Measures a row before writing it, since the list must be given the exact size: the sizing loop
 * and the writing loop have to count the same bytes for each field.
 */
#include "symbols/text_records.h"

#include <algorithm>

namespace {

std::size_t valueOf(const TextRecords::Field& field) {
  return field.text ? (field.text->size() + 1) * 2 + (field.mark ? 1 : 0) : 0;
}

// Never less than 1, since 0 still takes a byte: 127 gives 1, 128 gives 2.
std::size_t groupsOf(std::size_t value) {
  std::size_t n = 1;
  for (; value >= 0x80; value >>= 7) ++n;
  return n;
}

}  // namespace

void TextRecords::add(std::span<const Field> fields) {
  std::size_t size = 0;
  for (const Field& field : fields) {
    size += groupsOf(valueOf(field)) + (field.text ? field.text->size() : 0);
  }
  records_.emplace_back(size, [&fields](char* to) {
    for (const Field& field : fields) {
      std::size_t value = valueOf(field);
      for (; value >= 0x80; value >>= 7) {
        *to++ = static_cast<char>(0x80 | (value & 0x7f));
      }
      *to++ = static_cast<char>(value);
      if (field.text)
        to = std::copy(field.text->begin(), field.text->end(), to);
    }
  });
}
