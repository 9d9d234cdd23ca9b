/*
 * Names the two stage fields for the stored form, in a table that outlives each call.
 */
#include "data/StageInf.h"

namespace game {

std::span<const data::FieldDesc<StageInf>> StageInf::Fields() {
    using data::Field;
    static constexpr data::FieldDesc<StageInf> fields[] = {
        Field<StageInf, &StageInf::status>("status"),
        Field<StageInf, &StageInf::oneKill>("oneKill"),
    };
    return fields;
}

} // namespace game
