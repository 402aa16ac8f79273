// "SoundManager" and the table "Manager" that answers it, and the "GameSound" functions.
#include "resources/sound_manager.h"
#include "script/lua_binding.h"
#include "script/utility_funcs_for_lua.h"
#include "script_api/script_api.h"

namespace script_api {

namespace {

// The sound manager lives as long as the program, so Lua may borrow it.
int GetSoundManager(lua_State* state) {
  // A plain table function has its first argument in slot 1, and this one accepts none.
  lua_binding::detail::CheckArgumentCount(state, 1, 0);
  lua_binding::PushBorrowed(state, &SoundManager::GetInstance());
  return 1;
}

// GetSoundManager works on the raw Lua stack, so its signature is written out by hand: no
// arguments, one SoundManager result. Change the two together.
lua_binding::MemberSignature DescribeGetSoundManager() {
  return {{}, &typeid(SoundManager), nullptr};
}

}  // namespace

// The class gets no constructor here, so a script reaches the manager through
// Manager.GetSoundManager().
void RegisterSoundManager(lua_State* state) {
  lua_binding::ClassBuilder<SoundManager>(state, "SoundManager")
      .Method<&SoundManager::PlaySound>("PlaySound");
  lua_binding::TableBuilder(state, "Manager")
      .Raw("GetSoundManager", &GetSoundManager, &DescribeGetSoundManager);
}

// The tests on kind overlap: an event state passes all three and gets eleven functions, an
// initializer state gets PlayMusic alone, and a mover state gets just the five handle functions.
void RegisterGameSound(lua_State* state, StateKind kind) {
  namespace U = UtilityFuncsForLua;
  lua_binding::TableBuilder table(state, "GameSound");
  if (kind == StateKind::kEvent || kind == StateKind::kInitializer) {
    table.Function<&U::PlayMusic>("PlayMusic");
  }
  if (kind == StateKind::kEvent) {
    table.Function<&U::PlayNoLoopMusic>("PlayNoLoopMusic")
        .Function<&U::StopMusic>("StopMusic")
        .Function<&U::IsMusicPlaying>("IsMusicPlaying")
        .Function<&U::IsAssignedMusicPlaying>("IsAssignedMusicPlaying")
        .Function<&U::PlaySoundEffect>("PlaySoundEffect");
  }
  if (kind == StateKind::kMover || kind == StateKind::kEvent) {
    table.Function<&U::CreateSoundPlayHandle>("CreateSoundPlayHandle")
        .Function<&U::DeleteSoundPlayHandle>("DeleteSoundPlayHandle")
        .Function<&U::PlaySoundByHandle>("PlaySoundByHandle")
        .Function<&U::StopSoundByHandle>("StopSoundByHandle")
        .Function<&U::CheckSoundPlayHandle>("CheckSoundPlayHandle");
  }
}

}  // namespace script_api
