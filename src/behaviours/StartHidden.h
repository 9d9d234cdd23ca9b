#pragma once

// Kept for code written against the old place: the class now lives beside Base, which needs it.
#include "framework/StartHidden.h"
