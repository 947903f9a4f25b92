#include "cli/controls.h"

#include "cli/markdown_table.h"

namespace valvetrain {
namespace {

struct ControlMessages {
  const char* input;
  const char* effect;
};

// The README's cells as written there (Markdown): the catalogs' messages.
constexpr ControlMessages kControls[] = {
#include "controls_table.inc"
};

}  // namespace

std::vector<Control> Controls(const Words& words) {
  std::vector<Control> controls;
  for (const ControlMessages& row : kControls) {
    controls.push_back(
        {PlainText(words.Translate(row.input)), PlainText(words.Translate(row.effect))});
  }
  return controls;
}

}  // namespace valvetrain
