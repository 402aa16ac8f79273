/*
 * Runs a screen of setting pages whose rows are worked out afresh from page_ whenever they are
 * needed; row_ is an index into that list, and key handling and drawing both go by it. Update
 * reads the controller and then runs either the menu or, while capturing_ is set, the wait for a
 * key or button to assign. Values are shown from the applied settings and changed through
 * ChangeComfortSetting, except the window mode, which is asked of the window itself. Init has to
 * run before Update and Draw, since it makes the backdrop and opens the fonts.
 */
#include "app/scenes/settings_scene.h"

#include <algorithm>

#include "app/scenes/screen_manager.h"
#include "base/log.h"
#include "base/texts.h"
#include "game/back_ground.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/sound.h"
#include "kit/window.h"
#include "resources/accessibility.h"
#include "resources/comfort_settings.h"
#include "resources/ini_loader.h"
#include "resources/sound_manager.h"
#include "scene/key.h"
#include "scene/scene_manager.h"

namespace {

using namespace kit::input;

constexpr const char* kFace = "メイリオ";
constexpr int kTitleSize = 28;
constexpr int kFontSize = 18;
constexpr int kFontType = 35;  // anti-aliased with an edge
constexpr int kWhite = 0xFFFFFF;
constexpr int kGrey = 0x9AA4B4;
constexpr int kHighlight = 0xFFE070;

constexpr int kMargin = 40;
constexpr int kTitleY = 24;
constexpr int kPagesY = 76;
constexpr int kInfoY = 112;
constexpr int kRowsY = 140;
// With 14 actions the controller page has 16 rows under the page names, the last at y 140 + 15 *
// 24 = 500, which stays clear of the help line at 566. Check this sum again when rows are added.
constexpr int kRowPitch = 24;
constexpr int kValueX = 360;
constexpr int kHelpY = 566;
constexpr const char* kArrow = "⇒";

// The backdrop's calm pattern; the title's music plays on.
constexpr int kBackdropPattern = 0;
constexpr const char* kMusic = "Title";
// What the effect volume is tried with at every step.
constexpr const char* kSampleEffect = "PlayerShoot";

// Indexed by page_, so the order has to follow the enum Page. A missing entry would still compile
// and show the text of key 0.
constexpr TextKey kPageNames[SettingsScene::kPageCount] = {
    TextKey::kPageKeyboard, TextKey::kPageController,    TextKey::kPageSound,
    TextKey::kPageDisplay,  TextKey::kPageAccessibility, TextKey::kPageLanguage};

// The actions as the player knows them, in the order of the settings file.
constexpr TextKey kActionLabels[] = {
    TextKey::kActionJump,     TextKey::kActionShot,     TextKey::kActionClone,
    TextKey::kActionSideShot, TextKey::kActionUp,       TextKey::kActionDown,
    TextKey::kActionLeft,     TextKey::kActionRight,    TextKey::kActionHeal,
    TextKey::kActionBarrier,  TextKey::kActionSpare1,   TextKey::kActionSpare2,
    TextKey::kActionPause,    TextKey::kActionBackPause};
// The screen's own keys: each keeps at least one keyboard key, so the way out is never lost.
constexpr const char* kMenuActions[] = {"Jump", "Shot", "Up", "Down", "Left", "Right"};

// Tested with a bitwise and, so an action that has one of the four directions is enough to show
// the steering text.
constexpr int kSteeringBits = kPadUp | kPadDown | kPadLeft | kPadRight;

// The steps of the percentages all divide 100, so both ends, 0 and 100, lie on the grid that
// Stepped moves along.
constexpr int kVolumeStep = 5;
constexpr int kDeadZoneStep = 5;
constexpr int kShakeStep = 10;
// A trigger counts as pressed when its axis rises above this value; NewControl looks for the
// crossing.
constexpr int kTriggerHalf = 16384;

// The row counts go with the index branches in Lines and in the Step methods. There the last
// branch takes every remaining index, so a count raised without a new branch would repeat the last
// row.
constexpr int kSoundRows = 2;
constexpr int kDisplayRows = 5;
constexpr int kRendererChoices = 3;
// The choices run from 0, which means automatic, to 8, so there is one more choice than this
// number.
constexpr int kMostDrawThreads = 8;
constexpr int kAccessibilityRows = 3;
constexpr int kLanguageRows = 1;

void PlaySound(const char* name) { SoundManager::GetInstance().PlaySound(name); }

const ComfortSettings& Now() { return AppliedComfortSettings(); }

// A percentage moved one step on the grid of `step`, within 0 to 100: a value off the grid
// goes to the grid first.
int Stepped(int value, int step, int direction) {
  // With step 5, 43 goes up to 45 and down to 40, while 45 goes down to 40. At the ends the result
  // is clamped: 0 going down gives -5 and becomes 0.
  const int below = value - value % step;
  int next = direction > 0 ? below + step : (value % step != 0 ? below : below - step);
  return std::max(0, std::min(100, next));
}

// The remainder of a negative number is negative in C++, so count is added before the second
// remainder: value 0, count 6, direction -1 gives -1, then 5. The count must be above 0.
int Cycled(int value, int count, int direction) {
  return ((value + direction) % count + count) % count;
}

bool IsMenuAction(const char* name) {
  for (const char* menu : kMenuActions) {
    // Wrapped in a string so that the letters are compared; two char pointers would be compared by
    // address.
    if (std::string(menu) == name) return true;
  }
  return false;
}

// Every language is shown by its own name, so a player lost in the other one finds theirs.
const char* LanguageName(Language language) {
  return Text(language == Language::kEnglish ? TextKey::kEnglishName : TextKey::kJapaneseName);
}

std::string Percent(int value) { return std::to_string(value) + "%"; }

const char* ScalingLabel(int scaling) {
  switch (scaling) {
    case kit::win::kSmooth:
      return Text(TextKey::kScalingSmooth);
    case kit::win::kWhole:
      return Text(TextKey::kScalingWhole);
    // Any value that is not one of the named ones gets this label, so the row is never left
    // without a text.
    default:
      return Text(TextKey::kScalingStretch);
  }
}

const char* RendererLabel(int renderer) {
  switch (renderer) {
    case kit::win::kRendererSoftware:
      return Text(TextKey::kRendererSoftware);
    case kit::win::kRendererAccelerated:
      return Text(TextKey::kRendererAccelerated);
    default:
      return Text(TextKey::kRendererAuto);
  }
}

const char* FlashesLabel(int flashes) {
  switch (flashes) {
    case Accessibility::kFlashesReduced:
      return Text(TextKey::kFlashesReduced);
    case Accessibility::kFlashesOff:
      return Text(TextKey::kNone);
    default:
      return Text(TextKey::kFlashesNormal);
  }
}

const char* GlowLabel(int glow) {
  switch (glow) {
    case Accessibility::kGlowHalf:
      return "50%";
    case Accessibility::kGlowOff:
      return Text(TextKey::kNone);
    default:
      return "100%";
  }
}

std::string ShownList(const std::string& names) {
  // An action may have nothing assigned to it; the row then says so instead of showing an empty
  // value.
  return names.empty() ? Text(TextKey::kNoKeys) : names;
}

// Keys and buttons as the prompts name them ("Left Shift", "LB").
std::string ShownNames(const std::vector<int>& codes, std::string (*name)(int)) {
  std::string text;
  // The separator is chosen before the name is appended, so only the first name goes without a
  // comma.
  for (int code : codes) text += (text.empty() ? "" : ", ") + name(code);
  return text;
}

// The first keyboard key of an action, for the help line.
std::string FirstKeyOf(int pad_bit) {
  const std::vector<int> keys = KeysForBit(pad_bit);
  // The list may be empty, and front() on an empty vector is undefined, so a question mark stands
  // in for the key.
  return keys.empty() ? "?" : KeyName(keys.front());
}

}  // namespace

