// Pilots and escape pods of a destroyed object.
#include "world/combat/combat_common.h"

namespace combat {

dynamic* eject(dynamic&) { return nullptr; }

}  // namespace combat
