// Placeholder bodies until the initializer state is built.
#include "script/game_initializer.h"

GameInitializer& GameInitializer::GetInstance() {
  static GameInitializer instance;
  return instance;
}

GameInitializer::GameInitializer() : holder_(std::make_unique<LuaStateHolder>()) {}
GameInitializer::~GameInitializer() = default;

int GameInitializer::Init() { return 0; }
int GameInitializer::InitializeGame(Game*, const std::string&, const std::string&, int) {
  return 0;
}
