/*
 * Builds a stage by calling the Lua function whose name is the initializer id, then starts the
 * opening event through EventManager. Init must have loaded the script first, and EventManager
 * needs its own scripts for the event to start.
 */
#include "script/game_initializer.h"

#include "base/log.h"
#include "script/event_manager.h"
#include "script/script_call.h"
#include "script/script_states.h"

namespace {

// The start event that starts nothing.
constexpr const char* kNoEvent = "NULL";

}  // namespace

GameInitializer& GameInitializer::GetInstance() {
  static GameInitializer instance;
  return instance;
}

GameInitializer::GameInitializer() : holder_(std::make_unique<LuaStateHolder>()) {
  Log("GameInitializerのインスタンスが作成されました。\n");
}

GameInitializer::~GameInitializer() { Log("GameInitializerのインスタンスが破棄されました。\n"); }

int GameInitializer::Init() {
  // A fresh holder, so that a second Init runs the file once.
  holder_ = std::make_unique<LuaStateHolder>();
  holder_->SetState(script_states::CreateInitializerState());
  holder_->AddFile(kInitializerFile);
  if (holder_->Init() < 0) {
    Log("GameInitializerの初期化に失敗しました。(-1)\n");
    return -1;
  }
  Log("GameInitializerが初期化されました。\n");
  return 0;
}

int GameInitializer::InitializeGame(Game* game, const std::string& id, const std::string& event,
                                    int event_param) {
  const char* id_text = id.c_str();
  const char* event_text = event.c_str();
  // Without its script (before Init) no initializer exists.
  if (state() == nullptr ||
      !script_call::CallGlobal<bool>(state(), "CheckInitializerExistence", id)) {
    Log("GameInitializer ゲームシーンの初期化に失敗しました。"
        "指定された初期化IDが存在しません。(ID:%s,eve:%s,eve_param:%d)\n",
        id_text, event_text, event_param);
    return -1;
  }
  const std::shared_ptr<Game> view = ScriptView(game);
  if (script_call::CallGlobal<int>(state(), id.c_str(), view) < 0) {
    Log("GameInitializer ゲームシーンの初期化に失敗しました。初期化の実行に失敗しました。(ID:%s,"
        "eve:%s,eve_param:%d)\n",
        id_text, event_text, event_param);
    return -2;
  }
  // Comes after the initializer, so the event finds the stage built. A failure here is only logged
  // and the result stays 0.
  if (event != kNoEvent && EventManager::GetInstance().CreateEvent(event, event_param) < 0) {
    Log("GameInitializer ゲーム開始イベントの実行に失敗しました。(ID:%s,eve:%s,eve_param:%d)\n",
        id_text, event_text, event_param);
  }
  Log("GameInitializer ゲームシーンを初期化しました。(ID:%s,eve:%s,eve_param:%d)\n", id_text,
      event_text, event_param);
  return 0;
}

std::shared_ptr<Game> GameInitializer::ScriptView(Game* game) {
  // The bound game keeps the event manager's binding; any other is lent for this call only.
  EventManager& events = EventManager::GetInstance();
  // Sharing the binding lets a script keep the game beyond this call, until the next SetGame.
  if (game != nullptr && game == events.game()) return events.GameForScripts();
  if (game == nullptr) return nullptr;
  // The returned pointer is the token's only owner, so the script's view expires when
  // InitializeGame lets go of it; the game itself is not deleted.
  return std::shared_ptr<Game>(std::make_shared<int>(0), game);
}
