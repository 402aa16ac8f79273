// Lets a tool hear every call from the game into a script start (true) and end (false), calls
// made from inside a script included; tools that time the scripts set one, the game never does.
#pragma once

namespace script_call {

using CallObserver = void (*)(bool started);
void SetCallObserver(CallObserver observer);

}  // namespace script_call
