/*
 * Parses the command line and acts on it: help and version print to stdout and return 0, a bad
 * command line goes to stderr and returns 2, and a stage check or the game itself supplies its own
 * exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/tools/stage_checker.h"
#include "app/user_paths.h"
#include "app/win_main.h"
#include "kit/kit.h"

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "velmora";
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fputs(UsageText(program).c_str(), stdout);
      return 0;
    case CommandLine::Action::kVersion:
      std::printf("Velmora %s\n", VELMORA_VERSION);
      return 0;
    case CommandLine::Action::kError:
      std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), line.error.c_str(),
                   UsageText(program).c_str());
      return 2;
    case CommandLine::Action::kCheckStage:
      // Set before the check starts, whatever line.headless says.
      kit::SetHeadless(true);
      return RunStageCheck(line.run.log_path, line.run.start.pack);
    // Leaves the switch for the only path that applies the user paths.
    case CommandLine::Action::kRun:
      break;
  }
  kit::SetHeadless(line.headless);
  return WinMain(WithUserPaths(line.run));
}
