#include "app/scenes/title.h"

#include <cmath>
#include <filesystem>

#include "app/save/game_play_informations.h"
#include "app/scenes/menu_items.h"
#include "app/scenes/practice_setup.h"
#include "app/scenes/screen_manager.h"
#include "app/scenes/taped_game.h"
#include "base/log.h"
#include "base/texts.h"
#include "game/back_ground.h"
#include "game/camera2d.h"
#include "game/key_prompt.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/system.h"
#include "kit/window.h"
#include "resources/accessibility.h"
#include "resources/graphic_manager.h"
#include "resources/init_datas.h"
#include "resources/sound_manager.h"
#include "scene/key.h"
#include "scene/scene_manager.h"
#include "script/file_uo_util_funcs.h"
#include "world/action.h"
#include "world/action_data_admin.h"
#include "world/planet.h"
#include "world/world_draw.h"

namespace {

constexpr const char* kFace = "メイリオ";
constexpr int kFontSize = 24;
constexpr int kFontType = 35;  // anti-aliased with an edge
constexpr int kWhite = 0xFFFFFF;
constexpr int kTextAlpha = 100;

// The game's planet, shown low on the screen so that its upper half fills the view.
constexpr int kPlanetDrop = 200;

// The cast circling the planet, one picture each, evenly spaced.
constexpr const char* kOrbiterSets[] = {"Player",      "GreenEnemy", "SkyblueEnemy", "RedEnemy",
                                        "PurpleEnemy", "PinkEnemy",  "WhiteEnemy"};
constexpr double kOrbitLift = 16.0;
constexpr double kOrbitStep = M_PI / 240.0;  // a full turn every 480 frames

// The backdrop turns to its last pattern once the stage has been cleared.
constexpr int kFirstPattern = 0;
constexpr int kClearedPattern = 7;

constexpr int kMenuX = 70;
constexpr int kMenuY = 300;
constexpr int kMenuSize = 100;
constexpr int kMenuLineGap = 3;
// In the order of Title::Row.
constexpr TextKey kMenuRows[] = {TextKey::kTitleStart,   TextKey::kTitleManual,
                                 TextKey::kTitleRecords, TextKey::kTitleQuit,
                                 TextKey::kTitleVersion, TextKey::kTitleSettings,
                                 TextKey::kTitleReplays, TextKey::kTitlePractice};

constexpr int kPromptY = 360;
// Each timed state (the flash, the menu sliding in or out) lasts 31 updates.
constexpr int kTransitionFrames = 30;
constexpr int kMenuSlide = 250;
constexpr int kNumbersDrop = 24;
constexpr int kLogoTop = 50;
constexpr int kLogoBottom = 300;
constexpr int kVersionY = 300;

constexpr const char* kMusic = "Title";

void PlaySound(const char* name) { SoundManager::GetInstance().PlaySound(name); }

void DrawWhite(int x, int y, const std::string& text, int font) {
  kit::font::Draw(x, y, text.c_str(), kWhite, font);
}

int TextWidth(const std::string& text, int font) {
  return kit::font::Width(text.c_str(), -1, font);
}

}  // namespace

Title::Title() : Title(SceneManager::GetInstance()) {}

Title::Title(SceneManager& scenes) : scenes_(scenes), menu_(std::make_shared<MenuItems>()) {}

// A title that goes away without its End (a run stopped while it showed) leaves the check
// value sources too: the next playback must never ask a title that is gone.
Title::~Title() {
  if (checks_added_) CheckValueSources::GetInstance().Remove(this);
  if (font_ >= 0) kit::font::Close(font_);
}

void Title::AddCheckValues(CheckValues& out) const {
  out.AddInteger("title_state", state_);
  out.AddInteger("title_cursor", menu_->cursor);
}

int Title::Init(std::shared_ptr<DataContainer> data) {
  if (font_ >= 0) kit::font::Close(font_);
  font_ = kit::font::Open(kFace, kFontSize, -1, kFontType);
  const GamePlayInformations& records = GamePlayInformations::GetInstance();
  planet_ = Velmora::MakeStandard();
  planet_->Init();
  background_ = std::make_shared<BackGround>();
  background_->ChangePattern(records.GetClearCount() != 0 ? kClearedPattern : kFirstPattern);

  std::tie(draw_width_, draw_height_) = GetDrawSize();
  logo_ = GraphicManager::GetInstance().GetGraphHandle("TitleLogo");
  SetupPlanet();

  orbiters_.clear();
  for (const char* set : kOrbiterSets) {
    orbiters_.push_back(
        std::make_unique<Action>(ActionDataAdmin::GetInstance().GetActionData(set)));
  }
  SetupMenu();

  game_points_ = records.GetGamePoints();
  high_score_ = records.GetHighScore();
  orbit_clock_ = 0;
  state_counter_ = 0;
  state_ = kPrompt;
  if (data == nullptr) data = std::make_shared<DataContainer>();
  data_ = data;
  RestoreMenuPosition();
  if (!checks_added_) CheckValueSources::GetInstance().Add(this);
  checks_added_ = true;
  return Scene::Init(std::move(data));
}

