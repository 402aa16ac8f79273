// Raised when a guarded value in memory no longer matches its check: someone changed it from
// outside the game. It ends the program with its own exit code.
#pragma once

#include <stdexcept>
#include <string>

class cheat_detected : public std::runtime_error {
 public:
  explicit cheat_detected(const std::string& what) : std::runtime_error(what) {}
};
