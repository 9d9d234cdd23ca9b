/*
 * Defines the class's static members with their starting values.
 */
#include "services/AppOpenAdmobControl.h"

namespace game {

bool AppOpenAdmobControl::OAdmobOpen = false;
int AppOpenAdmobControl::Counter = 0;

} // namespace game
