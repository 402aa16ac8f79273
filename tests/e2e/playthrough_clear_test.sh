#!/usr/bin/env bash
# The checked-in clear of the whole stage, replayed and verified (see playthrough_replay.sh).
exec bash "$(dirname "$0")/playthrough_replay.sh" "$1" "$2" clear
