// Writing an output file safely, wherever its name points.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace valvetrain {

// Writes `bytes` to `target`, by what stands there:
// - "-": standard output.
// - a FIFO or a character device (also at the end of symbolic links): written straight into.
// - a regular file, nothing yet, or a symbolic link to either: a new temporary file is created
//   exclusively in the final file's folder (NAME.XXXXXX.part, never through a link and never
//   one that exists), filled, flushed to disk and renamed over the final file. A file that is
//   replaced keeps its permission bits; a new one gets 0666 less the umask.
// - anything else (a folder, a socket, a block device): refused.
// On failure nothing is left behind, and the result is one line: the quoted path and the
// system's own reason.
std::optional<std::string> WriteOutput(const std::string& target, std::string_view bytes);

// From now on SIGINT, SIGTERM and SIGHUP remove the temporary file that WriteOutput() is
// filling, then end the process with the signal's usual status. A signal that was ignored when
// this is called stays ignored.
void RemoveTemporaryFileOnSignals();

// `text` (a path or a value) in single quotes, with control characters, backslashes and single
// quotes written as escapes (\n, \t, \xHH, \\, \'), so that it always stays on one line.
std::string Quoted(std::string_view text);

}  // namespace valvetrain
