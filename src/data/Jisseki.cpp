/*
 * Ties each record field to its name in the stored form through a table that lives as long as the
 * program.
 */
#include "data/Jisseki.h"

namespace game {

std::span<const data::FieldDesc<Jisseki>> Jisseki::Fields() {
    using data::Field;
    using J = Jisseki;
    static constexpr data::FieldDesc<J> fields[] = {
        Field<J, &J::type>("type"), Field<J, &J::numb>("numb"), Field<J, &J::title>("title"),
        Field<J, &J::cont>("cont"), Field<J, &J::get>("get"),   Field<J, &J::dt>("dt"),
    };
    return fields;
}

} // namespace game
