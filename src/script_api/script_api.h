// The pieces of the script API each Lua state is built from. Every state's registration
// routine (see script_states.h) takes the pieces its scripts need; a piece that differs between
// states takes the state it is registered into.
#pragma once

#include <lua.h>

namespace script_api {

enum class StateKind { kMover, kTrigger, kEvent, kInitializer };

// "Vector2D": constructors (), (x, y); Set; x and y.
void RegisterVector2D(lua_State* state);
// The list of Vector2D under `name` ("vector" or "std_vector"): constructor and push_back.
void RegisterVectorList(lua_State* state, const char* name);
// "Object": the methods and properties the kind of state offers. Needs Vector2D and the list.
void RegisterObject(lua_State* state, StateKind kind);
// "Enemy", derived from "Object", with its constants LEFT and RIGHT.
void RegisterEnemy(lua_State* state);
// "Character", derived from "Object": its constants LEFT, RIGHT, StandAlone and Control and
// the methods the kind of state offers (event or initializer).
void RegisterCharacter(lua_State* state, StateKind kind);
// "Game": the methods the kind of state offers (trigger, event or initializer), with the
// pause-kind constants in the event state. Characters and objects it answers must be
// registered before it is called.
void RegisterGame(lua_State* state, StateKind kind);
// "SoundManager" with PlaySound, and the table "Manager" that answers it.
void RegisterSoundManager(lua_State* state);
// "GameSound": the music and sound functions the kind of state offers.
void RegisterGameSound(lua_State* state, StateKind kind);
// "GameSystem": the printing functions, in every state.
void RegisterGameSystem(lua_State* state);

// Hands the script runtime what each of its four kinds of state registers. The program, the
// tests and the tools call it once before any state is made.
void InstallStateApis();

}  // namespace script_api
