// valvetrain-controls-table: turns the README's Controls table into the program's --help rows,
// the manual page's CONTROLS section and the web page's table of controls, so that they never
// disagree.
//
//   valvetrain-controls-table README.md cxx OUT.inc
//   valvetrain-controls-table README.md scdoc TEMPLATE.scd OUT.scd   (fills the %CONTROLS% line)
//   valvetrain-controls-table README.md html OUT.html   (the rows of a table's body: each row's
//                                                        input as its header cell)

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

}  // namespace

int main(int argc, char* argv[]) {
  const std::string_view mode = argc > 2 ? argv[2] : "";
  if (!(((mode == "cxx" || mode == "html") && argc == 4) || (mode == "scdoc" && argc == 5))) {
    return Fail(
        "usage: README.md cxx OUT.inc | README.md scdoc TEMPLATE.scd OUT.scd | README.md html "
        "OUT.html");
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
      output += valvetrain::CxxLiteral(valvetrain::PlainText(row[0]));
      output += ", ";
      output += valvetrain::CxxLiteral(valvetrain::PlainText(row[1]));
      output += "},\n";
    }
  } else if (mode == "html") {
    for (const auto& row : rows) {
      output += "<tr><th scope=\"row\">" + valvetrain::HtmlText(row[0]) + "</th><td>" +
                valvetrain::HtmlText(row[1]) + "</td></tr>\n";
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
