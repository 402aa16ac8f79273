#!/usr/bin/env bash
# The checked-in game over with a continue, replayed and verified (see playthrough_replay.sh).
exec bash "$(dirname "$0")/playthrough_replay.sh" "$1" "$2" game_over