SettingsScene::SettingsScene() : SettingsScene(SceneManager::GetInstance()) {}

// Kept as a reference, so the manager handed in has to outlive the scene.
SettingsScene::SettingsScene(SceneManager& scenes) : scenes_(scenes) {}

SettingsScene::~SettingsScene() {
  // End sets both handles to -1, so a scene that was ended properly closes nothing a second time
  // here.
  if (font_ >= 0) kit::font::Close(font_);
  if (small_font_ >= 0) kit::font::Close(small_font_);
}

void SettingsScene::AddCheckValues(CheckValues& out) const {
  out.AddInteger("settings_page", page_);
  out.AddInteger("settings_row", row_);
  out.AddInteger("settings_capture", capturing_ ? 1 : 0);
}

int SettingsScene::Init(std::shared_ptr<DataContainer> data) {
  // Init can run again without an End in between; the fonts opened last time are closed first, or
  // their handles would be lost.
  if (font_ >= 0) kit::font::Close(font_);
  if (small_font_ >= 0) kit::font::Close(small_font_);
  font_ = kit::font::Open(kFace, kTitleSize, -1, kFontType);
  small_font_ = kit::font::Open(kFace, kFontSize, -1, kFontType);
  background_ = std::make_shared<BackGround>();
  background_->ChangePattern(kBackdropPattern);
  page_ = kKeyboard;
  row_ = 0;
  capturing_ = false;
  ReadPadRaw(&raw_);
  // Both snapshots start equal, so a button already held when the screen opens does not look newly
  // pressed to NewControl.
  previous_raw_ = raw_;
  // Back writes an entry into the container, so a scene started without one is given an empty one.
  if (data == nullptr) data = std::make_shared<DataContainer>();
  // The flag keeps a repeated Init from registering the scene twice; End takes it out again and
  // clears the flag.
  if (!checks_added_) CheckValueSources::GetInstance().Add(this);
  checks_added_ = true;
  return Scene::Init(std::move(data));
}

