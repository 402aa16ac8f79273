/*
 * Runs the playing scene: Init resets the shared managers and builds the stage, and End lets go of
 * it all. Each Update handles the pause key first, then either the pause menu or one step of play:
 * input, world, screen parts, and finally the managers' end-of-frame work. Draw paints the world,
 * applies the glow, then lays windows, banner, HUD and pause overlay on top. The managers are
 * process-wide objects reached through plain pointers, while the planet, the banner and other
 * parts of the stage belong to the scene.
 */
#include "game/game.h"

#include "base/log.h"
#include "effects/effect_manager.h"
#include "game/back_ground.h"
#include "game/camera_controller.h"
#include "game/game_screen_effect.h"
#include "game/information_area.h"
#include "game/level_change_effect.h"
#include "kit/font.h"
#include "kit/input.h"
#include "kit/window.h"
#include "message/message_window_manager.h"
#include "message/single_line_window.h"
#include "resources/init_datas.h"
#include "resources/sound_manager.h"
#include "scene/key.h"
#include "script/enemy_generator.h"
#include "script/event_manager.h"
#include "script/game_initializer.h"
#include "script/script_call.h"
#include "world/character.h"
#include "world/character_controller.h"
#include "world/character_manager.h"
#include "world/enemy.h"
#include "world/laser_manager.h"
#include "world/object.h"
#include "world/planet.h"
#include "world/player.h"
#include "world/wave_counters.h"

namespace {

constexpr const char* kPlayerInitId = "Player";
constexpr const char* kNoLabel = "NULL";

// The stage's planet.
constexpr double kPlanetCentreX = 400.0;
constexpr double kPlanetCentreY = 400.0;

// The wave banner: a band across the middle of the screen in a large condensed face.
constexpr int kBannerY = 240;
constexpr int kBannerFontSize = 60;
constexpr const char* kBannerFace = "Agency FB";

// A window that starts this near the top of the screen stands where the HUD's top line would.
constexpr int kHudBand = 32;
// The banner keeps this far from the HUD's meter column.
constexpr int kBannerGap = 8;
// An enemy this strong is a boss: the HUD shows its health while it is on the field.
constexpr int kBossHp = 500;

// The player's input bits, by logical key 1 to 10.
struct InputBit {
  int key;
  int bit;
};
// Key and bit are paired here so that SendPlayerInput can build its mask in one loop; a new action
// needs only a row in this table and a bit in Player.
constexpr InputBit kPlayerBits[] = {
    {Key::kUp, Player::kSlowFall},     {Key::kDown, Player::kSquat},
    {Key::kLeft, Player::kLeft},       {Key::kRight, Player::kRight},
    {Key::kJump, Player::kJump},       {Key::kShot, Player::kShot},
    {Key::kClone, Player::kMakeClone}, {Key::kSideShot, Player::kSideShot},
    {Key::kHeal, Player::kHeal},       {Key::kBarrier, Player::kBarrier}};
// The raw key "1" cycles the camera's framings while testing a stage.
constexpr int kDebugCameraKey = 2;

}  // namespace

Game::Game(std::unique_ptr<GameHost> host)
    : host_(std::move(host)),
      characters_(&CharacterManager::GetInstance()),
      generator_(&EnemyGenerator::GetInstance()),
      effects_(&EffectManager::GetInstance()),
      windows_(&MessageWindowManager::GetInstance()),
      events_(&EventManager::GetInstance()),
      controller_(&CharacterController::GetInstance()),
      camera_(&CameraController::GetInstance()),
      lasers_(&LaserManager::GetInstance()),
      sounds_(&SoundManager::GetInstance()) {
  // Scripts may store values for the next scene before the scene manager hands its own over.
  data_ = std::make_shared<DataContainer>();
}

// Nothing of the process-wide managers is touched here: a game still running when the program
// exits goes with the scene manager, after the managers it would reach have gone. End is where
// the scene lets go of them. Only the list of check value sources, which outlives everything,
// is left here too, so that no later collection reaches a game that is gone.
Game::~Game() {
  if (checks_added_) CheckValueSources::GetInstance().Remove(this);
}

// Closing first lets Init run again without leaking the handles of the previous run. A handle of
// -1 means no font is open, which makes CloseFonts harmless when repeated.
void Game::OpenFonts() {
  CloseFonts();
  font_ = kit::font::Open("Agency FB", 32, 1, kit::font::kTypeAntialiased);
  credit_font_ = kit::font::Open("メイリオ", 32, 1, kit::font::kTypeAntialiased);
}

