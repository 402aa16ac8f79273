#include "app/tools/autoplayer.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "app/save/game_play_informations.h"
#include "app/scenes/taped_game.h"
#include "app/scenes/title.h"
#include "game/game.h"
#include "kit/input.h"
#include "message/message_window_manager.h"
#include "message/select_window.h"
#include "scene/scene_manager.h"
#include "world/character_manager.h"
#include "world/enemy.h"
#include "world/laser.h"
#include "world/laser_manager.h"
#include "world/planet.h"
#include "world/player.h"

namespace {

constexpr int kLeft = kit::input::kPadLeft;
constexpr int kRight = kit::input::kPadRight;
constexpr int kDown = kit::input::kPadDown;
constexpr int kClone = kit::input::kPadButton1;     // Z
constexpr int kSideShot = kit::input::kPadButton2;  // X
constexpr int kDecide = kit::input::kPadButton3;    // C
constexpr int kShot = kit::input::kPadButton4;      // A
constexpr int kHeal = kit::input::kPadButton5;      // S
constexpr int kBarrier = kit::input::kPadButton6;   // D

constexpr double kPi = 3.141592653589793;
// A hostile shot closer than this is about to hit: the barrier goes up.
constexpr double kBarrierDistance = 48.0;
// Shots within this distance push the player away along the rim.
constexpr double kDodgeDistance = 110.0;
// Bodies closer than this along the rim are too close for comfort.
constexpr double kBodyDistance = 46.0;
// The side shot reaches about this far along the rim; closer than the body distance it would
// mean standing in the blast.
constexpr double kSideShotReach = 150.0;
// Lined up under a target within this many pixels of rim.
constexpr double kLinedUp = 10.0;
// Experience kept back for the barrier: healing and clones never spend below it.
constexpr int kExpReserve = 60;
// Heals when the hit points fall below this share.
constexpr double kHealBelow = 0.75;
// A clone is made by holding Z this long, at most this often, when there is this much spare.
constexpr uint64_t kCloneHold = 40;
constexpr uint64_t kCloneEvery = 900;
constexpr int kCloneSpare = 600;
// The barrier stays up at least this long once raised, so it is not flickered.
constexpr int kBarrierHold = 12;
// Beams: how far to keep from where one meets the rim, and from under an enemy that fires one.
constexpr double kLaserMargin = 40.0;
constexpr double kBeamShadow = 50.0;
constexpr const char* kBeamMover = "WhiteMover";
// The barrier comes down after this long even when a shot still circles the pilot (a boomerang
// can), and stays down this long so the pilot walks out of it.
constexpr int kBarrierLongest = 60;
constexpr int kBarrierRest = 40;
// An enemy with this many hit points or more is a boss: the pilot fights it from under it.
constexpr int kBossHp = 500;
// Continue offers the player takes before it gives up.
constexpr int kContinuesTaken = 1;

// Degrees from `from` to `to`, in (-180, 180].
double AngleTo(double from, double to) {
  double d = std::fmod(to - from, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// Pixels along the rim at radius `r` for `degrees`.
double RimPixels(double degrees, double r) { return degrees * kPi / 180.0 * r; }

// A press is a change: held every other frame, a button goes down again and again.
bool Pulse(uint64_t frame) { return frame % 2 == 0; }

// True when the talk window has finished a page and waits for the decide key.
bool TalkWaitsForKey() {
  const MessageWindowManager& windows = MessageWindowManager::GetInstance();
  const auto talk = windows.FindWindow(windows.talk_window_id());
  return talk != nullptr && talk->waiting_for_key();
}

std::shared_ptr<SelectWindow> OpenChoice() {
  for (const auto& [id, window] : MessageWindowManager::GetInstance().windows()) {
    if (auto select = std::dynamic_pointer_cast<SelectWindow>(window)) return select;
  }
  return nullptr;
}

}  // namespace

Autoplayer::Style Autoplayer::StyleFromEnvironment() {
  const char* style = std::getenv("VELMORA_AUTOPLAY_STYLE");
  if (style != nullptr && std::string(style) == "stand") return Style::kStand;
  return Style::kFight;
}

int Autoplayer::NextInput(uint64_t frame) {
  if (start_clears_ < 0) start_clears_ = GamePlayInformations::GetInstance().GetClearCount();
  const std::shared_ptr<Scene> scene = SceneManager::GetInstance().Current();
  const auto game = TapedGame::GameOf(scene);
  if (!game) {
    // Back at the title after a game: the game has ended.
    if (seen_game_) {
      finished_ = true;
      return 0;
    }
    // Through the title as a player goes: the prompt, then the first row of the menu.
    const auto title = std::dynamic_pointer_cast<Title>(scene);
    const bool ready =
        title && (title->state() == Title::kPrompt || title->state() == Title::kMenu);
    return ready && Pulse(frame) ? kDecide : 0;
  }
  seen_game_ = true;
  last_score_ = game->score();
  // A new game scene (a continue makes one) starts with the planet whole and the pilot alive.
  if (current_game_.lock() != game) {
    current_game_ = game;
    game_lost_ = false;
  }
  // The planet may spring back while the offer is open, so the loss is remembered.
  if (game->CheckUsingPlayerDead() || game->CheckPlanetDestroy()) game_lost_ = true;
  if (game->paused()) return 0;
  // The result waits for the decide key before it hands over to the title.
  if (game->IsCountingResult()) return Pulse(frame) ? kDecide : 0;
  const auto player = std::dynamic_pointer_cast<Player>(game->player());
  const bool can_play = player && player->hp() > 0 && game->player_operable();
  // A talk that turns by itself while the fight goes on (a radio call) needs no key: the pilot
  // fights on through it, and decide, which also jumps, is pressed only at a page that waits.
  const bool reading = OpenChoice() || TalkWaitsForKey() || !can_play;
  if (game->CheckTalkWindowActive() && reading) return WindowInput(frame);
  if (OpenChoice()) return WindowInput(frame);
  in_choice_ = false;
  if (!can_play) return 0;
  if (style_ == Style::kStand) return 0;
  return PlayInput(*game, *player, frame);
}

int Autoplayer::WindowInput(uint64_t frame) {
  if (OpenChoice()) return ChoiceInput(game_lost_, frame);
  in_choice_ = false;
  return Pulse(frame) ? kDecide : 0;
}

int Autoplayer::ChoiceRow(bool game_lost, int continues_taken) {
  return game_lost && continues_taken >= kContinuesTaken ? 1 : 0;
}

int Autoplayer::ChoiceInput(bool game_over, uint64_t frame) {
  const std::shared_ptr<SelectWindow> choice = OpenChoice();
  if (!Pulse(frame)) return 0;
  const int wanted = ChoiceRow(game_over, continues_taken_);
  if (choice->cursor() != wanted) return kDown;
  if (!in_choice_) {
    in_choice_ = true;
    if (game_over && wanted == 0) ++continues_taken_;
  }
  return kDecide;
}

bool Autoplayer::BarrierHand::Step(bool threatened) {
  if (threatened && rest_ == 0) hold_ = kBarrierHold;
  if (hold_ == 0) {
    run_ = 0;
    if (rest_ > 0) --rest_;
    return false;
  }
  --hold_;
  if (++run_ >= kBarrierLongest) {
    hold_ = 0;
    rest_ = kBarrierRest;
  }
  return true;
}

int Autoplayer::PlayInput(const Game& /*game*/, const Player& player, uint64_t frame) {
  const double r = std::max(player.r, 1.0);
  double push = 0;  // along the rim, positive towards increasing t
  double nearest_shot = std::numeric_limits<double>::max();
  const CharacterBase* landed = nullptr;
  double landed_gap = std::numeric_limits<double>::max();
  const CharacterBase* flying = nullptr;
  double flying_score = std::numeric_limits<double>::max();
  const CharacterBase* boss = nullptr;
  const CharacterBase* ball = nullptr;
  double ball_gap = std::numeric_limits<double>::max();
  // A beam hurts wherever it meets the rim, and it is not a character: step out of it, and
  // raise the barrier when it is on the player.
  const auto& planet = player.GetBelongingPlanet();
  for (const auto& laser : LaserManager::GetInstance().active()) {
    if (!laser || !planet || (laser->hit_x() == -1 && laser->hit_y() == -1)) continue;
    const double hit_t =
        std::atan2(laser->hit_y() - planet->y, laser->hit_x() - planet->x) * 180.0 / kPi;
    const double along = RimPixels(AngleTo(player.t, hit_t), r);
    const double half = laser->width() / 2.0;
    if (std::abs(along) < half + kLaserMargin) {
      push -= (along >= 0 ? 1.0 : -1.0) * (half + kLaserMargin - std::abs(along)) * 3.0;
    }
    if (std::abs(along) < half + kBarrierDistance / 2) nearest_shot = 0;
  }
  for (const auto& character : CharacterManager::GetInstance().characters()) {
    if (!character || character->hp() <= 0) continue;
    const double along = RimPixels(AngleTo(player.t, character->t), r);
    const double distance = std::hypot(character->x - player.x, character->y - player.y);
    switch (character->kind()) {
      case CharacterBase::kBullet:
        if (character->group() == player.group()) break;
        nearest_shot = std::min(nearest_shot, distance);
        if (distance < kDodgeDistance) {
          // Away from the shot, harder the closer it is.
          push -= (along >= 0 ? 1.0 : -1.0) * (kDodgeDistance - distance);
        }
        break;
      case CharacterBase::kEnemy: {
        const auto* enemy = dynamic_cast<const Enemy*>(character.get());
        const bool on_ground = enemy != nullptr && enemy->ground();
        // A beam enemy that stands still overhead is about to fire down: stand aside.
        if (enemy != nullptr && enemy->mover_name() == kBeamMover && !on_ground &&
            std::abs(along) < kBeamShadow && std::abs(character->vh) < 0.05) {
          push -= (along >= 0 ? 1.0 : -1.0) * (kBeamShadow - std::abs(along)) * 3.0;
        }
        if (std::abs(along) < kBodyDistance && character->r - r < 60.0) {
          push -= (along >= 0 ? 1.0 : -1.0) * (kBodyDistance - std::abs(along)) * 2.0;
        }
        if (character->max_hp() >= kBossHp) {
          if (boss == nullptr || character->hp() < boss->hp()) boss = character.get();
        } else if (on_ground) {
          if (std::abs(along) < landed_gap) {
            landed_gap = std::abs(along);
            landed = character.get();
          }
        } else {
          // The lowest enemies first, then the nearest.
          const double score = (character->r - r) + std::abs(along) * 0.5;
          if (score < flying_score) {
            flying_score = score;
            flying = character.get();
          }
        }
        break;
      }
      case CharacterBase::kItem:
        if (std::abs(along) < ball_gap) {
          ball_gap = std::abs(along);
          ball = character.get();
        }
        break;
      default:
        break;
    }
  }

  int bits = 0;
  // Where to stand: near a landed enemy (within side-shot reach), else under a flying one, else
  // on a lying energy ball.
  double goal = 0;  // pixels along the rim from the player; 0 = stay
  bool fire_side = false;
  if (landed != nullptr) {
    const double along = RimPixels(AngleTo(player.t, landed->t), r);
    const double want = kSideShotReach * 0.6;
    if (std::abs(along) > want) goal = along - std::copysign(want, along);
    fire_side = std::abs(along) < kSideShotReach;
  } else if (boss != nullptr) {
    goal = RimPixels(AngleTo(player.t, boss->t), r);
  } else if (flying != nullptr) {
    goal = RimPixels(AngleTo(player.t, flying->t), r);
  } else if (ball != nullptr && ball_gap < 300.0) {
    goal = RimPixels(AngleTo(player.t, ball->t), r);
  }
  const double move = goal + push;
  if (move > kLinedUp) bits |= kRight;
  if (move < -kLinedUp) bits |= kLeft;

  // The fan of shots goes up all the time; the side shot is pressed again and again.
  bits |= kShot;
  if (fire_side && Pulse(frame)) bits |= kSideShot;

  const int exp = player.exp();
  if (barrier_.Step(nearest_shot < kBarrierDistance && exp > 0)) {
    bits = (bits & ~(kLeft | kRight | kSideShot)) | kBarrier;
  }
  if (player.hp() < player.max_hp() * kHealBelow && exp > kExpReserve) bits |= kHeal;

  if (frame >= clone_until_ && frame >= next_clone_ && exp > kCloneSpare &&
      nearest_shot > kDodgeDistance && landed == nullptr && (bits & kBarrier) == 0) {
    clone_until_ = frame + kCloneHold;
    next_clone_ = frame + kCloneEvery;
  }
  if (frame < clone_until_) {
    if ((bits & kBarrier) != 0) {
      clone_until_ = frame;
    } else {
      bits = (bits & ~(kLeft | kRight | kSideShot)) | kClone;
    }
  }
  return bits;
}

std::string Autoplayer::Summary(uint64_t frame) const {
  const bool cleared =
      start_clears_ >= 0 && GamePlayInformations::GetInstance().GetClearCount() > start_clears_;
  return std::string("autoplay: ") + (cleared ? "cleared" : "game over") + " frame " +
         std::to_string(frame) + " score " + std::to_string(last_score_);
}
