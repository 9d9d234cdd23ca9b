#pragma once

#include "data/BugInfo.h"
#include "framework/Base.h"

#include <functional>
#include <memory>
#include <vector>

namespace game {

// The battle scene's controller on the node "Main": builds the field, keeps the turn state and the
// hit-stop clock, schedules the enemy turn, starts each player's turn with an item drop, runs the
// time-attack clock, detects the clear, handles the game over and the revival, and leaves for the map.
// The end of a battle (the clear, its cards and rewards, the time-attack end) lives in bMain_end.cpp.
class bMain : public Base {
public:
    // The turn states of atackMode.
    static constexpr int PlayerAim = 0;
    static constexpr int PlayerShot = 1;
    static constexpr int EnemyFire = 2;
    static constexpr int EnemySettle = 3;
    static constexpr int BattleOver = 9;

    // Hit-stop time left in seconds: while above 0 the fighters are frozen and the time-attack clock
    // stands still. Hits set it (never add to it); only the controller counts it down.
    static float StopTime;
    static int atackMode;
    // The live enemies in the order the wave builder made them; a defeated one leaves at once.
    std::vector<Node> enemys;
    // Bugs captured in this battle, in capture order (a bug captured twice stands twice).
    std::vector<std::shared_ptr<BugInfo>> getBugs;
    int coin = 0;
    // The bug the player fights with; a battle started without one fights with the row "btl111".
    static std::shared_ptr<BugInfo> mb;
    static int StageIdx;      // 1 to 15; 1 in time attack
    static int StageCategory; // 0 to 5 the six maps, 6 time attack
    int SmashCount = 0;       // launches in this battle
    Node player;
    bool timeAttack = false;
    static int hitComb; // hits of the current shot
    float timeCounter = 0.f;
    // Wave counter: raised by each wave build as its last step, so it reads w + 1 while wave w fights.
    int btlStep = 1;
    int tmPoint = 0;
    // The enemy pool: a row stands once for every pool condition it met at every build; the
    // duplicates are its weight. Never cleared during one battle scene.
    std::vector<std::shared_ptr<BugInfo>> bugList;
    bool TimeAtackEndFlg = false;
    bool gmflg = false;
    static int StRank; // 1 to 6

    void Start2() override;
    void Update2() override;

    void EnemyAtack();
    void PlayerAttack();
    void GameOver();
    void GmOverKaih();
    void GameHukatsu();
    void GoMap();
    void Shake(float duration, float magnitude);
    // The camera shake as one step per frame; Shake runs it as a routine of the controller.
    engine::RoutineStep DoShake(float duration, float magnitude);
    void SetEnemys();

    // The end of a battle (bMain_end.cpp).
    void CharOpen();
    void GameClear();
    void CongAdmobButton();
    void TimeAtackEnd();
    void TimeAtackEnd2();

    // The audio source of "Main" that plays the battle music.
    void MusicStop();
    void MusicPlay();

private:
    // A normal battle whose field is empty is cleared: the music stops, the cards come and the
    // rewards follow 2 s later.
    void ClearWhenFieldEmpty();
    // Leaving for the map never drops what the battle has earned: a clear whose rewards are still
    // to come is paid and stored now, and an ended time attack shows and posts its score now.
    void SettleBeforeLeaving();

    bool clearPending_ = false; // GameClear is scheduled and has not run
    bool scorePending_ = false; // TimeAtackEnd2 is scheduled and has not run
};

} // namespace game
