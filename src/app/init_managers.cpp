// Placeholder until the managers' start-up order is built.
#include "app/init_funcs.h"

namespace InitFuncs {

int InitManagers() { return 0; }
int PrepareManagers() { return 0; }
int ClearManagers() { return 0; }

}  // namespace InitFuncs
