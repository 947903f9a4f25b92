// Writing the frame pictures, the contact sheet, the icon and the animation to files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace valvetrain {

// Each function writes its file with WriteOutput() (exporter/output_file.h): "-" is standard
// output, a FIFO or device is written straight into, and anything else gets a complete file or
// none. Each returns a one-line reason on failure.

// Writes the 54 pictures as `folder`/frame01.bmp .. frame54.bmp (frameNN holds slot NN - 1),
// creating `folder` when missing. The pictures written before a failure stay.
std::optional<std::string> ExportFrames(const std::filesystem::path& folder);

// Writes the contact sheet as a PNG file at `file`.
std::optional<std::string> ExportContactSheet(const std::filesystem::path& file);

// Writes the program's icon, `size` pixels square, as a PNG file at `file`.
std::optional<std::string> ExportIcon(int size, const std::filesystem::path& file);

inline constexpr int kAllSettings = -1;

// Writes an animated GIF that loops forever to `file`: the 18 pictures of lift setting
// `setting` (0..2) in slot order, or with kAllSettings all 54 (settings 0, 1, 2 in turn), each
// shown for `delay` hundredths of a second.
std::optional<std::string> ExportGif(const std::filesystem::path& file, int setting, int delay);

// Writes the lift diagram, its words in the program's language, as an SVG file at `file`.
std::optional<std::string> ExportLiftDiagram(const std::filesystem::path& file);

}  // namespace valvetrain
