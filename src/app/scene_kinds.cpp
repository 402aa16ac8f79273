#include "app/scene_kinds.h"

#include "app/app_game_host.h"
#include "app/scenes/settings_scene.h"
#include "app/scenes/title.h"
#include "app/scenes/view_play_informations.h"
#include "game/game.h"
#include "scene/scene_manager.h"

const SceneManager::KindTable& BuiltinSceneKinds() {
  static const SceneManager::KindTable kinds = {
      {"Title", [] { return std::make_unique<Title>(); }},
      {"Game", [] { return std::make_unique<Game>(std::make_unique<AppGameHost>()); }},
      {"ViewPlayInformations", [] { return std::make_unique<ViewPlayInformations>(); }},
      {"Settings", [] { return std::make_unique<SettingsScene>(); }},
  };
  return kinds;
}
