// valvetrain: an animated, interactive drawing of an engine valve train.

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>

#include "cli/command_line.h"
#include "cli/language.h"
#include "cli/process_end.h"
#include "cli/version.h"
#include "controller/step_clock.h"
#include "view/display_connection.h"
#include "view/form1.h"
#include "view/scale_factor.h"
#include "view/toolkit_timer.h"
#include "words/message_format.h"

namespace {

bool DisplayAvailable() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// While the toolkit connects to the display it may fail; say why in one line and exit instead
// of aborting with a core dump.
QByteArray last_toolkit_warning;

void ReportToolkitFailure(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    if (type != QtDebugMsg && type != QtInfoMsg) last_toolkit_warning = message.toLocal8Bit();
    return;
  }
  const QByteArray reason =
      last_toolkit_warning.isEmpty() ? message.toLocal8Bit() : last_toolkit_warning;
  // TRANSLATORS: an error after "valvetrain: "; %s is the toolkit's reason, in English.
  const std::string pattern = valvetrain::ProgramWords().Translate("cannot open a window: %s");
  const std::string said = valvetrain::FormatMessage(pattern, {reason.constData()});
  std::fprintf(stderr, "valvetrain: %s\n", said.c_str());
  std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
  valvetrain::UseTheEnvironmentsLanguage();
  if (const auto status = valvetrain::AnswerCommandLine(argc, argv)) return *status;
  if (!DisplayAvailable()) {
    const valvetrain::Words& words = valvetrain::ProgramWords();
    // TRANSLATORS: an error after "valvetrain: ". DISPLAY is the name of a variable of the
    // environment, which stays as it is.
    const std::string said = words.Translate("no display to open a window on (DISPLAY is not set)");
    std::fprintf(stderr, "valvetrain: %s\n", said.c_str());
    return 1;
  }
  // The program takes no command line, not even the toolkit's own options.
  int toolkit_argc = argc > 0 ? 1 : 0;
  char* toolkit_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};

  // One-bit pictures stay crisp only at whole scale factors: 1.5 becomes 2, 1.25 becomes 1,
  // whether the screen or the environment asks for them.
  valvetrain::UseWholeScaleFactors();
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  const QtMessageHandler previous = qInstallMessageHandler(ReportToolkitFailure);
  QApplication app(toolkit_argc, toolkit_argv);
  qInstallMessageHandler(previous);
  // Docks and task switchers find the desktop entry, its name and its icon, by this id.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(valvetrain::kApplicationId));

  // The pauses sleep in the toolkit's event wait: the window system and assistive technology
  // are answered meanwhile, while the surface's input waits for the pass's event processing.
  valvetrain::ToolkitTimer timer;
  valvetrain::MicrosecondClock clock(timer);
  int status = 0;
  {
    valvetrain::Form1 form1(clock);
    if (valvetrain::OpensLiftDiagram(argc, argv)) form1.OpenLiftDiagramAtStart();
    form1.show();
    status = form1.Exec();
  }
  // The window is gone; what its going asked of the display server is sent before the process
  // ends, and the toolkit is not torn down (see EndProcess).
  valvetrain::DisplayConnection().Flush();
  valvetrain::EndProcess(status);
}
