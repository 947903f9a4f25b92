#include "web/page_lift_diagram.h"

#include <emscripten.h>

#include "diagram/lift_diagram.h"
#include "diagram/lift_diagram_svg.h"
#include "words/message_format.h"

// clang-format off
EM_JS(int, LiftDiagramOpen, (), {
  return Module.page.liftDiagram.open ? 1 : 0;
});

EM_JS(void, DrawLiftDiagram, (const char* svg, const char* table), {
  Module.page.liftDiagram.draw(UTF8ToString(svg), table ? UTF8ToString(table) : null);
});

EM_JS(void, MarkLiftDiagram, (double x, double y, const char* words), {
  Module.page.liftDiagram.mark(x, y, UTF8ToString(words));
});
// clang-format on

namespace valvetrain {
namespace {

// Text as HTML shows it.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string TableHtml(const LiftTable& table) {
  std::string html = "<thead><tr>";
  for (const std::string& heading : table.headings) {
    html += "<th scope=\"col\">" + Escaped(heading) + "</th>";
  }
  html += "</tr></thead><tbody>";
  for (const std::vector<int>& row : table.rows) {
    html += "<tr>";
    for (size_t column = 0; column < row.size(); ++column) {
      const std::string value = Decimal(static_cast<unsigned long>(row[column]));
      html += column == 0 ? "<th scope=\"row\">" + value + "</th>" : "<td>" + value + "</td>";
    }
    html += "</tr>";
  }
  return html + "</tbody>";
}

}  // namespace

void PageLiftDiagram::Show(int slot) {
  const int setting = LiftSettingOf(slot);
  if (!drawn_setting_) {
    // The first picture: the drawing and the table in place, whether open or not.
    drawings_.at(static_cast<size_t>(setting)) =
        LiftDiagramSvg(ProgramWords(), MarkerPlace{setting, PhaseOf(slot)});
    DrawLiftDiagram(drawings_.at(static_cast<size_t>(setting)).c_str(),
                    TableHtml(LiftTableOf()).c_str());
    drawn_setting_ = setting;
  }
  // (The first marker's words go in at once, open or not.)
  if (slot == marked_slot_ || (marked_slot_ && !LiftDiagramOpen())) return;
  if (setting != drawn_setting_) {
    std::string& drawing = drawings_.at(static_cast<size_t>(setting));
    if (drawing.empty()) {
      drawing = LiftDiagramSvg(ProgramWords(), MarkerPlace{setting, PhaseOf(slot)});
    }
    DrawLiftDiagram(drawing.c_str(), nullptr);
    drawn_setting_ = setting;
  }
  const Mark& mark = MarkOf(slot);
  MarkLiftDiagram(mark.marker.x, mark.marker.y, mark.words.c_str());
  marked_slot_ = slot;
}

const PageLiftDiagram::Mark& PageLiftDiagram::MarkOf(int slot) {
  std::optional<Mark>& mark = marks_.at(static_cast<size_t>(slot));
  if (!mark) {
    const LiftDrawing drawing = LayOutLiftDiagram(MarkerPlace{LiftSettingOf(slot), PhaseOf(slot)});
    mark = Mark{*drawing.marker, drawing.marker_words};
  }
  return *mark;
}

}  // namespace valvetrain