int SettingsScene::End() {
  if (font_ >= 0) kit::font::Close(font_);
  if (small_font_ >= 0) kit::font::Close(small_font_);
  // The handles are marked closed so that neither the destructor nor a second End closes them
  // again.
  font_ = small_font_ = -1;
  if (checks_added_) CheckValueSources::GetInstance().Remove(this);
  checks_added_ = false;
  return Scene::End();
}

// Gives the meaning of every row of the page, with the page names at 0. With 14 actions, the
// keyboard page has actions at 1 to 14 and the restore row at 15; the controller page has the dead
// zone at 15 and the restore row at 16.
std::vector<SettingsScene::RowInfo> SettingsScene::Rows() const {
  std::vector<RowInfo> rows{{kPageRow, 0}};
  const auto values = [&rows](int count) {
    for (int i = 0; i < count; ++i) rows.push_back({kValueRow, i});
  };
  switch (page_) {
    case kKeyboard:
    case kController:
      for (int i = 0; i < static_cast<int>(ComfortActions().size()); ++i) {
        // The index is the action's place in ComfortActions, which Lines also uses for
        // kActionLabels, so the two lists have to keep the same order and length.
        rows.push_back({kActionRow, i});
      }
      if (page_ == kController) values(1);
      rows.push_back({kRestoreRow, 0});
      break;
    case kSound:
      values(kSoundRows);
      break;
    case kDisplay:
      values(kDisplayRows);
      break;
    case kAccessibility:
      values(kAccessibilityRows);
      break;
    case kLanguage:
      values(kLanguageRows);
      break;
    default:
      break;
  }
  return rows;
}

