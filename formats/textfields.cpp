// Fields and free-format numbers of the program's text files.
#include "formats/textfields.h"

#include "core/numbertext.h"
#include "platform/files.h"

namespace formats::textfields {

std::vector<std::string> splitFields(std::string_view text) {
  if (const auto end = text.find('\x1a'); end != std::string_view::npos) text = text.substr(0, end);
  std::vector<std::string> fields;
  const auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || lineEnd(text[i]))) ++i;
    if (i >= n) break;
    std::string field;
    if (text[i] == '"') {
      ++i;
      while (i < n && text[i] != '"' && !lineEnd(text[i])) field += text[i++];
      if (i < n && text[i] == '"') ++i;
      while (i < n && text[i] != ',' && !lineEnd(text[i])) ++i;
    } else {
      while (i < n && text[i] != ',' && !lineEnd(text[i])) field += text[i++];
      while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
    }
    if (i < n && text[i] == ',') ++i;
    fields.push_back(std::move(field));
  }
  return fields;
}

bool readFields(const std::string& dosName, std::vector<std::string>& fields) {
  std::vector<std::uint8_t> bytes;
  if (platform::files::readAll(dosName, bytes) != platform::files::kOk) return false;
  fields = splitFields(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

std::string freeNumber(double value) { return numbertext::formatNumber(value) + " "; }

std::vector<std::uint8_t> textLines(const std::vector<std::string>& lines) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  return bytes;
}

}  // namespace formats::textfields
