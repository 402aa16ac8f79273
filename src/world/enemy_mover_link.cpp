/*
 * Holds one process-wide link pointer, which is not deleted here.
 */
#include "world/enemy_mover_link.h"

namespace {
EnemyMoverLink* g_link = nullptr;
}  // namespace

void SetEnemyMoverLink(EnemyMoverLink* link) { g_link = link; }

EnemyMoverLink* GetEnemyMoverLink() { return g_link; }