void Game::CloseFonts() {
  if (font_ >= 0) kit::font::Close(font_);
  if (credit_font_ >= 0) kit::font::Close(credit_font_);
  font_ = -1;
  credit_font_ = -1;
}

int Game::Init(std::shared_ptr<DataContainer> data) {
  if (data == nullptr) data = std::make_shared<DataContainer>();
  data_ = data;
  std::tie(draw_width_, draw_height_) = GetDrawSize();
  // The reset has to come before anything is built: SetupPlanet and the player's registration hand
  // objects to these same managers, and a later reset would work against them.
  if (ResetManager() != 0) {
    Log("Game::Init:初期化に失敗しました。マネージャーのリセットに失敗しました。\n");
    return -3;
  }
  OpenFonts();
  SetupPlanet();
  ActivateGameComponent("Planet", true);
  SetupInformationArea();
  ActivateGameComponent("InformationArea", true);

  // The result may be null, when creation fails or the object is no Character, so the uses of
  // player_ below are guarded.
  player_ = std::dynamic_pointer_cast<Character>(characters_->Create(0, kPlayerInitId));
  if (player_ != nullptr) player_->SetBelongingPlanet(planet_);

  bool continued = false;
  data->Get("ContinueFlag", continued);
  if (continued) {
    uint32_t exp = 0;
    uint32_t score = 0;
    data->Get("PlayerEXP", exp);
    data->Get("Score", score);
    if (player_ != nullptr) player_->ReceiveMessage("AddExp", exp);
    carried_exp_ = exp;
    // A continued game keeps all its experience but half its score, rounded down: 1001 becomes
    // 500.
    score_ = score / 2;
    continued_ = true;
  }

  // The name is registered first, then the controller and the HUD select the player by that same
  // name.
  ResistPlayer(kPlayerName, kNoLabel);
  controller_->ChangePlayer(kPlayerName);
  if (information_area_ != nullptr) information_area_->SetCurrentPlayer(kPlayerName);

  level_change_effect_ = std::make_shared<LevelChangeEffect>();
  level_change_effect_->x = 0;
  level_change_effect_->y = kBannerY;
  level_change_effect_->width = draw_width_;
  level_change_effect_->font_size = kBannerFontSize;
  level_change_effect_->SetFont(kBannerFace);
  level_change_effect_->Prepare();

  screen_effect_ = std::make_unique<GameScreenEffect>();
  screen_effect_->Init(draw_width_, draw_height_);
  events_->ClearTriggers();
  // Set before the initializer runs, so that scripts started by it can already reach this scene
  // through the event manager.
  events_->SetGame(this);

  std::string initializer;
  std::string start_event;
  int start_param = 0;
  data->Get("GameInitializerID", initializer);
  data->Get("GameStartEvent", start_event);
  data->Get("GameStartEventParam", start_param);
  // A negative result stops Init here, before the scene is added to the check value sources and
  // before Scene::Init.
  if (GameInitializer::GetInstance().InitializeGame(this, initializer, start_event, start_param) <
      0) {
    return -1;
  }

  // Cleared after the initializer, so the wave counts from zero whatever the start scripts did.
  WaveCounters::GetInstance().ResetWaveCounters();
  // Takes and drops any loss of focus or controller noted during loading; otherwise the first
  // UpdatePlay would pause the game at once.
  kit::win::TakeSuspended(true);
  kit::input::TakeControllerLost(true);
  if (!checks_added_) CheckValueSources::GetInstance().Add(this);
  checks_added_ = true;
  return Scene::Init(std::move(data));
}

// Refuses to replace an existing planet. planet_ is set only once Init has succeeded, and the
// controller and the generator get the same shared object the scene updates and draws.
int Game::SetupPlanet() {
  if (planet_ != nullptr) return -1;
  auto planet = Velmora::MakeStandard();
  planet->x = kPlanetCentreX;
  planet->y = kPlanetCentreY;
  if (planet->Init() < 0) return -3;
  planet_ = planet;
  controller_->SetPlanet(planet_);
  generator_->SetPlanet(planet_);
  return 0;
}

