#include "testing/browser_window.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace valvetrain::harness {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The page's title, which both browsers put before their own name in the window's.
constexpr char kPageTitle[] = "Korvane In3Lifts SpaceBar+-/*mouse,. ESC";

// What a fresh Firefox profile would otherwise show or fetch at its first start.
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
)";

// The page's surface: its top-left border pixel (#a0a0a0) with the inset shade (#696969) one
// pixel in, at one device pixel a surface pixel; the picture starts two pixels in.
bool FindPicture(const Capture& window, int* x, int* y) {
  for (int row = 0; row + 404 <= window.height; ++row) {
    for (int column = 0; column + 204 <= window.width; ++column) {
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

}  // namespace

std::string BrowserName(BrowserEngine engine) {
  return engine == BrowserEngine::kChromium ? "chromium" : "firefox";
}

BrowserWindow::BrowserWindow(DisplaySession& session, BrowserEngine engine, const std::string& page,
                             milliseconds timeout)
    : session_(session) {
  char folder[] = "/tmp/valvetrain-browser-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  profile_ = folder;
  const std::string address = "file://" + fs::absolute(page).string();
  std::vector<std::string> argv, titles;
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
  } else {
    std::ofstream(profile_ + "/user.js") << kFirefoxPreferences;
    argv = {"firefox-esr", "--new-instance", "--profile", profile_,
            "--width",     "1000",           "--height",  "760"};
    titles = {std::string(kPageTitle) + " \u2014 Mozilla Firefox",
              std::string(kPageTitle) + " \u2014 Mozilla Firefox ESR"};
  }
  argv.push_back(address);
  browser_ = session.Start(argv, {"MOZ_HEADLESS", "HOME=" + profile_});

  const auto deadline = Clock::now() + timeout;
  while (window_ == 0) {
    for (const std::string& title : titles) {
      if ((window_ = session.WaitForWindow(title, milliseconds(0))) != 0) break;
    }
    if (window_ != 0) break;
    if (!browser_.running()) throw std::runtime_error(BrowserName(engine) + " ended at its start");
    if (Clock::now() > deadline) {
      throw std::runtime_error("no " + BrowserName(engine) + " window showed the page");
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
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
  browser_.Kill();
  std::error_code ignored;
  fs::remove_all(profile_, ignored);
}

Capture BrowserWindow::Picture() const {
  return session_.CaptureArea(window_, picture_.x, picture_.y, picture_.width, picture_.height);
}

}  // namespace valvetrain::harness
