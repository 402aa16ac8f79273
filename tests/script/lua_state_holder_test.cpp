/*
 * Checks how a holder runs a list of Lua files in one state: their order, the stop at the first
 * failure and the text that is logged. The fixture writes the scripts to a scratch folder and
 * loads them through the file manager before a holder exists. Make then attaches a state and adds
 * the names, and a test calls Init and reads globals back to see which files ran.
 */
#include "script/lua_state_holder.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lualib.h>

#include <memory>
#include <string>

#include "base/log.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"

namespace {

class Holder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("resources/data/first.lua", "First = 1\n");
    dir_.Write("resources/data/broken.lua", "Second = 2\nfunction Oops(\n");
    dir_.Write("resources/data/throws.lua", "Third = 3\nerror('no luck here')\n");
    // Without first.lua before it in the same state, First is nil and the addition raises an
    // error.
    dir_.Write("resources/data/uses_first.lua", "Sum = First + 10\n");
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
  }
  // The manager is a singleton, so its loaders would otherwise outlive the fixture.
  void TearDown() override { FileLoadManager::GetInstance().RemoveAllLoaders(); }

  // A holder with a fresh state and these files.
  std::unique_ptr<LuaStateHolder> Make(std::initializer_list<const char*> names) {
    auto holder = std::make_unique<LuaStateHolder>();
    lua_State* state = luaL_newstate();
    // throws.lua needs error from the base library.
    luaL_openlibs(state);
    holder->SetState(state);
    for (const char* name : names) holder->AddFile(name);
    return holder;
  }
  double Global(LuaStateHolder& holder, const char* name) {
    lua_getglobal(holder.state(), name);
    // A missing global reads as -1, because lua_tonumber alone would turn nil into 0.
    const double value = lua_isnil(holder.state(), -1) ? -1 : lua_tonumber(holder.state(), -1);
    lua_pop(holder.state(), 1);
    return value;
  }

  ScratchDir dir_;
};

TEST_F(Holder, FilesRunInOrderIntoOneState) {
  logging::Capture log;
  auto holder = Make({"first.lua", "uses_first.lua"});
  EXPECT_EQ(holder->Init(), 0);
  EXPECT_TRUE(holder->initialized());
  EXPECT_EQ(Global(*holder, "Sum"), 11);
  EXPECT_TRUE(log.Contains("LuaStateHolderが初期化されました。:uses_first.lua\n"));
  EXPECT_EQ(lua_gettop(holder->state()), 0);
}

TEST_F(Holder, WithoutAStateNothingRuns) {
  logging::Capture log;
  LuaStateHolder holder;
  holder.AddFile("first.lua");
  EXPECT_EQ(holder.Init(), -1);
  EXPECT_TRUE(
      log.Contains("LuaStateHolderの初期化に失敗しました。:LuaStateがセットされていません。\n"));
}

TEST_F(Holder, TheFirstFailingFileStopsTheRestAndIsNamedWithItsLine) {
  struct Case {
    const char* failing;
    const char* lua_text;  // the last line of the message
  };
  const Case cases[] = {
      {"broken.lua", "\n[string \"broken.lua\"]:3: <name> or '...' expected near '<eof>'\n"},
      {"throws.lua", "\n[string \"throws.lua\"]:2: no luck here\n"},
      // A file the loaders do not have: Lua never saw it, so there is no Lua text.
      {"absent.lua", "\n\n"},
  };
  for (const Case& c : cases) {
    logging::Capture log;
    auto holder = Make({"first.lua", c.failing, "uses_first.lua"});
    EXPECT_EQ(holder->Init(), -1) << c.failing;
    EXPECT_FALSE(holder->initialized());
    // final_file is the last name added, not the one that failed.
    const std::string head = std::string("LuaStateHolderの初期化に失敗しました。:Luaファイル\"") +
                             c.failing + "\"の読み込みに失敗しました。(final_file:uses_first.lua)";
    EXPECT_TRUE(log.Contains(head + c.lua_text)) << log.Text();
    EXPECT_EQ(Global(*holder, "First"), 1) << "what earlier files defined stays";
    EXPECT_EQ(Global(*holder, "Sum"), -1) << "later files are not run";
    EXPECT_EQ(lua_gettop(holder->state()), 0);
  }
}

}  // namespace
