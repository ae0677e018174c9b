// The fields of a text file as RT reads them.
#include "text/textfile.h"

namespace text {
namespace {

bool lineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> textFields(const std::string& content) {
  std::vector<std::string> fields;
  const std::size_t n = content.size();
  std::size_t pos = 0;
  auto atEnd = [&] { return pos >= n || content[pos] == '\x1a'; };
  while (!atEnd()) {
    while (!atEnd() && (content[pos] == ' ' || content[pos] == '\t')) ++pos;
    std::string field;
    if (!atEnd() && content[pos] == '"') {
      ++pos;
      while (!atEnd() && content[pos] != '"' && !lineEnd(content[pos])) field += content[pos++];
      if (!atEnd() && content[pos] == '"') ++pos;
      while (!atEnd() && content[pos] != ',' && !lineEnd(content[pos])) ++pos;
    } else {
      while (!atEnd() && content[pos] != ',' && !lineEnd(content[pos])) field += content[pos++];
    }
    if (!atEnd()) {
      if (content[pos] == ',') {
        ++pos;
      } else {
        // CR LF as DOS wrote it, a bare LF or a bare CR.
        if (content[pos] == '\r' && pos + 1 < n && content[pos + 1] == '\n') ++pos;
        ++pos;
      }
    }
    fields.push_back(field);
  }
  return fields;
}

}  // namespace text
