// The game's methods for the stage scripts: windows, waves, triggers, the named characters and
// objects, the camera and the parts of the screen. Failures are answered by the result only.
#include <exception>

#include "effects/effect_manager.h"
#include "game/back_ground.h"
#include "game/camera_controller.h"
#include "game/game.h"
#include "game/game_screen_effect.h"
#include "game/information_area.h"
#include "game/key_prompt.h"
#include "game/level_change_effect.h"
#include "message/message_window_manager.h"
#include "message/single_line_window.h"
#include "script/enemy_generator.h"
#include "script/event_manager.h"
#include "world/character.h"
#include "world/character_controller.h"
#include "world/character_manager.h"
#include "world/graphic_object.h"
#include "world/planet.h"

namespace {

// Must match the name GameScreenEffect::Init puts in its table; the check for a running picture
// compares with it too.
constexpr const char* kFullScreenGraph = "FullScreenGraph";
constexpr const char* kNoGraphic = "NULL";

// Lowest rim radii at which the planet is in danger and destroyed.
constexpr double kPlanetDangerRadius = 100.0;
constexpr double kPlanetDestroyRadius = 50.0;

// A word other than "Top" and "Center", an empty or misspelt one included, gives the bottom.
int PlaceOf(const std::string& place) {
  if (place == "Top") return MessageWindowManager::kTop;
  if (place == "Center") return MessageWindowManager::kCenter;
  return MessageWindowManager::kBottom;
}

}  // namespace

int Game::SetPauseKind(int kind) {
  pause_kind_ = kind;
  return 0;
}

// --- Message windows ------------------------------------------------------------------------

// A talk the message text lacks opens no window: the log names the number (the manager's own
// lookup says it), or a stage whose message text is missing would play every talk silently.
int Game::CreateTextWindow(int message) {
  windows_->GetMessageByID(message);
  return windows_->CreateTextWindow(message, MessageWindowManager::kBottom);
}

int Game::CreateTextWindowInTop(int message) {
  windows_->GetMessageByID(message);
  return windows_->CreateTextWindow(message, MessageWindowManager::kTop);
}

// The caption table of a translation is written with the key markers the scripts pass, so it
// is looked up before they become the player's keys.
int Game::CreateSingleLine(const std::string& text, int frames, const std::string& place,
                           int look) {
  return windows_->CreateSingleLineWindow(
      key_prompt::ExpandKeyNames(windows_->TranslateCaption(text)), frames, PlaceOf(place), look);
}

int Game::CreateSingleLineWindow(const std::string& text, int frames, const std::string& place) {
  return CreateSingleLine(text, frames, place, SingleLineWindow::kFramed);
}

int Game::CreateSingleLineWindowBS(const std::string& text, int frames, const std::string& place) {
  return CreateSingleLine(text, frames, place, SingleLineWindow::kShadowBand);
}

int Game::CreateSingleLineWindowWS(const std::string& text, int frames, const std::string& place) {
  return CreateSingleLine(text, frames, place, SingleLineWindow::kWhiteBand);
}

// Reads the variable in the global scope only.
std::string Game::GetMWGlobalVariable(const std::string& name) const {
  return windows_->GetVariable(name, MessageWindowManager::kGlobalScope);
}

int Game::GetLastSelectedIndexMW() const { return windows_->GetLastSelectedIndex(); }

// --- Waves and the banner -------------------------------------------------------------------

void Game::StartLevelChangeEffect(int level) {
  if (level_change_effect_ == nullptr) return;
  level_change_effect_->level = level;
  level_change_effect_->Prepare();
  level_change_effect_->Start();
}

int Game::SetEnemyGeneration(int wave) { return generator_->SetEnemyGeneration(wave); }

int Game::StartEnemyGeneration() { return generator_->StartEnemyGeneration(); }

int Game::GetGenerateEnemyCount(int wave) const { return generator_->GetGenerateEnemyCount(wave); }

// --- Triggers -------------------------------------------------------------------------------

