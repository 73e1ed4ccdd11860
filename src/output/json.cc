/*
 * Writes a row as one JSON object straight into the sink, with quoted values going through
 * writeJsonString for their escapes.
 */
#include "output/json.h"

#include "output/utf8.h"

void writeJsonString(std::string_view bytes, RowSink& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  // Without the cast, bytes from 0x80 up would count as control characters where char is signed.
  const auto plain = [](char c) {
    return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
  };
  writeUtf8(bytes, out, plain, [](char c, RowSink& to) {
    if (c == '"' || c == '\\') {
      to.put('\\');
      to.put(c);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      to.put("\\u00");
      // c is below 0x20 here, so both indexes stay in range: 0x1F gives '1', then 'f'.
      to.put(kHex[c >> 4]);
      to.put(kHex[c & 0xF]);
    } else {
      to.put(c);
    }
  });
  out.put('"');
}

void writeJsonObject(const SymbolRow& row, std::span<const Column> columns,
                     RowSink& out, std::string_view change) {
  out.put('{');
  if (!change.empty()) {
    out.put("\"change\":");
    writeJsonString(change, out);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0 || !change.empty()) out.put(',');
    out.put('"');
    out.put(column(columns[i]).name);
    out.put("\":");
    const std::optional<Field>& field =
        row[static_cast<std::size_t>(columns[i])];
    if (!field) {
      out.put("null");
    } else if (field->bare) {
      // Bare text goes out without quotes or escapes, so it must already be a valid JSON value.
      out.put(field->text);
    } else {
      writeJsonString(field->text, out);
    }
  }
  out.put('}');
}
