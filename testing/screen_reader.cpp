/*
 * Builds a small home and runtime folder under /tmp, points speech-dispatcher at a module that
 * writes texts to a file there, and starts Orca as its client. The order is fixed: assistive
 * technology on, files written, ownership handed over, the speech socket up, then Orca. After that
 * the file called "spoken" is the only link between the running programs and this object. Spoken()
 * parses it anew at each call, and WaitFor() polls Spoken(), which is also how the constructor
 * learns that Orca is up.
 */
#include "testing/screen_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testing/wayland_tools.h"

namespace valvetrain::harness {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

}  // namespace

ScreenReader::ScreenReader(DisplaySession& session) {
  // The null test comes first, so a session without buses ends in the same exception as one whose
  // bus refuses the setting.
  if (session.buses() == nullptr || !session.buses()->EnableScreenReader()) {
    throw std::runtime_error("the session has no buses to turn a screen reader on");
  }
  char folder[] = "/tmp/valvetrain-orca-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = folder;
  // mkdtemp makes the folder with mode 0700. Reading and passing through are opened to others,
  // because the session's programs and the tests may run as different users.
  chmod(folder_.c_str(), 0755);
  const std::string home = folder_ + "/home", config = home + "/.config/speech-dispatcher";
  fs::create_directories(config + "/modules");
  fs::create_directories(folder_ + "/runtime");
  // A runtime folder is for its owner alone, by the XDG convention, so this one stays closed
  // although the folder around it is open.
  chmod((folder_ + "/runtime").c_str(), 0700);
  const std::string spoken = folder_ + "/spoken";
  std::ofstream(home + "/.asoundrc") << "pcm.!default { type null }\n";
  std::ofstream(config + "/speechd.conf")
      << "AudioOutputMethod \"alsa\"\n"
      << "AddModule \"capture\" \"sd_generic\" \"capture.conf\"\n"
      << "DefaultModule capture\n";
  // Each text as one line: the time it was handed over, a space, the text.
  std::ofstream(config + "/modules/capture.conf")
      << "GenericExecuteSynth \"printf '%s %s\\\\n' \\\"$(date +%s.%N)\\\" \\'$DATA\\' >> "
      << spoken << "\"\n"
      << "AddVoice \"en\" \"MALE1\" \"en\"\n"
      << "GenericLanguage \"en\" \"en\" \"utf-8\"\n";
  // Creates the file empty before ownership changes below, so that it belongs to the user whose
  // module appends to it, and Spoken() has a file to open before the first word.
  std::ofstream(spoken).flush();
  // Orca and speech-dispatcher write their settings, logs and sockets here: the folder is the
  // session's programs' user's.
  const std::string user = session.ProgramsUser();
  if (!user.empty()) {
    // This has to follow the last file written above: the walk reaches only what exists now. After
    // one failure no further owner is changed, and the constructor throws.
    bool given = ChangeOwner(folder_, user);
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      given = given && ChangeOwner(entry.path(), user);
    }
    if (!given) throw std::runtime_error("cannot give " + folder_ + " to " + user);
  }
  std::vector<std::string> environment = {"HOME=" + home,
                                          "XDG_CONFIG_HOME=" + home + "/.config",
                                          "XDG_DATA_HOME=" + home + "/.local/share",
                                          "XDG_CACHE_HOME=" + home + "/.cache",
                                          "XDG_RUNTIME_DIR=" + folder_ + "/runtime",
                                          "GSETTINGS_BACKEND=memory"};
  // On Wayland the display's socket is named relative to the session's runtime folder, which
  // is not theirs: it is named by its whole path instead.
  std::string session_runtime, wayland_display;
  // rfind(..., 0) == 0 tests for a prefix. Both names have 15 characters, so with the "=" the
  // value starts at 16 in either case.
  for (const std::string& variable : session.Environment()) {
    if (variable.rfind("XDG_RUNTIME_DIR=", 0) == 0) session_runtime = variable.substr(16);
    if (variable.rfind("WAYLAND_DISPLAY=", 0) == 0) wayland_display = variable.substr(16);
  }
  // With a runtime folder /run/s and a display wayland-1 this gives /run/s/wayland-1. An absolute
  // name already works from any runtime folder and is left alone, and without a Wayland display
  // nothing is added.
  if (!wayland_display.empty() && wayland_display[0] != '/') {
    environment.push_back("WAYLAND_DISPLAY=" + session_runtime + "/" + wayland_display);
  }
  // In the foreground, its socket where Orca looks for it, for as long as this object lives.
  speech_ = session.Start({"speech-dispatcher", "--run-single", "--timeout", "0"}, environment);
  const std::string socket = folder_ + "/runtime/speech-dispatcher/speechd.sock";
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // Orca needs the socket when it starts to speak. Testing running() ends the wait early if the
  // server dies, rather than after the full 30 seconds.
  while (access(socket.c_str(), F_OK) != 0) {
    if (!speech_.running() || Clock::now() > deadline) {
      throw std::runtime_error("speech-dispatcher did not start");
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  // Orca refuses to start beside another Orca of the same user, on any display.
  if (CommandOutput({"pgrep", "-u", user.empty() ? std::to_string(getuid()) : user, "-x", "orca"},
                    EnvironmentWith({}), std::chrono::seconds(10))) {
    throw std::runtime_error("another Orca of this user runs, and Orca runs once a user");
  }
  std::vector<std::string> orca = {"orca"};
  if (const char* log = getenv("VALVETRAIN_ORCA_DEBUG")) orca = {"orca", "--debug-file", log};
  orca_ = session.Start(orca, environment);
  // Hearing this sentence proves the whole chain, from Orca through speech-dispatcher to the file,
  // and not just that a process exists.
  if (WaitFor("Screen reader on.", 0, std::chrono::seconds(90)) < 0) {
    throw std::runtime_error("Orca did not say it is on");
  }
}

// The programs go before the folder, since they write into it. The error_code overload keeps a
// failed removal from throwing out of the destructor.
ScreenReader::~ScreenReader() {
  orca_.Kill();
  speech_.Kill();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::vector<ScreenReader::Utterance> ScreenReader::Spoken() const {
  std::vector<Utterance> spoken;
  std::ifstream in(folder_ + "/spoken");
  for (std::string line; std::getline(in, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string text = line.substr(space + 1);
    // The line "12.5  World." has two spaces: the first ends the time, the second belongs to the
    // text and marks a continuation. The joined utterance keeps the time of its first piece. With
    // nothing before it, such a piece stands as an utterance of its own.
    if (!text.empty() && text[0] == ' ' && !spoken.empty()) {
      spoken.back().text += text;
      continue;
    }
    const auto since_epoch = std::chrono::duration<double>(std::stod(line.substr(0, space)));
    spoken.push_back(
        {std::chrono::system_clock::time_point(
             std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch)),
         text});
  }
  return spoken;
}

// Compares whole utterances, not parts of them. The clock is checked after the look, so even a
// timeout of zero looks once.
int ScreenReader::WaitFor(const std::string& text, std::size_t from, milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::vector<Utterance> spoken = Spoken();
    for (std::size_t i = from; i < spoken.size(); ++i) {
      if (spoken[i].text == text) return static_cast<int>(i);
    }
    if (Clock::now() > deadline) return -1;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

}  // namespace valvetrain::harness
