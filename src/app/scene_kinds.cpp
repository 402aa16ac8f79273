#include "app/app_game_host.h"
#include "app/scene_manager.h"
#include "app/title.h"
#include "app/view_play_informations.h"
#include "game/game.h"

// The scenes the game can switch to, by the kind names that scenes and scripts ask for.
const SceneManager::KindTable& SceneManager::BuiltinKinds() {
  static const KindTable kinds = {
      {"Title", [] { return std::make_unique<Title>(); }},
      {"Game", [] { return std::make_unique<Game>(std::make_unique<AppGameHost>()); }},
      {"ViewPlayInformations", [] { return std::make_unique<ViewPlayInformations>(); }},
  };
  return kinds;
}
