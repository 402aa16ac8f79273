// velmora-save: prints the statistics of a save file, one "name value" line each, so that
// players can see what a save holds and tests can check what a run left in it.
//
//   velmora-save [FILE]   (default: save_data.sav)
//
// Exit code 0 when the save was read, 1 when there is no such file, 2 when it cannot be read
// (the reason goes to standard error).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/save/game_play_informations.h"
#include "base/log.h"

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "save_data.sav";
  if (argc > 2) {
    std::fprintf(stderr, "usage: velmora-save [FILE]\n");
    return 2;
  }
  GamePlayInformations statistics;
  // The loader logs to standard output, which is ours: its lines are caught and shown only
  // when it fails.
  logging::Capture log;
  std::fflush(stdout);
  const int out = dup(STDOUT_FILENO);
  if (out < 0 || !std::freopen("/dev/null", "w", stdout)) return 2;
  const int result = LoadGamePlayInformations(path, statistics);
  std::fflush(stdout);
  dup2(out, STDOUT_FILENO);
  close(out);
  if (result == 1) {
    std::fprintf(stderr, "velmora-save: %s: no such file\n", path);
    return 1;
  }
  if (result != 0) {
    std::fprintf(stderr, "velmora-save: %s: cannot be read\n%s", path, log.Text().c_str());
    return 2;
  }
  const auto first = statistics.GetFirstStart();
  std::printf("game_points %d\n", statistics.GetGamePoints());
  std::printf("high_score %d\n", statistics.GetHighScore());
  std::printf("total_frames %lld\n", static_cast<long long>(statistics.GetTotalFrames()));
  std::printf("total_seconds %lld\n", static_cast<long long>(statistics.GetTotalSeconds()));
  std::printf("start_count %d\n", statistics.GetStartCount());
  std::printf("first_start %d/%d/%d %d:%02d:%02d\n", first[0], first[1], first[2], first[3],
              first[4], first[5]);
  std::printf("enemies_defeated %d\n", statistics.GetEnemiesDefeated());
  std::printf("shots_fired %d\n", statistics.GetShotsFired());
  std::printf("clones_made %d\n", statistics.GetClonesMade());
  std::printf("game_over_count %d\n", statistics.GetGameOverCount());
  std::printf("continue_count %d\n", statistics.GetContinueCount());
  std::printf("clear_count %d\n", statistics.GetClearCount());
  std::printf("no_continue_clear_count %d\n", statistics.GetNoContinueClearCount());
  std::printf("tamper_detections %d\n", statistics.GetTamperDetections());
  std::printf("error_stops %d\n", statistics.GetErrorStops());
  return 0;
}
