// How soon the program answers assistive technology at its start pace, and how soon a screen
// reader speaks a change, on the desktop and in the web page.
#pragma once

#include <string>
#include <vector>

#include "testing/browser_window.h"

namespace valvetrain {

struct AccessibilityAnswers {
  std::vector<double> call_ms;  // how long each call took to be answered, in the order made
  double cpu_share = -1;        // the program's share of one core while they were made
};

// Starts `program` at its start pace in an X11 session (Xvfb with openbox) with its own buses,
// assistive technology enabled on them as a screen reader enables it; a client (the end-to-end
// tests' AT-SPI reader, run with `python3`) finds the surface, then makes `calls` calls to it,
// each after a pause of up to a second. Empty figures when the session, the window or the
// client fails.
AccessibilityAnswers TimeAccessibilityCalls(const std::string& program, const std::string& reader,
                                            int calls);

// Starts `program` at its start pace in an X11 session (Xvfb with openbox) with Orca running
// (testing/screen_reader.h), then presses Space `changes` times, each after the picture it
// changed has been seen: for each, the time from seeing the picture that shows the new lift
// setting on screen (the screen polled every few milliseconds) to the moment Orca handed the
// new state sentence to speech, in ms. Empty when the session, Orca or the window fails, or a
// change goes unspoken.
std::vector<double> TimeSpokenChanges(const std::string& program, int changes);

// The same for the web page `page` (a file) in a desktop browser of `engine`, in an X11 session
// with Orca running (testing/browser_window.h), once Orca has gone to its focus mode on the
// page's surface.
std::vector<double> TimeSpokenPageChanges(const std::string& page, harness::BrowserEngine engine,
                                          int changes);

}  // namespace valvetrain
