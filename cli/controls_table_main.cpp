// valvetrain-controls-table: turns the README's Controls table into the program's --help rows,
// the manual page's CONTROLS section, the web page's table of controls and the catalogs'
// messages, so that they never disagree.
//
//   valvetrain-controls-table README.md cxx OUT.inc     (each row's cells as written, in
//                                                        Markdown: the messages --help
//                                                        translates)
//   valvetrain-controls-table README.md scdoc TEMPLATE.scd OUT.scd   (fills the %CONTROLS% line)
//   valvetrain-controls-table README.md html OUT.html   (the rows of a table's body: each row's
//                                                        input as its header cell; a cell with
//                                                        words to translate carries its message
//                                                        in data-message)
//   valvetrain-controls-table README.md pot OUT.pot     (the cells with words to translate, as
//                                                        entries of a catalog template, with
//                                                        notes for translators)

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "cli/markdown_table.h"

namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "valvetrain-controls-table: %s\n", reason.c_str());
  return 1;
}

bool Read(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

bool Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out.good();
}

// Whether a cell has words to translate: a letter outside its code spans (a cell of keys to
// type alone, "`-`", has none).
bool HasWords(std::string_view cell) {
  bool in_code = false;
  for (char c : cell) {
    if (c == '`') in_code = !in_code;
    if (!in_code && std::isalpha(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// Text as a string of a catalog: "..." with its quotes, backslashes and control characters
// escaped.
std::string PoString(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

// An entry of a template: the note for translators, in lines as xgettext writes them, where
// the message comes from, the message and no translation.
std::string PoEntry(const std::string& note, std::string_view message) {
  std::string entry;
  std::string line = "#. TRANSLATORS:";
  std::size_t at = 0;
  while (at < note.size()) {
    const std::size_t end = std::min(note.find(' ', at), note.size());
    const std::string word = note.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (line.size() + 1 + word.size() > 79 && line != "#.") {
      entry += line + '\n';
      line = "#.";
    }
    line += ' ' + word;
  }
  return entry + line + "\n#: README.md\nmsgid " + PoString(message) + "\nmsgstr \"\"\n\n";
}

std::string HtmlCell(std::string_view tag, std::string_view attributes, std::string_view cell) {
  std::string html = "<";
  html.append(tag).append(attributes);
  if (HasWords(cell))
    html.append(" data-message=\"").append(valvetrain::HtmlAttribute(cell)) += '"';
  html.append(">").append(valvetrain::HtmlText(cell)).append("</").append(tag) += '>';
  return html;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string_view mode = argc > 2 ? argv[2] : "";
  if (!(((mode == "cxx" || mode == "html" || mode == "pot") && argc == 4) ||
        (mode == "scdoc" && argc == 5))) {
    return Fail(
        "usage: README.md cxx OUT.inc | README.md scdoc TEMPLATE.scd OUT.scd | README.md html "
        "OUT.html | README.md pot OUT.pot");
  }
  std::string readme;
  if (!Read(argv[1], readme)) return Fail(std::string("cannot read ") + argv[1]);
  const auto rows = valvetrain::ReadTable(readme, "## Controls");
  if (rows.empty()) return Fail(std::string("no table under \"## Controls\" in ") + argv[1]);
  for (const auto& row : rows) {
    if (row.size() != 2) return Fail("a Controls row without exactly two cells: " + row[0]);
  }

  std::string output;
  if (mode == "cxx") {
    for (const auto& row : rows) {
      output += '{';
      output += valvetrain::CxxLiteral(row[0]);
      output += ", ";
      output += valvetrain::CxxLiteral(row[1]);
      output += "},\n";
    }
  } else if (mode == "html") {
    for (const auto& row : rows) {
      output += "<tr>" + HtmlCell("th", " scope=\"row\"", row[0]) + HtmlCell("td", "", row[1]) +
                "</tr>\n";
    }
  } else if (mode == "pot") {
    // How to treat the backticks of a cell that has some.
    const auto keep = [](std::string_view cell) -> std::string {
      if (cell.find('`') == std::string_view::npos) return "";
      return " Keep what is between backticks as it is, backticks included: a key or a "
             "character to type.";
    };
    for (const auto& row : rows) {
      if (HasWords(row[0])) {
        output += PoEntry(
            "an input in the table of controls that --help and the web page show: a key, keys "
            "or what the pointer does." +
                keep(row[0]),
            row[0]);
      }
      if (HasWords(row[1])) {
        output += PoEntry("what the input " + row[0] +
                              " does, in the table of controls that --help and the web page "
                              "show." +
                              keep(row[1]),
                          row[1]);
      }
    }
  } else {
    std::string entries;
    for (const auto& row : rows) {
      if (!entries.empty()) entries += '\n';
      entries += valvetrain::ScdocText(row[0]) + "\n\t" + valvetrain::ScdocText(row[1]) + '\n';
    }
    std::string template_text;
    if (!Read(argv[3], template_text)) return Fail(std::string("cannot read ") + argv[3]);
    const std::size_t at = template_text.find("\n%CONTROLS%\n");
    if (at == std::string::npos) return Fail(std::string("no %CONTROLS% line in ") + argv[3]);
    output = template_text.substr(0, at + 1) + entries +
             template_text.substr(at + std::string_view("\n%CONTROLS%\n").size());
  }
  const char* out_path = argv[argc - 1];
  if (!Write(out_path, output)) return Fail(std::string("cannot write ") + out_path);
  return 0;
}