// Adds exactly one line for each entry of Rows, in the same order, so an index into the result can
// be compared with row_.
std::vector<SettingsScene::Line> SettingsScene::Lines() const {
  std::vector<Line> lines;
  const ComfortSettings& now = Now();
  for (const RowInfo& row : Rows()) {
    switch (row.kind) {
      case kPageRow:
        lines.push_back({Text(TextKey::kPageRow), Text(kPageNames[page_])});
        break;
      case kActionRow: {
        const ComfortAction& action = ComfortActions()[row.index];
        const bool keyboard = page_ == kKeyboard;
        std::string value = keyboard ? ShownNames(KeysForBit(action.pad_bit), &KeyName)
                                     : ShownNames(ControlsForBit(action.pad_bit), &ControlName);
        // The d-pad and the stick always steer, whatever buttons are added.
        if (!keyboard && (action.pad_bit & kSteeringBits) != 0) {
          const std::string steering = Text(TextKey::kSteering);
          value = value.empty() ? steering : steering + ", " + value;
        }
        // The number of lines so far is the index of the row being built, so this picks the
        // cursor's row, whose value gives way to the prompt while a capture runs.
        if (capturing_ && lines.size() == static_cast<size_t>(row_)) {
          value = Text(keyboard ? TextKey::kPressKey : TextKey::kPressButton);
        }
        lines.push_back({Text(kActionLabels[row.index]), ShownList(value)});
        break;
      }
      case kRestoreRow:
        lines.push_back({Text(TextKey::kRestoreDefaults), ""});
        break;
      case kValueRow:
        if (page_ == kController) {
          lines.push_back({Text(TextKey::kDeadZone), Percent(DeadZone())});
        } else if (page_ == kSound) {
          lines.push_back(
              row.index == 0
                  ? Line{Text(TextKey::kMusicVolume), std::to_string(now.music_volume)}
                  : Line{Text(TextKey::kEffectVolume), std::to_string(now.effect_volume)});
        } else if (page_ == kDisplay) {
          if (row.index == 0) {
            // The mode is asked of the window and not read from the settings, so the row shows
            // what the window really does.
            lines.push_back(
                {Text(TextKey::kWindowMode),
                 Text(kit::win::IsFullscreen() ? TextKey::kFullScreen : TextKey::kWindowed)});
          } else if (row.index == 1) {
            lines.push_back({Text(TextKey::kScaling), ScalingLabel(now.scaling)});
          } else if (row.index == 2) {
            lines.push_back(
                {Text(TextKey::kVSync), Text(now.vsync ? TextKey::kOn : TextKey::kOff)});
          } else if (row.index == 3) {
            lines.push_back({Text(TextKey::kRenderer), RendererLabel(now.renderer)});
          } else {
            // 0 is not a number of threads but the choice to have it picked automatically, so it
            // is shown as a word.
            lines.push_back({Text(TextKey::kDrawThreads),
                             now.draw_threads == 0 ? std::string(Text(TextKey::kAutomatic))
                                                   : std::to_string(now.draw_threads)});
          }
        } else if (page_ == kLanguage) {
          lines.push_back({Text(TextKey::kLanguageRow), LanguageName(CurrentLanguage())});
        } else {
          const Accessibility& access = now.accessibility;
          if (row.index == 0) {
            lines.push_back({Text(TextKey::kScreenShake), Percent(access.shake_percent)});
          } else if (row.index == 1) {
            lines.push_back({Text(TextKey::kFlashes), FlashesLabel(access.flashes)});
          } else {
            lines.push_back({Text(TextKey::kGlow), GlowLabel(access.glow)});
          }
        }
        break;
    }
  }
  return lines;
}

void SettingsScene::Update() {
  SoundManager& sounds = SoundManager::GetInstance();
  // Asked every frame, so the music is started only when another piece, or none, is the current
  // one.
  if (!sounds.IsCurrentMusic(kMusic)) sounds.PlayMusic(kMusic, true);
  background_->Advance();
  // The last snapshot has to be saved before the new one is read; the other way round both would
  // be equal and NewControl would find nothing.
  previous_raw_ = raw_;
  ReadPadRaw(&raw_);
  // One of the two runs in a frame. A capture begun by Decide therefore starts looking for its key
  // in the next frame, not in the one of the press that began it.
  if (capturing_) {
    UpdateCapture();
  } else {
    UpdateMenu();
  }
}

