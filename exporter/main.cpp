// valvetrain-frames: writes the program's frame pictures, contact sheet, icon, animation and
// lift diagram. It speaks the language of its environment, as the program does: its usage, its
// refusals and its reasons; the system's own reasons are the C library's.

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "cli/language.h"
#include "cli/version.h"
#include "exporter/export.h"
#include "exporter/options.h"
#include "exporter/output_file.h"
#include "exporter/usage.h"

namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "valvetrain-frames: %s\n", reason.c_str());
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  valvetrain::UseTheEnvironmentsLanguage();
  valvetrain::RemoveTemporaryFileOnSignals();
  const auto parsed = valvetrain::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* reason = std::get_if<std::string>(&parsed)) return Fail(*reason);
  const valvetrain::ExportOptions& options = std::get<valvetrain::ExportOptions>(parsed);
  if (options.help) {
    std::fputs(valvetrain::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("valvetrain-frames %s\n", valvetrain::kVersion);
    return 0;
  }
  if (options.folder) {
    if (auto failure = valvetrain::ExportFrames(*options.folder)) return Fail(*failure);
  }
  if (options.sheet) {
    if (auto failure = valvetrain::ExportContactSheet(*options.sheet)) return Fail(*failure);
  }
  if (options.icon) {
    if (auto failure = valvetrain::ExportIcon(options.icon_size, *options.icon)) {
      return Fail(*failure);
    }
  }
  if (options.gif) {
    if (auto failure = valvetrain::ExportGif(*options.gif, options.setting, options.delay)) {
      return Fail(*failure);
    }
  }
  if (options.lift_diagram) {
    if (auto failure = valvetrain::ExportLiftDiagram(*options.lift_diagram)) {
      return Fail(*failure);
    }
  }
  return 0;
}
