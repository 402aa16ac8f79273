// Runs the stage initializer a game scene asks for: the Lua function named by the initializer
// id builds the stage, then the start event begins the story.
#pragma once

#include <memory>
#include <string>

#include "script/lua_state_holder.h"

class Game;

class GameInitializer {
 public:
  static constexpr const char* kInitializerFile = "game_init_def.lua";

  static GameInitializer& GetInstance();
  GameInitializer();
  ~GameInitializer();
  GameInitializer(const GameInitializer&) = delete;
  GameInitializer& operator=(const GameInitializer&) = delete;

  // 0, or -1 (logged) when the script could not be run.
  int Init();
  // 0, -1 (no such initializer) or -2 (the initializer failed). A start event of "NULL"
  // starts nothing; one that fails to start is logged and the game starts anyway.
  int InitializeGame(Game* game, const std::string& id, const std::string& event, int event_param);

  lua_State* state() const { return holder_->state(); }

 private:
  // The game as the initializer script gets it (see EventManager::SetGame).
  static std::shared_ptr<Game> ScriptView(Game* game);

  std::unique_ptr<LuaStateHolder> holder_;
};