// Used by both Init and End. It stops at the first failure, with a different negative number for
// each manager, and the managers after that one are then not reset.
int Game::ResetManager() {
  if (!characters_->IsActive()) {
    Log("game::ResetManager:CharacterManagerのリセットに失敗しました。\n");
    return -1;
  }
  characters_->Reset();
  if (generator_->Reset() != 0) {
    Log("game::ResetManager:EnemyGeneratorのリセットに失敗しました。\n");
    return -2;
  }
  if (effects_->Reset() != 0) {
    Log("game::ResetManager:EffectManagerのリセットに失敗しました。\n");
    return -3;
  }
  if (windows_->Reset() != 0) {
    Log("game::ResetManager:MessageWindowManagerのリセットに失敗しました。\n");
    return -4;
  }
  events_->Reset();
  // Without a script state there is nothing to initialise, and that is not an error.
  if (events_->event_state() != nullptr) {
    script_call::CallGlobal(events_->event_state(), "Initialize");
  }
  if (controller_->Reset() != 0) {
    Log("game::ResetManager:CharacterControllerのリセットに失敗しました。\n");
    return -6;
  }
  if (camera_->Reset() != 0) {
    Log("game::ResetManager:CameraControllerのリセットに失敗しました。\n");
    return -7;
  }
  if (lasers_->Reset() != 0) {
    Log("game::ResetManager:LaserManagerのリセットに失敗しました。\n");
    return -8;
  }
  sounds_->DeleteAllSoundPlayHandles();
  sounds_->StopMusic();
  return 0;
}

int Game::End() {
  ScreenLayout::GetInstance().LogSummary();
  generator_->ClearRun();
  Scene::End();
  events_->ClearTriggers();
  sounds_->StopMusic();
  host_->ClearManagers();

  planet_.reset();
  background_.reset();
  information_area_.reset();
  level_change_effect_.reset();
  screen_effect_.reset();

  // The members return to their starting values so that a later Init on the same object inherits
  // no pause, sequence or event object from this run.
  paused_ = false;
  player_operable_ = true;
  event_characters_.clear();
  event_objects_.Clear();
  carried_exp_ = 0;
  continued_ = false;
  sequence_counter_ = 0;
  sequence_name_ = kNoSequence;
  sequence_ = nullptr;
  planet_active_ = false;
  background_active_ = false;
  information_area_active_ = false;
  pause_kind_ = kNormal;

  if (checks_added_) CheckValueSources::GetInstance().Remove(this);
  checks_added_ = false;
  CloseFonts();
  ResetManager();
  // The scene goes away after this; scripts must not reach it through the event manager.
  if (events_->game() == this) events_->SetGame(nullptr);
  return 0;
}

void Game::Update() {
  // Read before paused_ is tested, so a press takes effect in the same update: pausing skips this
  // frame's play, and resuming plays it.
  UpdatePauseKey();
  if (paused_) {
    // The window losing its focus, or the controller going, while the game already waits
    // asks for no second pause once the player has resumed.
    kit::win::TakeSuspended(true);
    kit::input::TakeControllerLost(true);
    Record(Step::kPauseMenu);
    UpdatePauseMenu();
    return;
  }
  UpdatePlay();
}

void Game::UpdatePauseKey() {
  Record(Step::kPauseKey);
  // Escape (or a controller's Back) pauses and resumes as the pause key does.
  if (!host_->IsKeyPressed(Key::kPause) && !host_->IsKeyPressed(Key::kBack)) return;
  // paused_ still holds the old state here: pausing plays "Define", resuming plays "Cancel". The
  // sound must therefore stay above the toggle.
  sounds_->PlaySound(paused_ ? "Cancel" : "Define");
  pause_cursor_ = 0;
  paused_ = !paused_;
}

// Input is sent before the world moves, so a key acts in the frame it is read. The checks for lost
// focus or controller come last; this frame is played out, and the pause menu takes over from the
// next update.
void Game::UpdatePlay() {
  SendMessageKeys();
  SendPlayerInput();
  UpdateWorld();
  UpdateScreenParts();
  EndFrame();
  Record(Step::kDebugCamera);
  if (host_->IsRawKeyPressed(kDebugCameraKey)) camera_->NextDebugMode();
  Record(Step::kSuspension);
  if (kit::win::TakeSuspended(true)) paused_ = true;
  // Kept as a statement of its own: joined to the line above with ||, it would not be called after
  // a focus loss, and the controller's notice would wait for a later frame.
  if (kit::input::TakeControllerLost(true)) paused_ = true;
}

// Sends newly pressed keys, while SendPlayerInput sends held ones. The flags combine, and 0 is
// sent too when nothing is pressed. The jump key also confirms in message windows.
void Game::SendMessageKeys() {
  Record(Step::kMessageKeys);
  int flags = 0;
  if (host_->IsKeyPressed(Key::kJump)) flags |= MessageWindowManager::kSelectKey;
  if (host_->IsKeyPressed(Key::kUp)) flags |= MessageWindowManager::kUpKey;
  if (host_->IsKeyPressed(Key::kDown)) flags |= MessageWindowManager::kDownKey;
  windows_->SendKeyEvents(flags);
}

