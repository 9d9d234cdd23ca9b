/*
 * Dresses one stage button from the saved data when the scene starts, and on a tap passes its
 * category and index to the active mMain, which opens the start panel. Stars come from ClierList;
 * the length of the map's own stage list decides whether the stage is open, and its entry tells
 * whether the opening has been announced.
 */
#include "scenes/mMapButton.h"

#include "data/dData.h"
#include "platform/compose/components.h"
#include "platform/core/engine.h"
#include "scenes/mMain.h"

#include <string>
#include <vector>

namespace game {

namespace {

constexpr int kStages = 15;
constexpr int kRanks = 6;

} // namespace

void mMapButton::Start2() {
    GO(node(), {"Text"})->require<engine::Text>().text = Msg("STAGE", "") + std::to_string(stageIndex);
    if (stageCategory == 6)
        return;

    // The first button to find the list empty stores 15 stages of six zero flags for all the
    // others.
    if (db()->ClierList.empty()) {
        auto d = db();
        d->ClierList.assign(kStages, std::vector<int>(kRanks, 0));
        d->MySave();
    }

    // Fetched again because the save above drops the cached object.
    auto d = db();
    // One flag set per stage index serves all six maps.
    if (stageIndex >= 1 && static_cast<std::size_t>(stageIndex) <= d->ClierList.size()) {
        std::string stars;
        bool anyOpen = false;
        // A flag other than 0 or 1 adds no star and does not hold back "compokan".
        for (int flag : d->ClierList[static_cast<std::size_t>(stageIndex - 1)]) {
            if (flag == 1) {
                stars += "<color='red'>★</color>";
            } else if (flag == 0) {
                stars += "<color='blue'>☆</color>";
                anyOpen = true;
            }
        }
        GO(node(), {"ClierStar"})->require<engine::Text>().text = stars;
        if (!anyOpen)
            GO(node(), {"compokan"})->setActive(true);
    }

    if (stageIndex % 5 == 0)
        GO(node(), {"oni"})->setActive(true);

    auto* lst = d->StageList(stageCategory);
    if (!lst)
        return;
    // Stage 1 returns before the length check, so it is open even when the list is empty.
    if (stageIndex == 1) {
        if (!lst->empty() && lst->front() && lst->front()->oneKill != 0)
            GO(node(), {"onekill"})->setActive(true);
        return;
    }

    // Five entries open stages 1 to 5 and close stage 6.
    if (stageIndex < 1 || lst->size() < static_cast<std::size_t>(stageIndex)) {
        // A closed stage: out of reach and out of sight.
        if (auto* b = node()->get<engine::Button>())
            b->interactable = false;
        node()->setLocalScale(glm::vec3(0.f));
        return;
    }
    std::shared_ptr<StageInf> entry = (*lst)[static_cast<std::size_t>(stageIndex - 1)];
    if (!entry)
        return;
    // Status 1 means open but not yet announced; saving it as 2 below makes the effect and banner
    // appear once.
    if (entry->status == 1) {
        if (stageCategory == 0 && stageIndex == 6) {
            try {
                GO(std::vector<std::string>{"Canvas", "OptionPanelS"})->setActive(true);
            } catch (const std::exception&) {
                // The options hint is a nicety; the new stage shows without it.
            }
        }
        Node ef = Copy("Prefab/ef4", node());
        ef->setLocalPosition(glm::vec3(0.f));
        ef->setLocalScale(glm::vec3(300.f, 300.f, 0.f));
        entry->status = 2;
        d->MySave();
        Node banner = GO(std::vector<std::string>{"Canvas", "_NEWSTG"});
        banner->setActive(true);
        AddTimerAction(
            [banner] {
                // The banner may be gone when the timer fires two seconds later.
                if (banner)
                    banner->setActive(false);
            },
            2.f);
        SoundOn2("kyrin");
    }
    if (entry->oneKill != 0)
        GO(node(), {"onekill"})->setActive(true);
}

void mMapButton::ButtonClick() {
    // Without an active mMain the tap does nothing.
    for (engine::Node n : engine().allNodes())
        if (n && !n->isTemplatePrototype() && n->activeInHierarchy())
            if (auto* m = n->script<mMain>()) {
                m->StartPanelOpen(stageCategory, stageIndex);
                return;
            }
}

} // namespace game
