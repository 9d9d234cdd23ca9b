#pragma once

#include "data/DateTime.h"
#include "data/xml_form.h"

#include <span>
#include <string>

namespace game {

// One record (achievement). `numb` is its key; the screens take its texts from the message table.
class Jisseki {
public:
    static constexpr const char* ClassName = "Jisseki";

    int type = 0;
    int numb = 0;
    std::string title;
    std::string cont;
    bool get = false;
    DateTime dt; // when it was earned; the zero date while not earned

    bool operator==(const Jisseki&) const = default;

    static std::span<const data::FieldDesc<Jisseki>> Fields();
};

} // namespace game
