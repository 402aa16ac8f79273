#include "app/scene_kinds.h"

#include "app/app_game_host.h"
#include "app/dev_game.h"
#include "app/scenes/practice_setup.h"
#include "app/scenes/replay_theatre.h"
#include "app/scenes/settings_scene.h"
#include "app/scenes/taped_game.h"
#include "app/scenes/title.h"
#include "app/scenes/view_play_informations.h"
#include "game/game.h"
#include "scene/scene_manager.h"

const SceneManager::KindTable& BuiltinSceneKinds() {
  static const SceneManager::KindTable kinds = {
      {"Title", [] { return std::make_unique<Title>(); }},
      {"Game",
       []() -> std::unique_ptr<Scene> {
         // The stage authors' tools wrap the game scene only when asked for; their games, which
         // reload and restart, are not kept as tapes.
         if (dev_tools::Enabled()) return std::make_unique<DevGame>();
         return std::make_unique<TapedGame>(std::make_unique<AppGameHost>());
       }},
      {TapedGame::kTheatreKind, [] { return std::make_unique<ReplayTheatre>(); }},
      {PracticeSetup::kKind, [] { return std::make_unique<PracticeSetup>(); }},
      {"ViewPlayInformations", [] { return std::make_unique<ViewPlayInformations>(); }},
      {"Settings", [] { return std::make_unique<SettingsScene>(); }},
  };
  return kinds;
}