void SettingsScene::UpdateMenu() {
  const std::vector<RowInfo> rows = Rows();
  // Taken before the cursor moves: when up or down and left or right are pressed in the same
  // frame, the step goes to the row the cursor has just left.
  const RowInfo here = rows[row_];
  // Escape always leaves, whatever the keys have been made.
  if (key_->IsKeyPressed(Key::kShot) || key_->IsKeyPressed(Key::kBack) ||
      key_->IsRawPressed(kEscape)) {
    // Leaving comes before deciding, so when both are pressed in one frame the screen is left and
    // nothing is changed.
    Back();
    return;
  }
  if (key_->IsKeyPressed(Key::kJump)) {
    Decide();
    return;
  }
  const int count = static_cast<int>(rows.size());
  if (key_->IsKeyPressed(Key::kUp)) {
    // Adding count - 1 is a step back without a negative number: with 16 rows, row 0 goes to 15.
    row_ = (row_ + count - 1) % count;
    PlaySound("Select");
  }
  if (key_->IsKeyPressed(Key::kDown)) {
    row_ = (row_ + 1) % count;
    PlaySound("Select");
  }
  // Right wins when both are pressed in the same frame.
  const int step = key_->IsKeyPressed(Key::kRight) ? 1 : key_->IsKeyPressed(Key::kLeft) ? -1 : 0;
  if (step == 0) return;
  if (here.kind == kPageRow) {
    ChangePage(step);
  } else if (here.kind == kValueRow) {
    StepValue(here.index, step);
  }
}

void SettingsScene::ChangePage(int step) {
  page_ = Cycled(page_, kPageCount, step);
  // The pages differ in length, and Rows()[row_] is read without a range check, so a row kept from
  // a longer page could lie past the end.
  row_ = 0;
  PlaySound("Select");
}

void SettingsScene::Decide() {
  const RowInfo here = Rows()[row_];
  switch (here.kind) {
    case kPageRow:
      ChangePage(1);
      break;
    case kActionRow:
      capturing_ = true;
      PlaySound("Define");
      break;
    case kRestoreRow:
      RestoreDefaults();
      PlaySound("Define");
      break;
    case kValueRow:
      // Deciding on a value goes one step forward: a cycling choice wraps round, while a
      // percentage stops at 100.
      StepValue(here.index, 1);
      break;
  }
}

void SettingsScene::Back() {
  PlaySound("Cancel");
  // The title opens at its menu, on the row of the settings.
  data_->Set("TitleState", 1);
  scenes_.RequestScene("Title", "NULL");
}

// The index is the value's number on its own page, so the page has to be looked at first. The
// keyboard page has no value rows and falls to the default.
void SettingsScene::StepValue(int index, int step) {
  switch (page_) {
    case kController:
      ChangeComfortSetting(kControlsSection, "DeadZone",
                           std::to_string(Stepped(DeadZone(), kDeadZoneStep, step)));
      PlaySound("Select");
      break;
    case kSound:
      StepSound(index, step);
      break;
    case kDisplay:
      StepDisplay(index, step);
      break;
    case kAccessibility:
      StepAccessibility(index, step);
      break;
    case kLanguage:
      StepLanguage(step);
      break;
    default:
      break;
  }
}

void SettingsScene::StepSound(int index, int step) {
  const ComfortSettings& now = Now();
  // At either end the clamped value is handed on unchanged and the sound is still played, so the
  // player hears that the press arrived.
  if (index == 0) {
    ChangeComfortSetting(kSoundSection, "MusicVolume",
                         std::to_string(Stepped(now.music_volume, kVolumeStep, step)));
    PlaySound("Select");
  } else {
    ChangeComfortSetting(kSoundSection, "EffectVolume",
                         std::to_string(Stepped(now.effect_volume, kVolumeStep, step)));
    // Heard at the new volume, so the player hears what was chosen.
    PlaySound(kSampleEffect);
  }
}

