// Small pieces the Wayland sessions share: the user their programs run as, the tools that send
// input and read the screen back.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/display_session.h"

namespace valvetrain::harness {

// How long a session waits for one of its tools (swaymsg, grim, wtype) to answer.
inline constexpr milliseconds kSlowTool{30'000};

// Lets process `pid` run ahead of the programs on a loaded machine, as a desktop's compositor
// does: under the CPU hog of the stress tests it would otherwise fall behind and skip pictures
// that the program sent it in time. False if it cannot.
bool FavourProcess(pid_t pid);

// Gives `path` to `user` and the user's own group; false if it cannot.
bool ChangeOwner(const std::string& path, const std::string& user);

// A TCP port on 127.0.0.1 that nothing listens on just now.
int FreeLoopbackPort();

// A copy of the program `path`, readable and runnable by every user, in a new folder under
// `folder`; `path` itself when the copy fails.
std::string CopyForEveryone(const std::string& path, const std::string& folder);

// `argv` run as the unprivileged user nobody (group nogroup, no other groups).
std::vector<std::string> AsNobody(std::vector<std::string> argv);

// `argv` run as nobody, a program given by its path from a copy that nobody can run, made under
// `folder` the first time and kept in `copies` (by the program's path) for the next.
std::vector<std::string> AsNobodyFromCopy(std::vector<std::string> argv, const std::string& folder,
                                          std::map<std::string, std::string>& copies);

// A binary PPM image (P6, 8 bits a channel) as a capture; empty when it is not one.
Capture FromPpm(const std::string& image);

// Marks as kHiddenPixel what the pointer, its hot spot at (`pointer_x`, `pointer_y`) on the
// screen, may cover in `capture`, taken with its top-left corner at (`left`, `top`): the arrow
// of a cursor theme up to 32 pixels, its hot spot a few pixels in.
void HidePointer(Capture& capture, int left, int top, int pointer_x, int pointer_y);

// Where in `screen` a window's inner area is (its top-left corner): 200 x 400 pixels, black
// and white along its four edges, in a frame of other colours on the left and at the top; the
// first one row by row, or nullopt. kHiddenPixel passes for either.
std::optional<std::pair<int, int>> FindInnerArea(const Capture& screen);

// wtype's command line for a key named as DisplaySession::Key() names it ("alt+F4").
std::vector<std::string> WtypeCommand(const std::string& key);

}  // namespace valvetrain::harness