int Game::CreateSingleEventTrigger(const std::string& trigger, const std::string& event) {
  return CreateSingleEventTriggerWithParam(trigger, event, 0);
}

int Game::CreateSingleEventTriggerWithParam(const std::string& trigger, const std::string& event,
                                            int param) {
  auto made = events_->CreateTrigger(trigger);
  // No trigger could be made under that name, so there is nothing to hang the event on.
  if (made == nullptr) return -1;
  made->AddEvent(event, param);
  return 0;
}

// --- Background and screen effects ----------------------------------------------------------

void Game::ChangeBackGround(int kind) {
  if (background_ != nullptr) background_->ChangePattern(kind);
}

// The effect gets the placeholder picture name, which the alert does not use. Pictures are started
// through StartFullScreenGraphDrawing, which passes the real one.
int Game::StartGameScreenEffect(const std::string& name) {
  if (screen_effect_ == nullptr) return -1;
  return screen_effect_->Start(name, kNoGraphic);
}

// Ends whichever effect is running, a full-screen picture as well as the alert.
void Game::StopGameScreenEffect() {
  if (screen_effect_ != nullptr) screen_effect_->Stop();
}

int Game::StartFullScreenGraphDrawing(const std::string& graphic) {
  if (screen_effect_ == nullptr) return -1;
  return screen_effect_->Start(kFullScreenGraph, graphic);
}

void Game::StopFullScreenGraphDrawing() {
  // The check keeps this call from ending an alert that has taken the picture's place; it also
  // covers a missing screen_effect_.
  if (CheckFullScreenGraphDrawing()) screen_effect_->Stop();
}

bool Game::CheckFullScreenGraphDrawing() const {
  // The name is set by Start and reset by Stop. A picture that does not exist therefore counts as
  // drawn until the effect's first Update stops it.
  return screen_effect_ != nullptr && screen_effect_->name() == kFullScreenGraph;
}

void Game::SetPlayerOperableFlag(int operable) { player_operable_ = operable != 0; }

// --- Event characters -----------------------------------------------------------------------

std::shared_ptr<Character> Game::GetEventCharacter(const std::string& name) {
  // The scene's own player is answered from player_ and not from the table, so this name stays
  // valid without an entry there.
  if (name == kPlayerName) return player_;
  auto found = event_characters_.find(name);
  if (found == event_characters_.end()) return nullptr;
  auto character = found->second.lock();
  // The table holds weak pointers and does not keep characters alive. An entry whose character is
  // gone is dropped when it is next asked for.
  if (character == nullptr) event_characters_.erase(found);
  return character;
}

// A name whose character is gone may be taken again; one still held by a living character gives -1
// and keeps its owner.
int Game::RegisterEventCharacter(const std::string& name,
                                 const std::shared_ptr<Character>& character) {
  auto found = event_characters_.find(name);
  if (found != event_characters_.end() && !found->second.expired()) return -1;
  event_characters_[name] = character;
  return 0;
}

// Only the name is forgotten. The character lives on with its other owners, and the name is free
// for a new one at once.
int Game::DetachEventCharacter(const std::string& name) {
  return event_characters_.erase(name) == 0 ? -1 : 0;
}

int Game::CreateControlledCharacter(int kind, const std::string& init_id, const std::string& name,
                                    std::shared_ptr<Character>* made) {
  // A name held by a living character is refused before anything is made, so a refused call
  // leaves no stray character in the world.
  auto found = event_characters_.find(name);
  if (found != event_characters_.end() && !found->second.expired()) return -1;
  auto character =
      std::dynamic_pointer_cast<Character>(controller_->CreateCharacter(kind, init_id));
  // The cast fails both when the controller made nothing and when it made something that is no
  // Character.
  if (character == nullptr) return -1;
  RegisterEventCharacter(name, character);
  // Event characters start in control mode, the mode StartResultCounting also puts the player in.
  character->ChangeMode(Character::kControl);
  *made = character;
  return 0;
}

