// "Object": what every world object offers a script, in (t, r) planet coordinates.
#include "script/lua_binding.h"
#include "script_api/script_api.h"
#include "world/object.h"

namespace script_api {

void RegisterObject(lua_State* state, StateKind kind) {
  lua_binding::ClassBuilder<Object> object(state, "Object");
  object.Method<&Object::AddGravity>("AddGravity")
      .Method<&Object::GetTargetT>("GetTargetT")
      .Method<&Object::GetTargetR>("GetTargetR")
      .Method<&Object::GetTargetDistance>("GetTargetDistance")
      .Method<&Object::GetTargetTFromMe>("GetTargetTFromMe")
      .Field<double, &Object::t>("t")
      .Field<double, &Object::r>("r")
      .Field<double, &Object::rotation>("rotation")
      .Field<double, &Object::rota_vel>("rota_vel")
      .Field<double, &Object::vh>("vh")
      .Field<double, &Object::vr>("vr");
  if (kind == StateKind::kMover) {
    object.Method<&Object::GetTargetDirectionByDeg>("GetTargetDirectionByDeg");
  }
  // Automatic moves belong to the states that move things: enemies and events.
  if (kind == StateKind::kMover || kind == StateKind::kEvent) {
    object.Method<&Object::IsAutoMoving>("IsAutoMoving")
        .Method<&Object::StartLinearMove>("StartLinearMove")
        .Method<&Object::StartHermiteMove>("StartHermiteMove")
        .Method<&Object::StartBezierMove>("StartBezierMove");
  }
}

}  // namespace script_api
