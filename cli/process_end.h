// How the program's process ends once its window is gone.
#pragma once

namespace valvetrain {

// Ends the process at once with exit status `status`, after flushing every output stream,
// without running destructors or exit handlers: the toolkit is not torn down. Where the build
// has LeakSanitizer, its check that would run at exit runs first, and a leak found still ends
// the process with the sanitizer's failure status.
//
// Call it once the window is gone and what its going asked of the display server has been
// sent. Tearing the toolkit down is what can hang: on a loaded Wayland desktop Qt 6.4's Wayland
// plugin waits in its destructor, without a deadline, for its event-reading thread, which can
// itself be waiting in libwayland for a second reader of the connection that never comes.
[[noreturn]] void EndProcess(int status);

}  // namespace valvetrain
