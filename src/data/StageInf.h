#pragma once

#include "data/xml_form.h"

#include <span>

namespace game {

// One open stage of a map; a map's list holds one entry per open stage, in stage order.
class StageInf {
public:
    static constexpr const char* ClassName = "StageInf";

    int status = 0; // 1 opened and not yet shown, 2 shown
    int oneKill = 0;

    bool operator==(const StageInf&) const = default;

    static std::span<const data::FieldDesc<StageInf>> Fields();
};

} // namespace game
