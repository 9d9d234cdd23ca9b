#include "scenes/ObjC.h"
