#include "exporter/export.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "diagram/lift_diagram_svg.h"
#include "exporter/contact_sheet.h"
#include "exporter/gif.h"
#include "exporter/icon.h"
#include "exporter/output_file.h"
#include "exporter/png.h"
#include "frames/bmp.h"
#include "frames/frame_set.h"
#include "words/words.h"

namespace valvetrain {
namespace fs = std::filesystem;

std::optional<std::string> ExportFrames(const fs::path& folder) {
  std::error_code error;
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    // TRANSLATORS: why valvetrain-frames cannot write the frames into a folder, after the
    // folder's name and ": ".
    return Quoted(folder.string()) + ": " + ProgramWords().Translate("exists and is not a folder");
  }
  fs::create_directories(folder, error);
  if (error) return Quoted(folder.string()) + ": " + error.message();
  for (int number = 1; number <= kFrameHolders; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "frame%02d.bmp", number);
    const auto bytes = EncodeBmp(DrawFrame(SlotOfHolder(number)));
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto failure = WriteOutput((folder / name).string(), view)) return failure;
  }
  return std::nullopt;
}

std::optional<std::string> ExportContactSheet(const fs::path& file) {
  try {
    return WriteOutput(file.string(), EncodePng(DrawContactSheet()));
  } catch (const CompressionError& e) {
    return Quoted(file.string()) + ": " + e.what();
  }
}

std::optional<std::string> ExportIcon(int size, const fs::path& file) {
  try {
    return WriteOutput(file.string(), EncodeGreyPng(size, size, DrawIcon(size)));
  } catch (const CompressionError& e) {
    return Quoted(file.string()) + ": " + e.what();
  }
}

std::optional<std::string> ExportGif(const fs::path& file, int setting, int delay) {
  const std::vector<FramePicture> all = DrawFrameSet();
  const auto first = all.begin() + (setting == kAllSettings ? 0 : SlotOf(0, setting));
  const auto last = setting == kAllSettings ? all.end() : first + kPhases;
  try {
    return WriteOutput(file.string(), EncodeAnimatedGif({first, last}, delay));
  } catch (const std::exception& e) {
    return Quoted(file.string()) + ": " + e.what();
  }
}

std::optional<std::string> ExportLiftDiagram(const fs::path& file) {
  return WriteOutput(file.string(), LiftDiagramSvg());
}

}  // namespace valvetrain
