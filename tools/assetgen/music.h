#pragma once
#include "synth.h"

namespace assetgen {

// Eight bars each, rendered into a circular buffer so that the last notes ring into the first beat and
// the loop point cannot be heard.
Buffer menuMusic();
Buffer battleMusic();

} // namespace assetgen
