#pragma once
// Every component type of the engine, and the table that scene files use to make them by name.
#include "audio_source.h"
#include "camera.h"
#include "canvas.h"
#include "physics_components.h"
#include "rect_transform.h"
#include "render_components.h"
#include "ui_components.h"
