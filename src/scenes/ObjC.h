#pragma once

namespace game {

// An empty object, used only where something has to be made to stand for "present".
class ObjC {
public:
    ObjC() = default;
};

} // namespace game
