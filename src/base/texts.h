// The game's own texts, the ones a player reads that the program writes (menus, settings, play
// records, results, boxes), in every language the game speaks. The stage's messages are the
// stage's, and log lines are never translated: they stay as they are whatever the player reads.
#pragma once

#include <string>

#include "base/language.h"

enum class TextKey : int {
  // The title's menu and its boxes.
  kTitleStart,
  kTitleManual,
  kTitleRecords,
  kTitleQuit,
  kTitleVersion,
  kTitleSettings,
  kTitleReplays,
  kTitlePractice,
  kManualQuestion,
  kManualCaption,
  kManualFailure,
  // Boxes at start-up and when a frame fails.
  kErrorCaption,
  kErrorText,
  kTamperText,
  kStartFailedText,
  kStartFailedCaption,
  // The settings screen.
  kSettingsTitle,
  kPageKeyboard,
  kPageController,
  kPageSound,
  kPageDisplay,
  kPageAccessibility,
  kPageLanguage,
  kPageRow,
  kActionJump,
  kActionShot,
  kActionClone,
  kActionSideShot,
  kActionUp,
  kActionDown,
  kActionLeft,
  kActionRight,
  kActionHeal,
  kActionBarrier,
  kActionSpare1,
  kActionSpare2,
  kActionPause,
  kActionBackPause,
  kSteering,
  kNoKeys,
  kPressKey,
  kPressButton,
  kRestoreDefaults,
  kDeadZone,
  kMusicVolume,
  kEffectVolume,
  kWindowMode,
  kFullScreen,
  kWindowed,
  kScaling,
  kScalingSmooth,
  kScalingWhole,
  kScalingStretch,
  kVSync,
  kOn,
  kOff,
  kRenderer,
  kRendererSoftware,
  kRendererAccelerated,
  kRendererAuto,
  kDrawThreads,
  kAutomatic,
  kScreenShake,
  kFlashes,
  kFlashesNormal,
  kFlashesReduced,
  kNone,
  kGlow,
  kLanguageRow,
  kJapaneseName,
  kEnglishName,
  kNoController,
  kController,  // %s: the controller's name
  kAssignKey,
  kAssignButton,
  kSettingsHelp,  // %s, %s: the keys that decide and go back
  // The play records.
  kRecordFirstStart,
  kRecordStarts,
  kRecordPlayTime,
  kRecordFrameRate,
  kRecordGamePoints,
  kRecordHighScore,
  kRecordDefeated,
  kRecordShots,
  kRecordClones,
  kRecordGameOvers,
  kRecordContinues,
  kRecordClears,
  kRecordNoContinueClears,
  kRecordErrorStops,
  kRecordTamper,
  kBackWithA,
  // The replay theatre and the playback bar.
  kOutcomeClear,
  kOutcomeGameOver,
  kOutcomeQuit,
  kRouteGround,
  kRouteOrbit,
  kReplayGone,
  kReplayDamaged,
  kReplayUnreadable,
  kReplayNoRandomState,
  kReplayOtherStage,
  kScoreRow,
  kDamagedFile,
  kPracticeOutcome,
  kReplayRow,
  kReplayListTitle,
  kScoreListTitle,
  kNoReplays,
  kNoScores,
  kTheatreHelp,
  kPlaybackBar,
  kPlaybackPlay,
  kPlaybackPause,
  kPlaybackMismatch,
  // The practice set-up.
  kPracticeTitle,
  kPracticeNothing,
  kPracticeHow,
  kPracticeHeading,
  kPracticeWave,
  kPracticeLevel,
  kPracticeHelp,
  // The count at the end of a wave, the result and the credits.
  kCountDamage,
  kCountExploded,
  kCountClones,
  kNoContinueClear,
  kCreditsTitle,
  kSoundCreditsTitle,
  kTextKeyCount
};

// Where a text is drawn, so that its room can be measured: each place has one font and one
// width on its screen.
enum class TextPlace {
  kDialog,         // a box of the desktop, which wraps its text itself
  kTitleMenu,      // a row of the title's menu, beside the version number
  kSettingsTitle,  // the settings screen's heading
  kSettingsPage,   // a page name in the settings screen's row of pages
  kSettingsLabel,  // a row's label, left of the values
  kSettingsValue,  // a row's value, to the right edge
  kSettingsLine,   // a line across the settings screen
  kScreenLine,     // a line of the play records, the theatre or the practice set-up
  kPlaybackBar,    // the bar under a replay
  kCountLine,      // a line of the count at the end of a wave
  kResultLine,     // a line of the result and the credits
};

struct CatalogueText {
  TextKey key;
  const char* name;  // how the layout test and a translator call it
  TextPlace place;
  const char* japanese;
  const char* english;
};

// The text in the language the player chose.
const char* Text(TextKey key);
const char* Text(TextKey key, Language language);
// A text with printf conversions, filled in.
std::string FormatText(TextKey key, ...);
std::string FormatTextIn(Language language, TextKey key, ...);

// Every entry, in the order of TextKey.
const CatalogueText* TextCatalogue();
constexpr int kTextCount = static_cast<int>(TextKey::kTextKeyCount);
