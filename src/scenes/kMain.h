#pragma once

#include "framework/Base.h"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace game {

class BugInfo;

// The bug list: the owned bugs as cards, three to a row, sorted by the key the player picks with the
// slotted bugs at the head; a card opens the detail panel, where coins raise the bug's level and the
// slot buttons put it into one of the three sortie slots.
class kMain : public Base {
public:
    // What a card hands to CharClick: the card itself and the bug it shows.
    struct CardEntry {
        Node card;
        std::shared_ptr<BugInfo> bug;
    };

private:
    int sorting = 1; // 1 level, 2 attack, 3 life, 4 weight, 5 type; anything else: table order
    std::map<std::string, CardEntry> bkLst;
    Node backBtn;
    std::shared_ptr<BugInfo> selMybug;
    std::any _obj;
    std::shared_ptr<BugInfo> _bi;

public:
    void TimeUpdate() override;
    void Start2() override;
    void Update2() override {}

    void CharSet();
    void Sort(int i);
    void CharClick(const std::any& obj);
    void LevelUp();
    void SetWaku(int idx);

    // The price of the next level: lvl x RARE (whole numbers only) x 50.
    static long long LevelCost(const BugInfo& b);

    int Sorting() const { return sorting; }
    const std::map<std::string, CardEntry>& Cards() const { return bkLst; }
    const std::shared_ptr<BugInfo>& Shown() const { return _bi; }

private:
    void fillCard(Node card, const BugInfo& b);
    void copyToSlotPanel(Node card, const CardEntry& entry, int slot);
    void setTypeMark(Node mark, const BugInfo& b);
    static std::string stars(const BugInfo& b);
    // Rows stack down from the top of "Content", and the content grows with them so it scrolls.
    float placeRow(Node row, int rowIndex); // gives the row height
    void placeCard(Node card, int column);
    void sizeContent(int rows, float rowHeight);
};

} // namespace game
