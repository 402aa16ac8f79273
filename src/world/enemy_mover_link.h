// How an enemy reaches the script that moves it without knowing Lua: the script layer installs
// its mover manager here when it starts; until then enemies have no movers and just stand.
#pragma once

#include <memory>
#include <string>

class Enemy;

class EnemyMoverLink {
 public:
  virtual ~EnemyMoverLink() = default;
  // The id of a new mover of that name driving `enemy`; negative when none was made.
  virtual int CreateMover(const std::string& name, const std::shared_ptr<Enemy>& enemy) = 0;
  // One frame of the mover: 0 while it goes on, anything else once it has ended.
  virtual int ExcuteMover(int id) = 0;
  virtual int DeleteMover(int id) = 0;
  // Moves on whenever the link drops every mover at once (between games, or a new script
  // state): an id is only worth deleting in the generation that made it.
  virtual long Generation() const { return 0; }
};

// Installs the link (null removes it).
void SetEnemyMoverLink(EnemyMoverLink* link);
EnemyMoverLink* GetEnemyMoverLink();
