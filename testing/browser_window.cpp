/*
 * Starts a Chromium or Firefox in a display session, waits until it shows the page, and finds
 * where the page's picture lies in the window so that it can be captured. The constructor makes a
 * temporary profile, starts the browser, polls for a window with an expected title, and then scans
 * captures for the corner of the surface's border. Given a callback, it opens a blank page first,
 * runs the callback, and types the page's address into the address bar. The destructor ends the
 * browser and removes the profile.
 */
#include "testing/browser_window.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace valvetrain::harness {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The page's title, which both browsers put before their own name in the window's.
constexpr char kPageTitle[] = "Korvane In3Lifts SpaceBar+-/*mouse,. ESC";

// What a fresh Firefox profile would otherwise show or fetch at its first start (a new tab
// among them, loaded in the background, which Orca announces).
constexpr char kFirefoxPreferences[] = R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("app.normandy.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.translations.automaticallyPopup", false);
user_pref("browser.newtab.preload", false);
user_pref("browser.newtabpage.enabled", false);
)";

// The page's surface: its top-left border pixel (#a0a0a0) with the inset shade (#696969) one
// pixel in, at one device pixel a surface pixel; the picture starts two pixels in.
bool FindPicture(const Capture& window, int* x, int* y) {
  // The corner must have 204 columns and 404 rows of the capture from it on, so one too near the
  // right or bottom edge is passed over, and the reads up to two pixels further stay inside. A
  // smaller capture gives no rounds at all.
  for (int row = 0; row + 404 <= window.height; ++row) {
    for (int column = 0; column + 204 <= window.width; ++column) {
      // The six pixels are the corner of two nested frames, so a plain area or a single line in
      // either colour does not match.
      if (window.at(column, row) == 0xa0a0a0 && window.at(column + 1, row) == 0xa0a0a0 &&
          window.at(column, row + 1) == 0xa0a0a0 && window.at(column + 1, row + 1) == 0x696969 &&
          window.at(column + 2, row + 1) == 0x696969 &&
          window.at(column + 1, row + 2) == 0x696969) {
        *x = column + 2;
        *y = row + 2;
        return true;
      }
    }
  }
  return false;
}

// The keys (X keysyms) that type `text` on a US layout: an address of a file, so letters,
// digits and the marks of a path.
std::vector<std::string> KeysTyping(const std::string& text) {
  static const std::map<char, std::string> kMarks = {
      {'/', "slash"}, {'.', "period"}, {'-', "minus"}, {'_', "underscore"}, {':', "colon"}};
  std::vector<std::string> keys;
  for (const char c : text) {
    // The cast matters for bytes above 0x7F: where char is signed they are negative, and isalnum()
    // is undefined for such values.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      keys.push_back(std::string(1, c));
    } else if (const auto mark = kMarks.find(c); mark != kMarks.end()) {
      keys.push_back(mark->second);
    } else {
      // Throws instead of skipping the character, since an address with a gap would name another
      // file. A space in the path ends up here.
      throw std::runtime_error(std::string("cannot type '") + c + "' of " + text);
    }
  }
  return keys;
}

}  // namespace

std::string BrowserName(BrowserEngine engine) {
  return engine == BrowserEngine::kChromium ? "chromium" : "firefox";
}

BrowserWindow::BrowserWindow(DisplaySession& session, BrowserEngine engine, const std::string& page,
                             milliseconds timeout)
    : BrowserWindow(session, engine, page, timeout, nullptr) {}

