#include "script/lua_state_holder.h"

#include "base/log.h"
#include "script/lua_file_load.h"
#include "script/script_sandbox.h"

int LuaStateHolder::RunFile(const std::string& name) {
  lua_State* state = state_.get();
  // A file's top-level code is a call into the state like any other: watched and capped.
  script_sandbox::Entry entry(state, name.c_str());
  const int loaded = FileLoadFuncs::LoadLuaBuffer(state, name);
  if (loaded != FileLoadFuncs::kOk) return loaded;
  // What the chunk answers is of no use; only its globals are.
  const int top = lua_gettop(state) - 1;
  if (lua_pcall(state, 0, LUA_MULTRET, 0) != 0) return -1;
  lua_settop(state, top);
  return 0;
}

int LuaStateHolder::Init() {
  lua_State* state = state_.get();
  if (state == nullptr) {
    Log("LuaStateHolderの初期化に失敗しました。:LuaStateがセットされていません。\n");
    return -1;
  }
  const std::string final_file = files_.empty() ? "" : files_.back();
  for (const std::string& name : files_) {
    const int top = lua_gettop(state);
    if (RunFile(name) == 0) continue;
    // A file the loaders did not have leaves no Lua message behind.
    const std::string message =
        lua_gettop(state) > top ? script_sandbox::DescribeError(state, -1) : "";
    Log("LuaStateHolderの初期化に失敗しました。:Luaファイル\"%s\"の読み込みに失敗しました。(final_"
        "file:%s)\n%s\n",
        name.c_str(), final_file.c_str(), message.c_str());
    lua_settop(state, top);
    return -1;
  }
  initialized_ = true;
  Log("LuaStateHolderが初期化されました。:%s\n", final_file.c_str());
  return 0;
}
