// Reading a table out of a Markdown file (the README's Controls table) and writing its cells in
// the forms the build needs: plain text, scdoc, HTML and C++ string literals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace valvetrain {

// The body rows of the first pipe table after the line `heading` (for example "## Controls"),
// each row's cells trimmed, "\|" read as "|". Empty when the heading is missing or another
// heading comes before any table.
std::vector<std::vector<std::string>> ReadTable(std::string_view markdown,
                                                std::string_view heading);

// A cell without its code-span backticks: "`+` or `,`" gives "+ or ,".
std::string PlainText(std::string_view cell);

// A cell as scdoc text: code spans bold, scdoc's markup characters (* _ \) escaped.
std::string ScdocText(std::string_view cell);

// A cell as HTML text: code spans as <kbd> elements (they name keys), & < > and " escaped.
std::string HtmlText(std::string_view cell);

// A cell as written, as the value of an HTML attribute: & < > and " escaped.
std::string HtmlAttribute(std::string_view cell);

// Text as a double-quoted C++ string literal.
std::string CxxLiteral(std::string_view text);

}  // namespace valvetrain