void SettingsScene::StepDisplay(int index, int step) {
  const ComfortSettings& now = Now();
  if (index == 0) {
    // Any result but 0 is taken as a failure: nothing is saved, and the cancel sound replaces the
    // usual one.
    if (kit::win::ToggleFullscreen() != 0) {
      PlaySound("Cancel");
      return;
    }
    // Read after the switch, so the file gets the mode the window is in now: 0 for full screen, 1
    // for a window.
    INILoader::SaveSetting("Init", "WindowMode", kit::win::IsFullscreen() ? "0" : "1");
  } else if (index == 1) {
    ChangeComfortSetting(kDisplaySection, "Scaling", ScalingText(Cycled(now.scaling, 3, step)));
  } else if (index == 2) {
    // With two states both directions do the same, so the step is not looked at.
    ChangeComfortSetting(kDisplaySection, "VSync", now.vsync ? "0" : "1");
  } else if (index == 3) {
    // The window's renderer is made once: the choice is the next start's.
    ChangeComfortSetting(kDisplaySection, "Renderer",
                         RendererText(Cycled(now.renderer, kRendererChoices, step)));
  } else {
    // The count is 9 for the choices 0 to 8: a step right from 8 comes to 0, and a step left from
    // 0 comes to 8.
    ChangeComfortSetting(kDisplaySection, "DrawThreads",
                         std::to_string(Cycled(now.draw_threads, kMostDrawThreads + 1, step)));
  }
  PlaySound("Select");
}

void SettingsScene::StepAccessibility(int index, int step) {
  const Accessibility& now = Now().accessibility;
  if (index == 0) {
    ChangeComfortSetting(kAccessibilitySection, "ScreenShake",
                         std::to_string(Stepped(now.shake_percent, kShakeStep, step)));
  } else if (index == 1) {
    // The 3 is the number of choices and must grow with them, or the new ones could not be
    // reached.
    ChangeComfortSetting(kAccessibilitySection, "Flashes",
                         FlashesText(Cycled(now.flashes, 3, step)));
  } else {
    ChangeComfortSetting(kAccessibilitySection, "Glow", GlowText(Cycled(now.glow, 3, step)));
  }
  PlaySound("Select");
}

// The screen is drawn in the new language from the next frame on, this one included.
void SettingsScene::StepLanguage(int step) {
  constexpr int count = static_cast<int>(sizeof kLanguages / sizeof kLanguages[0]);
  int at = 0;
  while (at < count && kLanguages[at] != CurrentLanguage()) ++at;
  // If the current language is not in the list, at equals count and the remainder turns it into 0,
  // so the step starts from the first entry. With two entries, a step in either direction gives
  // the other one.
  const Language next = kLanguages[Cycled(at % count, count, step)];
  ChangeComfortSetting(kGeneralSection, "Language", LanguageCode(next));
  PlaySound("Select");
}

void SettingsScene::UpdateCapture() {
  // Looked at before any key is taken, so Escape cancels on both pages and cannot itself be
  // assigned.
  if (key_->IsRawPressed(kEscape)) {
    capturing_ = false;
    PlaySound("Cancel");
    return;
  }
  if (page_ == kController) {
    const int control = NewControl();
    // Control 0 is a valid one, so only a negative number means that nothing was pressed. The
    // keyboard is not searched on this page.
    if (control >= 0) CaptureControl(control);
    return;
  }
  // When several keys go down in the same frame, the one with the lowest code is taken.
  for (int code = 0; code < 256; ++code) {
    // The window's own keys (full screen, screenshot) stay the window's.
    if (code == kF11 || code == kF12 || !key_->IsRawPressed(code)) continue;
    // A key without a name could not be shown in the row, so it is passed over and the search goes
    // on.
    if (KeyName(code).empty()) continue;
    Capture(code);
    return;
  }
}

