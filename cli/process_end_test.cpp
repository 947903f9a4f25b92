#include "cli/process_end.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace valvetrain {
namespace {

// Exit handlers and destructors of static objects do not run: a handler that would change the
// status shows it.
void ExitWithFortyTwo() { std::_Exit(42); }

TEST(EndProcessDeathTest, EndsWithTheStatusAfterFlushingOutputAndRunsNoExitHandler) {
  for (const int status : {0, 1, 3}) {
    EXPECT_EXIT(
        {
          std::atexit(ExitWithFortyTwo);
          // Fully buffered: only a flush writes it.
          static char buffer[256];
          std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
          std::fputs("still in the buffer", stderr);
          EndProcess(status);
        },
        testing::ExitedWithCode(status), "still in the buffer")
        << "status " << status;
  }
}

#if defined(__SANITIZE_ADDRESS__)
// Memory no pointer reaches any more, as a leak leaves it.
char* volatile leaked = nullptr;
[[gnu::noinline]] void Leak() {
  leaked = new char[4096];
  leaked = nullptr;
}

TEST(EndProcessDeathTest, AFoundLeakStillFailsTheProcess) {
  EXPECT_EXIT(
      {
        Leak();
        EndProcess(0);
      },
      [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); },
      "detected memory leaks");
}
#endif

}  // namespace
}  // namespace valvetrain