// While the player is not operable (a talk, a boss's entrance) it gets no input at all: keys
// held when control was taken must not keep it walking and shooting through the scene.
void Game::SendPlayerInput() {
  Record(Step::kPlayerInput);
  auto player = std::dynamic_pointer_cast<Player>(player_);
  if (player == nullptr) return;
  int bits = 0;
  for (const InputBit& input : kPlayerBits) {
    if (player_operable_ && host_->IsKeyHeld(input.key)) bits |= input.bit;
  }
  // Sent every frame of play, even as 0, since the new mask is what releases keys. Left and shot
  // held together give kLeft | kShot.
  player->SetInput(bits);
}

// Characters, lasers and effects all move before the collision pass, so hits are judged on this
// frame's positions. Record stands outside the conditions, so the order of steps it is given is
// the same when a part is absent or inactive.
void Game::UpdateWorld() {
  Record(Step::kBackGround);
  if (background_ != nullptr && background_active_) background_->Advance();
  Record(Step::kPlanet);
  if (planet_ != nullptr && planet_active_) planet_->Update();
  Record(Step::kCharacters);
  if (characters_->IsActive()) characters_->UpdateAll();
  Record(Step::kLasers);
  lasers_->UpdateAll();
  Record(Step::kEffects);
  if (effects_->IsInitialized()) effects_->UpdateAll();
  Record(Step::kCollision);
  characters_->CollisionPass();
  Record(Step::kEventObjects);
  for (const auto& [name, object] : event_objects_.Active()) object->Update();
  Record(Step::kMessageWindows);
  windows_->UpdateWindows();
}

// Events run before the screen effect and the camera, so a framing or target chosen by a script is
// used in the same frame. The camera also comes after the characters have moved and therefore
// follows the target's new position.
void Game::UpdateScreenParts() {
  Record(Step::kBanner);
  if (level_change_effect_ != nullptr) level_change_effect_->Update();
  Record(Step::kInformationArea);
  if (information_area_ != nullptr && information_area_active_) {
    information_area_->RefreshCurrent();
    ShowBossGauge();
  }
  Record(Step::kEvents);
  events_->Update();
  Record(Step::kScreenEffect);
  if (screen_effect_ != nullptr) screen_effect_->Update();
  Record(Step::kCamera);
  camera_->Update();
  Record(Step::kScore);
  if (information_area_ != nullptr) {
    // The HUD shows the wave's points plus the score held by the scene: 500 carried over and 300
    // from the wave give 800. It is set even while the HUD is inactive, so the number is right as
    // soon as the HUD appears.
    information_area_->score =
        static_cast<uint64_t>(WaveCounters::GetInstance().GetWaveScore()) + score_.Get();
  }
  Record(Step::kEnemyGenerator);
  generator_->Update();
}

// Closes the frame after everything has updated. Triggers go last and in this order: those still
// pending are added only after the others have run, so they wait for the next frame, and finished
// ones are removed at the end.
void Game::EndFrame() {
  Record(Step::kEffectsRefresh);
  effects_->Refresh();
  Record(Step::kCharactersEndFrame);
  characters_->EndFrame();
  Record(Step::kCharacterController);
  controller_->Tick();
  Record(Step::kLasersEndFrame);
  lasers_->EndFrame();
  Record(Step::kMessageWindowsEndFrame);
  windows_->ApplyWindowChanges();
  Record(Step::kTriggers);
  events_->ExecuteTriggers();
  events_->AddPendingTriggers();
  events_->RemoveFinishedTriggers();
}

void Game::Draw() {
  host_->PushScreen();
  DrawWorld();
  // Applied between the two halves, so the world glows while text, windows and HUD drawn
  // afterwards stay sharp.
  host_->ApplyGlow();
  DrawOverlays();
}

// Painted from back to front, so the order decides what covers what: characters stand over the
// planet, and effects lie over everything else in the world.
void Game::DrawWorld() {
  if (background_ != nullptr && background_active_) background_->Draw();
  if (planet_ != nullptr && planet_active_) planet_->Draw();
  characters_->DrawAll();
  lasers_->DrawAll();
  for (const auto& [name, object] : event_objects_.Active()) object->Draw();
  if (effects_->IsInitialized()) effects_->DrawAll();
}

void Game::DrawOverlays() {
  if (screen_effect_ != nullptr) screen_effect_->Draw();
  windows_->DrawWindows();
  DrawSequencePanel();
  // The running sequence is called once per Draw and ends itself by returning a nonzero value. It
  // comes after its panel, so what it draws lies on top.
  if (sequence_ && sequence_() != 0) {
    sequence_name_ = kNoSequence;
    sequence_ = nullptr;
  }
  if (level_change_effect_ != nullptr) {
    FitBannerBesideHud();
    level_change_effect_->Draw();
  }
  // The result takes the whole screen for itself: the HUD steps aside until it is over.
  const bool hud = information_area_ != nullptr && information_area_active_ && !IsCountingResult();
  if (hud) {
    information_area_->set_top(HudTop());
    information_area_->Draw();
  }
  ReportLayout();
  // Last, so that the pause overlay covers everything else.
  if (paused_) DrawPauseOverlay();
}