int SettingsScene::NewControl() const {
  for (int control = 0; control < 32; ++control) {
    if (raw_.buttons[control] == 0 || previous_raw_.buttons[control] != 0) continue;
    // Only the controls the settings file can name: the d-pad always steers.
    if (ControlFromName(ControlSettingName(control)) == control) return control;
  }
  // Only the crossing counts: 16384 followed by 16385 is a press, while a trigger held down from
  // before has to be let go first. The buttons above are searched first.
  if (raw_.z > kTriggerHalf && previous_raw_.z <= kTriggerHalf) return kLeftTrigger;
  if (raw_.rz > kTriggerHalf && previous_raw_.rz <= kTriggerHalf) return kRightTrigger;
  return -1;
}

// The key becomes the action's only key. An action that had it takes this action's first key
// in its place, so that no key stands for two actions; the screen's own actions may not be left
// without a key that way.
void SettingsScene::Capture(int code) {
  // Cleared first, so the capture also ends when the key is refused below.
  capturing_ = false;
  const auto& actions = ComfortActions();
  const ComfortAction& mine = actions[Rows()[row_].index];
  const std::vector<int> old = KeysForBit(mine.pad_bit);
  // The changes to other actions are collected here and written after every check has passed, so a
  // refusal leaves the settings untouched.
  std::vector<std::pair<const ComfortAction*, std::vector<int>>> given;
  for (const ComfortAction& other : actions) {
    // Actions are told apart by address, which works because both references point into the same
    // list.
    if (&other == &mine) continue;
    std::vector<int> keys = KeysForBit(other.pad_bit);
    auto found = std::find(keys.begin(), keys.end(), code);
    if (found == keys.end()) continue;
    keys.erase(found);
    // If Jump has A and Shot has B, pressing B for Jump gives A to Shot and B to Jump. Nothing is
    // handed over when this action had no key or the other one already has it.
    if (!old.empty() && std::find(keys.begin(), keys.end(), old.front()) == keys.end()) {
      keys.insert(keys.begin() + (found - keys.begin()), old.front());
    }
    // The list can be empty here only if the action being changed had no key to give in exchange.
    if (keys.empty() && IsMenuAction(other.name)) {
      PlaySound("Cancel");
      return;
    }
    given.emplace_back(&other, keys);
  }
  for (const auto& [other, keys] : given) {
    ChangeComfortSetting(kControlsSection, other->name, KeyListText(keys));
  }
  ChangeComfortSetting(kControlsSection, mine.name, KeyListText({code}));
  PlaySound("Define");
}

// Works like Capture for the controller, but refuses nothing: an action may end up without a
// button, as its keyboard keys are stored under a separate entry. With no refusal possible, each
// change is written as soon as it is found.
void SettingsScene::CaptureControl(int control) {
  capturing_ = false;
  const auto& actions = ComfortActions();
  const ComfortAction& mine = actions[Rows()[row_].index];
  const std::vector<int> old = ControlsForBit(mine.pad_bit);
  for (const ComfortAction& other : actions) {
    if (&other == &mine) continue;
    std::vector<int> controls = ControlsForBit(other.pad_bit);
    auto found = std::find(controls.begin(), controls.end(), control);
    if (found == controls.end()) continue;
    // The place is worked out before the erase, which invalidates the iterator, so the control
    // given in exchange can take the same position.
    const auto at = found - controls.begin();
    controls.erase(found);
    if (!old.empty() &&
        std::find(controls.begin(), controls.end(), old.front()) == controls.end()) {
      controls.insert(controls.begin() + at, old.front());
    }
    ChangeComfortSetting(kControlsSection, PadEntryName(other.name), ControlListText(controls));
  }
  ChangeComfortSetting(kControlsSection, PadEntryName(mine.name), ControlListText({control}));
  PlaySound("Define");
}

