// The event, trigger and initializer scripts of tests/data/script (the stage folder and the
// coroutine manager) in a scratch resource folder, with helpers to run Lua in a state and read
// its globals. A test may replace a file before it initialises a manager.
#pragma once

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "resources/file_load_manager.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace stage_test {

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(test_paths::TestDataDir() + "/script/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `code` in `state` as the chunk "case.lua"; the error message, or "".
inline std::string RunLua(lua_State* state, const std::string& code) {
  const int top = lua_gettop(state);
  std::string error;
  if (luaL_loadbuffer(state, code.data(), code.size(), "case.lua") != 0 ||
      lua_pcall(state, 0, 0, 0) != 0) {
    error = lua_tostring(state, -1);
  }
  lua_settop(state, top);
  return error;
}

// The value of a Lua expression as text (tostring), or the error.
inline std::string Eval(lua_State* state, const std::string& expression) {
  const int top = lua_gettop(state);
  const std::string code = "return tostring(" + expression + ")";
  std::string text;
  if (luaL_loadbuffer(state, code.data(), code.size(), "case.lua") != 0 ||
      lua_pcall(state, 0, 1, 0) != 0) {
    text = std::string("error: ") + lua_tostring(state, -1);
  } else {
    text = lua_tostring(state, -1);
  }
  lua_settop(state, top);
  return text;
}

class StageScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game scene reads the drawing size.
    dir_.Write("velmora.ini",
               "[Init]\nDrawWidth = 320\nDrawHeight = 240\n[System]\nFileMode = 0\n");
    INILoader::Store().clear();
    InitDatas::LoadInitData();
    Write("coroutine_manager.lua", ReadFixture("coroutine_manager.lua"));
    for (const char* name : {"trigger_def.lua", "event_def.lua", "game_init_def.lua"}) {
      Write(name, ReadFixture(std::string("stage/") + name));
    }
  }
  void TearDown() override { FileLoadManager::GetInstance().RemoveAllLoaders(); }

  void Write(const std::string& name, const std::string& text) {
    dir_.Write("resources/data/" + name, text);
  }
  // Opens the folder as it is now; call after the last Write.
  void LoadFiles() {
    auto& files = FileLoadManager::GetInstance();
    files.RemoveAllLoaders();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
  }

  ScratchDir dir_;
};

}  // namespace stage_test