void Title::SetupPlanet() {
  planet_->x = draw_width_ / 2;
  planet_->y = draw_height_ / 2 + kPlanetDrop;
  planet_->UpdatePlanetCoordinates();
  // The title looks at the surface as it is: world and screen pixels coincide.
  Camera2D& camera = Camera2D::GetInstance();
  camera.x = std::trunc(camera.width * 0.5);
  camera.y = std::trunc(camera.height * 0.5);
  camera.zoom = 1.0;
  camera.rotation = 0.0;
}

void Title::SetupMenu() {
  MenuItems& menu = *menu_;
  menu.SetFont();
  menu.line_gap = kMenuLineGap;
  menu.x = kMenuX;
  menu.y = kMenuY;
  menu.width = kMenuSize;
  menu.height = kMenuSize;
  // An odd number of rows keeps the selected one in the middle.
  menu.visible_rows = menu.height / menu.RowPitch();
  if (menu.visible_rows % 2 == 0) --menu.visible_rows;
  for (TextKey row : kMenuRows) menu.AddItem(static_cast<int>(menu.items.size()), Text(row));
}

// Back from the play records the menu is shown at once, on the row the player left.
void Title::RestoreMenuPosition() {
  int state = kPrompt;
  if (data_->Get("TitleState", state) != 0 || state != kMenu) return;
  int position = 0;
  if (data_->Get("TitleCurPos", position) == 0 && position >= 0 &&
      position < static_cast<int>(menu_->items.size())) {
    while (menu_->cursor != position) menu_->Next();
    menu_->scroll = menu_->cursor;
  }
  state_ = kMenu;
}

int Title::End() {
  if (!keep_music_) SoundManager::GetInstance().StopMusic();
  keep_music_ = false;
  if (font_ >= 0) kit::font::Close(font_);
  font_ = -1;
  orbiters_.clear();
  if (data_ != nullptr) data_->Set("TitleCurPos", menu_->cursor);
  if (checks_added_) CheckValueSources::GetInstance().Remove(this);
  checks_added_ = false;
  return Scene::End();
}

void Title::Update() {
  SoundManager& sounds = SoundManager::GetInstance();
  if (!sounds.IsCurrentMusic(kMusic)) sounds.PlayMusic(kMusic, true);
  background_->Advance();
  planet_->Update();
  switch (state_) {
    case kPrompt:
      if (key_->IsKeyPressed(Key::kPause) || key_->IsKeyPressed(Key::kJump)) {
        PlaySound("TitleSelect");
        ChangeState(kPromptFlash);
      }
      break;
    case kMenu:
      UpdateMenu();
      break;
    case kPromptFlash:
      Advance(kTransitionFrames, kMenuIn);
      break;
    case kMenuIn:
      Advance(kTransitionFrames, kMenu);
      break;
    case kMenuOut:
      Advance(kTransitionFrames, kPrompt);
      break;
    default:
      break;
  }
  ++orbit_clock_;
  ++state_counter_;
}

void Title::Advance(int after, State next) {
  if (state_counter_ > after) ChangeState(next);
}

void Title::ChangeState(State next) {
  state_counter_ = 0;
  state_ = next;
}

// A decision and a cursor move in the same frame both count: the player who presses C and Up
// together starts the game and leaves the cursor one row up for the next visit.
void Title::UpdateMenu() {
  if (key_->IsKeyPressed(Key::kJump)) {
    Decide();
  } else if (key_->IsKeyPressed(Key::kShot) || key_->IsKeyPressed(Key::kBack)) {
    PlaySound("Cancel");
    ChangeState(kMenuOut);
  }
  if (key_->IsKeyPressed(Key::kUp)) {
    menu_->Previous();
    PlaySound("Select");
  }
  if (key_->IsKeyPressed(Key::kDown)) {
    menu_->Next();
    PlaySound("Select");
  }
  menu_->scroll = menu_->cursor;
}

void Title::Decide() {
  switch (menu_->cursor) {
    case kStart:
      StartGame();
      break;
    case kManual:
      OpenManual();
      break;
    case kRecords:
      scenes_.RequestScene("ViewPlayInformations", "NULL");
      PlaySound("Define");
      break;
    case kQuit:
      scenes_.RequestEnd();
      break;
    case kVersion:
      PlaySound("Cancel");
      break;
    case kSettings:
      keep_music_ = true;
      scenes_.RequestScene("Settings", "NULL");
      PlaySound("Define");
      break;
    case kReplays:
      scenes_.RequestScene(TapedGame::kTheatreKind, "NULL");
      PlaySound("Define");
      break;
    case kPractice:
      scenes_.RequestScene(PracticeSetup::kKind, "NULL");
      PlaySound("Define");
      break;
    default:
      break;
  }
}

