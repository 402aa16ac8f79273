// Every test starts with the game's process-wide managers as they are before the start-up
// loads anything: no settings, lists, characters, effects or lasers, no file loaders, none of
// the platform handles an earlier test left behind and the platform layer's test hooks off. So
// tests may run one after another in a single process, in any order, as well as one to a process as
// ctest runs them.
//
// The reset runs by itself before every test of the test program (a listener registered with
// GoogleTest); a test that wants a clean slate in the middle may call ResetManagers itself.
#pragma once

// Frees the handles the managers hold, forgets their lists and objects and the settings, and
// turns the platform layer's test hooks off.
void ResetManagers();
