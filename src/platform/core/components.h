#pragma once
// Every component type of the engine, and the table that scene files use to make them by name.
#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
