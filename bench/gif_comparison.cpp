#include "bench/gif_comparison.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "exporter/export.h"
#include "exporter/gif.h"
#include "frames/frame_set.h"

namespace valvetrain {
namespace fs = std::filesystem;

GifComparison CompareGif(int setting, const std::string& folder) {
  const fs::path ours = fs::path(folder) / "ours.gif", plain = fs::path(folder) / "plain.gif",
                 optimized = fs::path(folder) / "gifsicle.gif";
  GifComparison result;
  const auto started = std::chrono::steady_clock::now();
  if (ExportGif(ours, setting, 10)) return result;
  result.write_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  result.ours_bytes = static_cast<double>(fs::file_size(ours));

  const std::vector<FramePicture> all = DrawFrameSet();
  const auto first = all.begin() + (setting == kAllSettings ? 0 : 18 * setting);
  const auto last = setting == kAllSettings ? all.end() : first + 18;
  std::ofstream(plain, std::ios::binary) << EncodeAnimatedGif({first, last}, 10, GifFrames::kWhole);
  const std::string command =
      "gifsicle -O3 '" + plain.string() + "' -o '" + optimized.string() + "'";
  std::error_code error;
  result.gifsicle_bytes =
      std::system(command.c_str()) == 0 ? static_cast<double>(fs::file_size(optimized, error)) : -1;
  for (const fs::path& file : {ours, plain, optimized}) fs::remove(file, error);
  return result;
}

}  // namespace valvetrain
