// The exporter's command line, on any words (the input split at its NUL bytes): a refusal is
// one line, and options read are in range and read the same again when written back in the
// other form, each value joined to its option with "=".
#include "exporter/export.h"
#include "exporter/options.h"
#include "fuzz/fuzz_input.h"

namespace {

using valvetrain::ExportOptions;

// `options` as a command line of the "--name=value" form, with "--" before the folder.
std::vector<std::string> Joined(const ExportOptions& options) {
  std::vector<std::string> words;
  if (options.sheet) words.push_back("--sheet=" + *options.sheet);
  if (options.icon) {
    words.push_back("--icon=" + std::to_string(options.icon_size));
    words.push_back(*options.icon);
  }
  if (options.gif) {
    words.push_back("--gif=" + *options.gif);
    words.push_back("--setting=" + (options.setting == valvetrain::kAllSettings
                                        ? std::string("all")
                                        : std::to_string(options.setting)));
    words.push_back("--delay=" + std::to_string(options.delay));
  }
  if (options.lift_diagram) words.push_back("--lift-diagram=" + *options.lift_diagram);
  if (options.folder) {
    words.push_back("--");
    words.push_back(*options.folder);
  }
  return words;
}

bool Same(const ExportOptions& a, const ExportOptions& b) {
  return a.folder == b.folder && a.sheet == b.sheet && a.icon == b.icon &&
         a.icon_size == b.icon_size && a.gif == b.gif && a.setting == b.setting &&
         a.delay == b.delay && a.lift_diagram == b.lift_diagram;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valvetrain;
  const auto parsed = ParseOptions(fuzz::Words(data, size));
  if (const auto* reason = std::get_if<std::string>(&parsed)) {
    fuzz::Expect(!reason->empty() && reason->find('\n') == std::string::npos,
                 "a refusal is not one line");
    return 0;
  }
  const ExportOptions& options = std::get<ExportOptions>(parsed);
  if (options.help || options.version) return 0;
  fuzz::Expect(
      options.folder || options.sheet || options.icon || options.gif || options.lift_diagram,
      "nothing to write, accepted");
  fuzz::Expect(!options.icon || (options.icon_size >= 1 && options.icon_size <= 1024),
               "an icon size out of range");
  fuzz::Expect(options.delay >= 2 && options.delay <= 6000, "a delay out of range");
  fuzz::Expect((options.setting >= 0 && options.setting <= 2) || options.setting == kAllSettings,
               "a lift setting out of range");
  fuzz::Expect(options.folder != "-", "- accepted as the folder");
  fuzz::Expect(!options.icon || *options.icon == "-" || options.icon->rfind('-', 0) != 0,
               "an option taken as the icon's file");
  const auto again = ParseOptions(Joined(options));
  const auto* reread = std::get_if<ExportOptions>(&again);
  fuzz::Expect(reread != nullptr, "the options joined with = are refused");
  fuzz::Expect(Same(*reread, options), "the options joined with = read otherwise");
  return 0;
}