void Title::StartGame() {
  data_->Set("GameInitializerID", "NormalStageInitializer");
  data_->Set("GameStartEvent", "StartEvent");
  data_->Set("GameStartEventParam", 1);
  data_->Set("ContinueFlag", false);
  // Every game from the title is kept as a replay.
  data_->Set(TapedGame::kTapeRequest, true);
  scenes_.RequestScene("Game", "NULL");
  PlaySound("Define");
}

// A language's own manual where one is there; otherwise the first one, which every copy of
// the game has.
std::string Title::ManualPath() {
  if (CurrentLanguage() != Language::kEnglish) return kManualPath;
  std::error_code error;
  if (std::filesystem::is_regular_file(kEnglishManualPath, error)) return kEnglishManualPath;
  Log("Title::Update %sがないため、%sを開きます。\n", kEnglishManualPath, kManualPath);
  return kManualPath;
}

// The question stops the frame loop until it is answered.
void Title::OpenManual() {
  void* owner = kit::win::MainWindow();
  const int answer =
      kit::sys::MessageBox(owner, Text(TextKey::kManualQuestion), Text(TextKey::kManualCaption),
                           kit::sys::kIconInfo, kit::sys::kOkCancel);
  if (answer != kit::sys::kAnswerOk) {
    Log("Title::Update Manualを開きませんでした。\n");
    PlaySound("Cancel");
    return;
  }
  Log("Title::Update Manualを開きました。\n");
  if (FileUOUtilFuncs::ExcuteFile(ManualPath()) < 0) {
    kit::sys::MessageBox(owner, Text(TextKey::kManualFailure), Text(TextKey::kErrorCaption),
                         kit::sys::kIconError, kit::sys::kOk);
    PlaySound("Cancel");
  } else {
    PlaySound("Define");
  }
}

void Title::Draw() {
  ScreenManager::GetInstance().PushScreen();
  background_->Draw();
  planet_->Draw();
  DrawOrbiters();
  kit::draw::SetBlend(kit::draw::kBlendAlpha, kTextAlpha);
  DrawTexts();
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  ScreenManager::GetInstance().ApplyGlow();
  kit::draw::PictureStretched(0, kLogoTop, draw_width_, kLogoBottom, logo_, true);
  if (menu_->cursor == kVersion) {
    DrawWhite(draw_width_ - TextWidth(kVersionText, font_), kVersionY, kVersionText, font_);
  }
}

void Title::DrawOrbiters() const {
  const int count = static_cast<int>(orbiters_.size());
  const double reach = planet_->radius() + kOrbitLift;
  for (int i = 0; i < count; ++i) {
    const double c = 2 * M_PI / count * i + orbit_clock_ * kOrbitStep;
    const double x = std::cos(c) * reach + planet_->x;
    const double y = std::sin(c) * reach + planet_->y;
    DrawWorldGraphF(orbiters_[i]->GetGraph(), static_cast<float>(x), static_cast<float>(y), 1.0,
                    c + M_PI / 2, false);
  }
}

void Title::DrawTexts() const {
  switch (state_) {
    case kPrompt:
      if (kit::win::NowMs() % 1000 >= 500) DrawPrompt();
      break;
    case kPromptFlash:
      // The fast blink is left out for players who asked for fewer flashes.
      if (Accessibility::Current().flashes != Accessibility::kFlashesNormal ||
          kit::win::NowMs() % 60 >= 30) {
        DrawPrompt();
      }
      break;
    case kMenu:
      DrawMenuPart(0.0);
      break;
    case kMenuIn:
    case kMenuOut: {
      const int frames = state_ == kMenuIn ? state_counter_ : kTransitionFrames - state_counter_;
      const double k = std::cos(frames * (M_PI / 2) / kTransitionFrames);
      DrawMenuPart(k * k);
      break;
    }
    default:
      break;
  }
}

void Title::DrawPrompt() const {
  const std::string prompt = key_prompt::TitlePrompt();
  DrawWhite((draw_width_ - TextWidth(prompt, font_)) / 2, kPromptY, prompt, font_);
}

void Title::DrawMenuPart(double slide) const {
  const int saved_x = menu_->x;
  menu_->x -= static_cast<int>(slide * kMenuSlide);
  menu_->Draw();
  menu_->x = saved_x;
  const int y = static_cast<int>(-slide * kNumbersDrop);
  DrawWhite(0, y, "HIGH SCORE " + std::to_string(high_score_), font_);
  const std::string points = "GamePoint " + std::to_string(game_points_);
  DrawWhite(draw_width_ - TextWidth(points, font_), y, points, font_);
}
