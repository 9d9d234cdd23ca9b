/*
 * Lists the fields of a row for the stored form and keeps the level countdown shown on result
 * cards. CountCopy changes the row, and LevelBarFill turns the two countdown numbers it leaves
 * into a bar length.
 */
#include "data/BugInfo.h"

namespace game {

std::span<const data::FieldDesc<BugInfo>> BugInfo::Fields() {
    using data::Field;
    using B = BugInfo;
    // Static storage keeps the returned span valid after the call. The names are separate
    // literals, so renaming a member does not change its text here.
    static constexpr data::FieldDesc<B> fields[] = {
        Field<B, &B::TYPE_NAME>("TYPE_NAME"),
        Field<B, &B::TYPE_NAME_EN>("TYPE_NAME_EN"),
        Field<B, &B::TAKRO_TYPE>("TAKRO_TYPE"),
        Field<B, &B::IMG>("IMG"),
        Field<B, &B::RARE>("RARE"),
        Field<B, &B::FLG>("FLG"),
        Field<B, &B::TYPE_ID>("TYPE_ID"),
        Field<B, &B::MS_SKIL>("MS_SKIL"),
        Field<B, &B::DROP_SKIL>("DROP_SKIL"),
        Field<B, &B::DR_R>("DR_R"),
        Field<B, &B::DR_O>("DR_O"),
        Field<B, &B::DR_D>("DR_D"),
        Field<B, &B::DROP_SKIL_RATE>("DROP_SKIL_RATE"),
        Field<B, &B::GET_BASE_EXP>("GET_BASE_EXP"),
        Field<B, &B::BTL_TYPE>("BTL_TYPE"),
        Field<B, &B::BASE_STMN>("BASE_STMN"),
        Field<B, &B::BASE_OFFE>("BASE_OFFE"),
        Field<B, &B::BASE_RECV>("BASE_RECV"),
        Field<B, &B::ADD_STMN>("ADD_STMN"),
        Field<B, &B::ADD_OFFE>("ADD_OFFE"),
        Field<B, &B::ADD_RECV>("ADD_RECV"),
        Field<B, &B::LEVELUP_BASE>("LEVELUP_BASE"),
        Field<B, &B::MAX_LEVEL>("MAX_LEVEL"),
        Field<B, &B::BUY_COIN>("BUY_COIN"),
        Field<B, &B::slot>("slot"),
        Field<B, &B::lvl>("lvl"),
        Field<B, &B::nxtLvl>("nxtLvl"),
        Field<B, &B::bsNxtLvl>("bsNxtLvl"),
        Field<B, &B::prmAtk>("prmAtk"),
        Field<B, &B::prmLife>("prmLife"),
        Field<B, &B::prmWait>("prmWait"),
    };
    return fields;
}

CopyCount CountCopy(BugInfo& row) {
    CopyCount c;
    if (row.FLG) {
        // Only a further copy counts down; the first one just sets FLG in the other branch.
        row.nxtLvl -= 1;
        if (row.nxtLvl == 0) {
            c.lvUp = true;
            row.lvl += 1;
            // Integer division: reaching level 5 starts a countdown of 2. Both numbers are set
            // together so the bar restarts empty.
            row.nxtLvl = row.bsNxtLvl = row.lvl / 2;
        }
    } else {
        c.isNew = true;
        row.FLG = true;
    }
    return c;
}

std::optional<float> LevelBarFill(const BugInfo& row) {
    if (row.bsNxtLvl == 0)
        return std::nullopt;
    // With 1 copy left of 4 this gives 0.75.
    return 1.f - static_cast<float>(row.nxtLvl) / static_cast<float>(row.bsNxtLvl);
}

} // namespace game
