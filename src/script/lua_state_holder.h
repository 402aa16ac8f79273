// One Lua state with the script files that are run into it, in order. The owning manager
// builds the state (with its own registration of the script API), hands it over and lists the
// files; Init runs them. The holder closes the state when it is replaced or destroyed.
#pragma once

#include <lua.h>

#include <memory>
#include <string>
#include <vector>

class LuaStateHolder {
 public:
  LuaStateHolder() = default;
  ~LuaStateHolder() = default;
  LuaStateHolder(const LuaStateHolder&) = delete;
  LuaStateHolder& operator=(const LuaStateHolder&) = delete;

  // Takes the state over, closing the one held before.
  void SetState(lua_State* state) { state_.reset(state); }
  void AddFile(const std::string& name) { files_.push_back(name); }
  // Runs every file in order; 0, or -1 (logged) at the first that is missing, does not
  // compile or fails while it runs. A failed Init leaves the state open with whatever the
  // earlier files defined.
  int Init();

  lua_State* state() const { return state_.get(); }
  bool initialized() const { return initialized_; }
  const std::vector<std::string>& files() const { return files_; }

 private:
  struct Closer {
    void operator()(lua_State* state) const { lua_close(state); }
  };

  // 0, or the loader's code; a Lua message is left on the stack when Lua gave one.
  int RunFile(const std::string& name);

  bool initialized_ = false;
  std::vector<std::string> files_;
  std::unique_ptr<lua_State, Closer> state_;
};