// An empty `when_blank`, which is what nullptr gives, makes the browser start on the page itself.
// Otherwise it runs once, after the blank window has appeared and before the address is typed.
BrowserWindow::BrowserWindow(DisplaySession& session, BrowserEngine engine, const std::string& page,
                             milliseconds timeout, const std::function<void()>& when_blank)
    : session_(session) {
  char folder[] = "/tmp/valvetrain-browser-XXXXXX";
  // mkdtemp() writes the folder's final name over the X's, so the array has to be writable, and
  // the name is copied only afterwards.
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  profile_ = folder;
  const std::string address = "file://" + fs::absolute(page).string();
  std::vector<std::string> argv, titles, blank_titles;
  if (engine == BrowserEngine::kChromium) {
    argv = {"chromium",
            "--user-data-dir=" + profile_,
            "--no-first-run",
            "--no-default-browser-check",
            "--password-store=basic",
            "--disable-sync",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-features=Translate,MediaRouter",
            "--test-type",
            "--window-position=0,0",
            "--window-size=1000,760"};
    // (Chromium's sandbox refuses to run as root.)
    if (getuid() == 0) argv.push_back("--no-sandbox");
    titles = {std::string(kPageTitle) + " - Chromium"};
    blank_titles = {"about:blank - Chromium"};
  } else {
    // The unnamed stream closes at the end of this statement, so the preferences are written out
    // before the browser starts and reads them.
    std::ofstream(profile_ + "/user.js") << kFirefoxPreferences;
    argv = {"firefox-esr", "--new-instance", "--profile", profile_,
            "--width",     "1000",           "--height",  "760"};
    // Two captions are accepted, since the browser may give its name with or without ESR.
    titles = {std::string(kPageTitle) + " \u2014 Mozilla Firefox",
              std::string(kPageTitle) + " \u2014 Mozilla Firefox ESR"};
    blank_titles = {"Mozilla Firefox", "Mozilla Firefox ESR"};
  }
  argv.push_back(when_blank ? "about:blank" : address);
  browser_ = session.Start(argv, {"MOZ_HEADLESS", "HOME=" + profile_});

  auto deadline = Clock::now() + timeout;
  // Sets window_ to the first window found with one of the captions, or throws. Each look has a
  // zero timeout and the pause comes after all captions were tried, so no caption holds up another
  // and a browser that has ended is noticed before the deadline.
  const auto wait_for_window = [&](const std::vector<std::string>& captions, const char* showing) {
    for (;;) {
      for (const std::string& caption : captions) {
        if ((window_ = session.WaitForWindow(caption, milliseconds(0))) != 0) return;
      }
      if (!browser_.running()) throw std::runtime_error(BrowserName(engine) + " ended");
      if (Clock::now() > deadline) {
        throw std::runtime_error("no " + BrowserName(engine) + " window showed " + showing);
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
  };
  if (when_blank) {
    wait_for_window(blank_titles, "a blank page");
    when_blank();
    if (!session.Key("ctrl+l")) throw std::runtime_error("could not go to the address bar");
    for (const std::string& key : KeysTyping(address)) {
      if (!session.Key(key)) throw std::runtime_error("could not type the page's address");
    }
    if (!session.Key("Return")) throw std::runtime_error("could not open the page");
    // The callback and the typing have used up some of the time, so loading the page gets the full
    // timeout again. The lambda holds `deadline` by reference and sees the new value.
    deadline = Clock::now() + timeout;
  }
  wait_for_window(titles, "the page");
  // The title can appear before the page is drawn, so the window is captured again until the
  // border's corner is in it. The size is asked for in each round in case it has changed, and an
  // empty capture counts as not drawn yet. FindPicture() writes picture_ only on success.
  for (;;) {
    const Geometry geometry = session.WindowGeometry(window_);
    const Capture all = session.CaptureArea(window_, 0, 0, geometry.width, geometry.height);
    if (!all.pixels.empty() && FindPicture(all, &picture_.x, &picture_.y)) break;
    if (Clock::now() > deadline) {
      throw std::runtime_error("the page's surface did not appear in " + BrowserName(engine));
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
}

BrowserWindow::~BrowserWindow() {
  // The browser goes before its profile, as a running one could still write files there.
  browser_.Kill();
  std::error_code ignored;
  // This overload reports a failure through `ignored`; an exception leaving a destructor would end
  // the program.
  fs::remove_all(profile_, ignored);
}

// Captures anew at each call, but at the place the constructor found, so the result is the picture
// only while the page keeps its position in the window.
Capture BrowserWindow::Picture() const {
  return session_.CaptureArea(window_, picture_.x, picture_.y, picture_.width, picture_.height);
}

}  // namespace valvetrain::harness
