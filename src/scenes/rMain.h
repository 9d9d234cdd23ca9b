#pragma once

#include "framework/Base.h"

#include <string>

namespace game {

// The records and rankings screen: the records list with its earned count, the all-time and the
// weekly ranking as last received, and the two tabs between records and rankings.
class rMain : public Base {
public:
    void Start2() override;
    void Update2() override {}

    // Shows one tab of "mainpnl": "ScrollView" (records) or "RankArea" (rankings).
    void PanelChange(const std::string& pnl);

private:
    void fillers(const std::string& templatePath, Node list);
};

} // namespace game