// The new character is known by its name only: player_ is not touched, and ResistPlayer has to be
// called to make it the generator's target.
int Game::CreatePlayer(const std::string& init_id, const std::string& name) {
  std::shared_ptr<Character> player;
  return CreateControlledCharacter(CharacterBase::kPlayer, init_id, name, &player);
}

// Here tr is no screen position: x is the t and y the r of the planet's coordinates.
// CreateGraphicObject, by contrast, takes a plain x and y.
int Game::CreateEnemy(const std::string& init_id, const std::string& name,
                      const Vector2D<double>& tr) {
  std::shared_ptr<Character> enemy;
  if (CreateControlledCharacter(CharacterBase::kEnemy, init_id, name, &enemy) != 0) return -1;
  enemy->t = tr.x;
  enemy->r = tr.y;
  // Must follow both assignments, since it places the character from t and r.
  enemy->PlaceFromPlanetCoordinates();
  return 0;
}

// The table is searched directly, so kPlayerName does not lead to player_ here as it does in
// GetEventCharacter. The entry stays after End, and the name becomes free when the character's
// last owner lets go.
int Game::EndEventCharacter(const std::string& name) {
  auto found = event_characters_.find(name);
  if (found == event_characters_.end()) return -1;
  auto character = found->second.lock();
  if (character == nullptr) {
    event_characters_.erase(found);
    return -1;
  }
  character->End();
  return 0;
}

// Goes through GetEventCharacter, so the scene's player can be named too. The name stays in the
// table beside the manager's registration.
int Game::ResistEventCharacterToManager(const std::string& name) {
  auto character = GetEventCharacter(name);
  if (character == nullptr) return -1;
  characters_->Register(character);
  return 0;
}

int Game::UnresistEventCharacterFromManager(const std::string& name) {
  auto character = GetEventCharacter(name);
  if (character == nullptr) return -1;
  // With an inactive manager no removal is requested, and the call still answers 0. The name in
  // the table is kept in either case.
  if (characters_->IsActive()) characters_->RequestRemove(character->id());
  return 0;
}

// Makes a named character a player for the controller, the generator and, if it has been set up,
// the HUD. Returns -1 for an unknown name and -2 for a character of another kind; both are checked
// before any of the three is told, so a refused call changes nothing there. An information area
// set up later does not learn of this player from here.
int Game::ResistPlayer(const std::string& name, const std::string& info) {
  auto character = GetEventCharacter(name);
  if (character == nullptr) return -1;
  if (character->kind() != CharacterBase::kPlayer) return -2;
  controller_->AddPlayer(name, character);
  generator_->SetTarget(character);
  if (information_area_ != nullptr) information_area_->AddPlayer(name, info, character);
  return 0;
}

int Game::ChangePlayer(const std::string& /*name*/) { return 0; }

// --- Event objects --------------------------------------------------------------------------

int Game::CreateGraphicObject(const std::string& name, const std::string& graphic,
                              const Vector2D<double>& pos) {
  if (event_objects_.IsActive(name)) return -1;
  auto object = std::make_shared<GraphicObject>();
  // The graphic is set before the object enters the table, so a failure leaves the name free.
  if (object->SetGraphic(graphic) != 0) return -1;
  object->x = pos.x;
  object->y = pos.y;
  // Brings the planet coordinates in line with the x and y just given; CreateEnemy goes the other
  // way.
  object->UpdatePlanetCoordinates();
  event_objects_.Add(name, object);
  // The addition is applied within this call and not left for a later one, and DeleteEventObject
  // does the same with its removal.
  event_objects_.ApplyAdds();
  return 0;
}

std::shared_ptr<Object> Game::GetEventObject(const std::string& name) {
  return event_objects_.Get(name);
}

int Game::DeleteEventObject(const std::string& name) {
  if (event_objects_.Remove(name) != 0) return -1;
  event_objects_.ApplyRemoves();
  return 0;
}

void Game::ClearEventObject() { event_objects_.Clear(); }

// --- Camera ---------------------------------------------------------------------------------

int Game::ChangeCameraMode(const std::string& mode, bool smooth) {
  return camera_->ChangeMode(mode, smooth);
}

