#include "script_api/script_reference.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/test_paths.h"

namespace {

// The reference is generated, never written: a binding changed without regenerating it (or a
// hand edit) fails here with the command that brings it up to date.
TEST(ScriptReference, ShippedFileIsWhatTheBindingsGenerate) {
  const std::string path = test_paths::SourceDir() + "/docs/script-api.md";
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path << " is missing";
  std::stringstream shipped;
  shipped << file.rdbuf();
  EXPECT_TRUE(shipped.str() == script_api::GenerateScriptReference())
      << path << " is not what the bindings generate; run "
      << "`velmora-script-reference > docs/script-api.md` (or build the script_api_doc target)";
}

// What the reference says of members whose states and signatures differ, read from the
// registrations: the mover's list class and the event's are named differently, Game is split
// between the trigger, event and initializer states, and Lua's own library is there without
// what the sandbox refuses.
TEST(ScriptReference, NamesSignaturesAndStatesFromTheRegistrations) {
  const std::string text = script_api::GenerateScriptReference();
  for (const char* expected : {
           "| `Game:CreateEnemy(string, string, Vector2D) -> integer` | event, initializer |",
           "| `Game:CheckEnemyCountZero() -> boolean` | trigger, event |",
           "| `Game:ResistPlayer(",
           "| `Enemy:FireBullet(string, number, number, number) -> integer` | mover |",
           "| `Object:StartBezierMove(Vector2D, vector, integer)` | mover |",
           "| `Object:StartBezierMove(Vector2D, std_vector, integer)` | event |",
           "| `Enemy.ground`: boolean (read-only property) | mover |",
           "| `Object.t`: number (property) | mover, event, initializer |",
           "| `Character.LEFT` = ",
           "| `Vector2D() or (number, number) -> Vector2D` (constructor) |",
           "| `Manager.GetSoundManager() -> SoundManager` | mover |",
           "| `GameSystem.PrintToConsole(string)` | all |",
           "Class, derived from `Object`. States: mover.",
           "| `string.format(...)` | all |",
           "| `os.clock(...)` | all |",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  for (const char* refused : {"`dofile", "`require", "`io.", "`os.execute", "`debug.getinfo"}) {
    EXPECT_EQ(text.find(refused), std::string::npos) << refused;
  }
}

}  // namespace