// Gives the lowest bottom edge among the windows that start inside the top band, or 0 when there
// is none. A window at y 8 with height 96 moves the HUD down to 104; one at y 40 is ignored. Empty
// windows do not count.
int Game::HudTop() const {
  int top = 0;
  for (const auto& [id, window] : windows_->windows()) {
    if (window->width() <= 0 || window->height() <= 0 || window->y() >= kHudBand) continue;
    top = std::max(top, window->y() + window->height());
  }
  return top;
}

// Looks for HUD parts that start in the left half and cross the banner's band. The same margin is
// taken from both sides to keep the banner centred: a part from 0 to 200 gives left 208, and a
// screen 800 wide leaves 384.
void Game::FitBannerBesideHud() {
  int left = 0;
  if (information_area_ != nullptr && information_area_active_) {
    const ScreenRect band{0, level_change_effect_->y, draw_width_,
                          level_change_effect_->text_height()};
    for (const ScreenRect& part : information_area_->drawn()) {
      if (part.x < draw_width_ / 2 && part.Overlaps(band)) {
        left = std::max(left, part.x + part.width + kBannerGap);
      }
    }
  }
  level_change_effect_->visible_left = left;
  level_change_effect_->visible_width = draw_width_ - 2 * left;
}

// Picks the living enemy with the largest maximum health of at least kBossHp. With 500, 800 and
// 600 on the field the one with 800 is shown; on a tie the later one wins. With no boss, 0 and 0
// are passed.
void Game::ShowBossGauge() {
  int hp = 0;
  int max_hp = 0;
  for (const auto& character : characters_->characters()) {
    if (!character || character->kind() != CharacterBase::kEnemy || character->hp() <= 0) continue;
    if (character->max_hp() < kBossHp || character->max_hp() < max_hp) continue;
    hp = character->hp();
    max_hp = character->max_hp();
  }
  information_area_->SetBoss(hp, max_hp);
}

// Collects the rectangles of the screen parts for the layout check, and costs almost nothing while
// checking is off. The HUD condition must match the one in DrawOverlays, or the report would
// include a HUD that was not drawn.
void Game::ReportLayout() const {
  ScreenLayout& layout = ScreenLayout::GetInstance();
  if (!layout.checking()) return;
  std::vector<ScreenLayout::Placed> placed;
  if (information_area_ != nullptr && information_area_active_ && !IsCountingResult()) {
    for (const ScreenRect& part : information_area_->drawn()) {
      placed.push_back({ScreenLayout::kHud, part});
    }
  }
  for (const auto& [id, window] : windows_->windows()) {
    // Single-line windows count as captions, every other kind of window as talk.
    const bool caption = dynamic_cast<const SingleLineWindow*>(window.get()) != nullptr;
    placed.push_back({caption ? ScreenLayout::kCaption : ScreenLayout::kTalk,
                      {window->x(), window->y(), window->width(), window->height()}});
  }
  if (level_change_effect_ != nullptr) {
    placed.push_back({ScreenLayout::kBanner, level_change_effect_->drawn()});
  }
  placed.push_back({ScreenLayout::kResult, SequencePanel()});
  layout.Report(placed);
}

// Score and wave_score are given separately, not as the sum the HUD shows. Without a player the
// list ends after the character count, and player_exp appears only when player_ really is a
// Player.
void Game::AddCheckValues(CheckValues& out) const {
  out.AddUnsigned("score", score_.Get());
  out.AddInteger("wave_score", WaveCounters::GetInstance().GetWaveScore());
  const WaveCounters& wave = WaveCounters::GetInstance();
  out.AddInteger("wave_defeated", wave.GetWaveDefeated());
  out.AddInteger("wave_exploded", wave.GetWaveExploded());
  out.AddInteger("wave_shots", wave.GetWaveShots());
  out.AddUnsigned("characters", characters_->characters().size());
  if (player_ == nullptr) return;
  out.AddInteger("player_hp", player_->hp());
  if (auto player = std::dynamic_pointer_cast<Player>(player_)) {
    out.AddInteger("player_exp", player->exp());
  }
  out.AddDecimal("player_t", player_->t);
  out.AddDecimal("player_r", player_->r);
}
