#include "cli/markdown_table.h"

#include <algorithm>
#include <cstdio>

namespace valvetrain {
namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

std::vector<std::string> Cells(std::string_view row) {
  row = Trimmed(row);
  if (row.starts_with('|')) row.remove_prefix(1);
  if (row.ends_with('|') && !row.ends_with("\\|")) row.remove_suffix(1);
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (row[i] == '|') {
      cells.emplace_back(Trimmed(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  cells.emplace_back(Trimmed(cell));
  return cells;
}

// `c` as HTML text or an attribute value in double quotes takes it.
void AppendHtmlEscaped(std::string& text, char c) {
  switch (c) {
    case '&':
      text += "&amp;";
      break;
    case '<':
      text += "&lt;";
      break;
    case '>':
      text += "&gt;";
      break;
    case '"':
      text += "&quot;";
      break;
    default:
      text += c;
  }
}

}  // namespace

std::vector<std::vector<std::string>> ReadTable(std::string_view markdown,
                                                std::string_view heading) {
  std::vector<std::vector<std::string>> rows;
  bool under_heading = false;
  int table_line = 0;  // 1: the header row, 2: the separator, 3 and on: the body
  while (!markdown.empty()) {
    const std::size_t end = std::min(markdown.find('\n'), markdown.size());
    const std::string_view line = Trimmed(markdown.substr(0, end));
    markdown.remove_prefix(std::min(end + 1, markdown.size()));
    if (!under_heading) {
      under_heading = line == heading;
      continue;
    }
    if (table_line == 0 && line.starts_with('#')) break;
    if (!line.starts_with('|')) {
      if (table_line > 0) break;
      continue;
    }
    if (++table_line >= 3) rows.push_back(Cells(line));
  }
  return rows;
}

std::string PlainText(std::string_view cell) {
  std::string text;
  for (char c : cell) {
    if (c != '`') text += c;
  }
  return text;
}

std::string ScdocText(std::string_view cell) {
  std::string text;
  for (char c : cell) {
    if (c == '`') {
      text += '*';
      continue;
    }
    if (c == '*' || c == '_' || c == '\\') text += '\\';
    text += c;
  }
  return text;
}

std::string HtmlText(std::string_view cell) {
  std::string text;
  bool in_code = false;
  for (char c : cell) {
    if (c == '`') {
      text += in_code ? "</kbd>" : "<kbd>";
      in_code = !in_code;
    } else {
      AppendHtmlEscaped(text, c);
    }
  }
  if (in_code) text += "</kbd>";
  return text;
}

std::string HtmlAttribute(std::string_view cell) {
  std::string text;
  for (char c : cell) AppendHtmlEscaped(text, c);
  return text;
}

std::string CxxLiteral(std::string_view text) {
  std::string literal = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      literal += escaped;
    } else {
      literal += static_cast<char>(c);
    }
  }
  return literal + '"';
}

}  // namespace valvetrain