// The page's entries leave the file, so the game's defaults hold again; the dead zone is
// written back at its default, keeping its line and the note above it.
void SettingsScene::RestoreDefaults() {
  for (const ComfortAction& action : ComfortActions()) {
    // The keyboard and the controller have separate entries, so restoring one page leaves the
    // other as it is.
    const std::string entry = page_ == kKeyboard ? action.name : PadEntryName(action.name);
    ChangeComfortSetting(kControlsSection, entry, std::nullopt);
  }
  if (page_ == kController) {
    ChangeComfortSetting(kControlsSection, "DeadZone", std::to_string(kDefaultDeadZonePercent));
  }
}

void SettingsScene::Draw() {
  ScreenManager::GetInstance().PushScreen();
  background_->Draw();
  // The glow works on what has been drawn so far, so it comes after the backdrop and before the
  // text, which stays sharp.
  ScreenManager::GetInstance().ApplyGlow();
  // Set here so that the text does not depend on the blend mode left behind by the backdrop or the
  // glow.
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::font::Draw(kMargin, kTitleY, Text(TextKey::kSettingsTitle), kWhite, font_);
  DrawPageNames();
  if (page_ == kController) {
    const std::string name = ControllerName();
    const std::string info = name.empty() ? Text(TextKey::kNoController)
                                          : FormatText(TextKey::kController, name.c_str());
    kit::font::Draw(kMargin + 24, kInfoY, info.c_str(), kGrey, small_font_);
  }
  DrawRows();
  DrawHelp();
}

void SettingsScene::DrawPageNames() const {
  int x = kMargin + 24;
  for (int page = 0; page < kPageCount; ++page) {
    const bool shown = page == page_;
    // The page shown is highlighted only while the cursor is on this row and is white otherwise;
    // the other pages are grey.
    const int colour = shown ? (row_ == 0 ? kHighlight : kWhite) : kGrey;
    const char* text = Text(kPageNames[page]);
    const std::string name = shown ? std::string("[") + text + "]" : text;
    kit::font::Draw(x, kPagesY, name.c_str(), colour, small_font_);
    // Measured with the brackets included, so the names after the page shown move along to make
    // room for them.
    x += kit::font::Width(name.c_str(), -1, small_font_) + 20;
  }
  if (row_ == 0) kit::font::Draw(kMargin, kPagesY, kArrow, kHighlight, small_font_);
}

void SettingsScene::DrawRows() const {
  const std::vector<Line> lines = Lines();
  for (size_t i = 1; i < lines.size(); ++i) {
    const int y = kRowsY + static_cast<int>(i - 1) * kRowPitch;
    const bool here = static_cast<int>(i) == row_;
    const int colour = here ? kHighlight : kWhite;
    if (here) kit::font::Draw(kMargin, y, kArrow, kHighlight, small_font_);
    kit::font::Draw(kMargin + 24, y, lines[i].label.c_str(), colour, small_font_);
    kit::font::Draw(kValueX, y, lines[i].value.c_str(), here ? kHighlight : kGrey, small_font_);
  }
}

// The help names the keys the player has now, so it stays right after a change.
void SettingsScene::DrawHelp() const {
  std::string help;
  if (capturing_) {
    // A capture can begin only on an action row, and those exist on the keyboard and controller
    // pages alone, so two texts are enough.
    help = Text(page_ == kKeyboard ? TextKey::kAssignKey : TextKey::kAssignButton);
  } else {
    // The strings from FirstKeyOf are temporaries that live until the whole statement ends, so
    // their pointers hold during the call.
    help = FormatText(TextKey::kSettingsHelp, FirstKeyOf(kPadButton3).c_str(),
                      FirstKeyOf(kPadButton4).c_str());
  }
  kit::font::Draw(kMargin, kHelpY, help.c_str(), kGrey, small_font_);
}
