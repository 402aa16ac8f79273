// velmora-script-reference: prints the script reference (docs/script-api.md) the game's
// bindings generate.
#include "script_api/script_reference.h"

#include <cstdio>

int main() {
  const std::string text = script_api::GenerateScriptReference();
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
