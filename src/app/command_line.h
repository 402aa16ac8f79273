// The program's command-line options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/win_main.h"

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kError, kCheckStage };
  Action action = Action::kRun;
  bool headless = false;
  RunOptions run;     // run.replay.seed fixes the random numbers, for repeatable runs
  std::string error;  // what was wrong, for kError
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText(const std::string& program);