// The name goes through GetEventCharacter, so kPlayerName turns the camera back to the scene's
// player. An unknown name gives -1 and leaves the target as it was.
int Game::ChangeCameraTargetFromEveChr(const std::string& name, bool smooth) {
  auto character = GetEventCharacter(name);
  if (character == nullptr) return -1;
  camera_->SetTarget(character, smooth);
  return 0;
}

// Looks among the event objects only; the same name may belong to an event character, which the
// method above finds.
int Game::ChangeCameraTargetFromEveObj(const std::string& name, bool smooth) {
  auto object = GetEventObject(name);
  if (object == nullptr) return -1;
  camera_->SetTarget(object, smooth);
  return 0;
}

int Game::SetCameraVibration(double amplitude) {
  camera_->SetVibration(amplitude);
  return 0;
}

int Game::SetCameraViewArea(int x, int y, int width, int height) {
  camera_->SetViewArea(x, y, width, height);
  return 0;
}

// --- Components -----------------------------------------------------------------------------

int Game::ActivateGameComponent(const std::string& part, bool active) {
  if (part == "InformationArea") {
    information_area_active_ = active;
  } else if (part == "BackGround") {
    background_active_ = active;
  } else if (part == "Planet") {
    planet_active_ = active;
  } else if (part == "All") {
    information_area_active_ = background_active_ = planet_active_ = active;
  } else {
    return -1;
  }
  return 0;
}

// Returns -1 if there already is a background and -2 if its constructor throws. The exception is
// caught here because scripts learn of failures by the result. After -2 background_ is still null,
// so the call may be repeated.
int Game::SetupBackGround() {
  if (background_ != nullptr) return -1;
  try {
    background_ = std::make_shared<BackGround>(draw_width_, draw_height_);
  } catch (const std::exception&) {
    return -2;
  }
  return 0;
}

// Returns -1 if the area exists, -2 if its constructor throws and -3 if its Init fails. The area
// is stored before Init, so after -3 it is in place and another call gives -1.
int Game::SetupInformationArea() {
  if (information_area_ != nullptr) return -1;
  std::shared_ptr<InformationArea> area;
  try {
    area = std::make_shared<InformationArea>(draw_width_, draw_height_);
  } catch (const std::exception&) {
    return -2;
  }
  information_area_ = area;
  // The HUD receives the record as it stands at this moment.
  if (area->Init(static_cast<uint32_t>(host_->GetHighScore())) != 0) return -3;
  return 0;
}

// --- Questions ------------------------------------------------------------------------------

bool Game::CheckLevelChangeEffectPlaying() const {
  return level_change_effect_ != nullptr && level_change_effect_->showing;
}

bool Game::CheckEnemyGenerating() const { return generator_->IsGenerating(); }

bool Game::CheckEnemyGeneratePrepairing() const { return generator_->IsPreparing(); }

bool Game::CheckReadyToGenerateEnemy() const { return generator_->IsReady(); }

bool Game::CheckTalkWindowActive() const { return windows_->IsTalkWindowActive(); }

// Asks the controller for living enemies and does not look at the generator, so it can also be
// true before a wave has brought its first one.
bool Game::CheckEnemyCountZero() const { return controller_->LivingEnemyCount() == 0; }

// The lowest point of the rim decides, not its average. At a radius of 80 the planet is in danger,
// and at 50 or less both this and CheckPlanetDestroy are true. Without a planet both answer false.
bool Game::CheckPlanetDanger() const {
  return planet_ != nullptr && planet_->lowest_radius() <= kPlanetDangerRadius;
}

bool Game::CheckPlanetDestroy() const {
  return planet_ != nullptr && planet_->lowest_radius() <= kPlanetDestroyRadius;
}

// Without a player the answer is false, so a script cannot take a player not yet made for a dead
// one.
bool Game::CheckUsingPlayerDead() const { return player_ != nullptr && player_->hp() < 1; }

bool Game::CheckContinued() const { return continued_; }
