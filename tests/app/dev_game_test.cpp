#include "app/dev_game.h"

#include <gtest/gtest.h>

namespace {

// The error screen reads file, line, message and traceback out of the lines the game logs
// for each kind of fault.
TEST(DevFault, ReadsFileLineMessageAndTracebackFromTheLogText) {
  const struct {
    const char* text;
    const char* file;
    int line;
    const char* message;
    size_t traceback;
    bool logged = true;  // a line of the game's log, not one of the checker's
  } cases[] = {
      // A failed coroutine as the shipped coroutine manager reports it.
      {"coroutine 0 (StartEvent) failed: [string \"event_def.lua\"]:313: attempt to index local "
       "'broken' (a nil value)\nstack traceback:\n\t[string \"event_def.lua\"]:313: in function "
       "<[string \"event_def.lua\"]:311>\n\t(tail call): ?\n",
       "event_def.lua", 313, "attempt to index local 'broken' (a nil value)", 2},
      // A failed call from the game, with its traceback.
      {"Luaの関数\"ExcuteMover\"の実行中にエラーが発生しました。\nEnemyMover.lua:40: boom\nstack "
       "traceback:\n\t[C]: in function 'error'\n",
       "EnemyMover.lua", 40, "boom", 1},
      // A checker problem of a data file.
      {"EnemyData.csv:7: 2 fields, the list needs 7 (the game skips this row)", "EnemyData.csv", 7,
       "2 fields, the list needs 7 (the game skips this row)", 0, false},
      // No stage file named: the text itself is the message; a time of day is no line number.
      {"EventManager::Update Lua関数\"Process\"の呼び出しでエラーが発生しました。(lua runtime "
       "error) at 12:30:01\n",
       "", 0,
       "EventManager::Update Lua関数\"Process\"の呼び出しでエラーが発生しました。(lua runtime "
       "error) at 12:30:01",
       0},
  };
  for (const auto& c : cases) {
    const dev_tools::Fault fault = dev_tools::ParseFault(c.text);
    EXPECT_EQ(fault.file, c.file) << c.text;
    EXPECT_EQ(fault.line, c.line) << c.text;
    EXPECT_EQ(fault.message, c.message) << c.text;
    EXPECT_EQ(fault.traceback.size(), c.traceback) << c.text;
    if (c.logged) {
      EXPECT_TRUE(dev_tools::IsFault(c.text)) << c.text;
    }
  }
  for (const char* ordinary : {"シーンを切り替えました:Game\n",
                               "pack: EnemyData.csv shadows the game's file of that name\n"}) {
    EXPECT_FALSE(dev_tools::IsFault(ordinary)) << ordinary;
  }
}

}  // namespace
