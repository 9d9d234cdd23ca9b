#pragma once
// Every component type of the engine in one include, for the game code above it. Inside the engine
// each folder includes the component headers of the folders below it instead.
#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/sprite_renderer.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_graphics.h"
