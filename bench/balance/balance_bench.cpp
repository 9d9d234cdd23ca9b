// How the battles play: many headless battles of one stage, fought through the engine's pointer input
// by scripted players, and what came of them.
//
//   bugsling_balance [--map M] [--stage S] [--rank R] [--bug IMG] [--level L] [--battles N]
//                    [--player unaimed|aimed|both] [--seed N] [--dt SECONDS] [--jobs J] [--limit SECONDS]
//                    [--assets DIR]
//
// Defaults: map 0, stage 1, rank 1, the starter bug "btl111" at level 1, 200 battles, both players,
// seeds 1 to N, frames of 1/60 s, one job per core (at most 8), battles given up after 900 s.
//
// The players press, pull 1000 pixels of the 1080 x 1920 screen (a full-strength drag) and let go
// when the power gauge is at its top, half a second after their turn came back:
//   unaimed  launches in a random direction of the upper half (pulls down and sideways);
//   aimed    launches straight at the nearest enemy.
// A game over ends the battle as lost (no revival). Printed per player: battles won, lost and given
// up; shots, simulated seconds, enemy hits per enemy turn and the share of enemy turns that hit at
// least once, player hits per shot; turns handed back with two fighters overlapping, or with an
// enemy still touching the fighter; waves with an enemy overlapping another or outside the view
// 0.5 s after they appeared.
#include "battle/bMain.h"
#include "battle/bPlayer.h"
#include "data/dData.h"
#include "data/rRankData.h"
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/headless/headless_backends.h"
#include "platform/physics/physics_components.h"
#include "services/AdmobControl.h"
#include "services/AppOpenControl.h"
#include "services/InterstitialControl.h"
#include "services/RewordControl.h"
#include "services/_MobileAdsInitialize.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The jobs count of 0 is only a placeholder, since main puts the number of cores there before it
// reads the arguments.
struct Options {
    int map = 0, stage = 1, rank = 1, level = 1, battles = 200, jobs = 0;
    std::string bug = "btl111";
    std::vector<std::string> players{"unaimed", "aimed"};
    unsigned long long seed = 1;
    float dt = 1.f / 60.f;
    float limit = 900.f;
    std::string assets; // a folder read in front of the game's assets, to try settings out
};

// One battle's figures; plain numbers, so a job can hand them over a pipe as they are.
struct Result {
    // Exactly one of these three is 1 after a battle that ran to its end or to the time limit, so
    // their sums over all battles add up to the number of battles.
    int won = 0, lost = 0, timedOut = 0;
    int shots = 0;
    float seconds = 0.f;
    // enemyHits counts every hit, while turnsHit counts a turn once however many hits it had.
    // Three hits in one turn add 3 and 1.
    int enemyTurns = 0, enemyHits = 0, turnsHit = 0;
    int playerHits = 0;
    int turnsBack = 0, turnsOverlap = 0, turnsTouch = 0;
    int waveBad = 0;
};

// The battle keeps state in statics that outlive an Engine, and one job plays several battles in
// the same process. Without this reset a battle would start with the save data, hit-stop time and
// turn state left by the one before. A new static that a battle changes belongs in this list too.
void resetProcess() {
    game::Base::ResetProcessState();
    game::dData::_LoadGObj.reset();
    game::rRankData::_LoadGObj.reset();
    game::AdmobControl::_AdmobControl = nullptr;
    game::InterstitialControl::_InterstitialControl = nullptr;
    game::RewordControl::_RewordControl = nullptr;
    game::_MobileAdsInitialize::Starting = false;
    game::AppOpenControl::OAdmobTime = "0";
    game::bMain::mb.reset();
    game::bMain::StopTime = 0.f;
    game::bMain::atackMode = 0;
    game::bMain::hitComb = 0;
}

struct Circle {
    glm::vec2 c;
    float r;
};

// A node without a circle collider becomes a point at its position, with radius 0, so it can still
// be compared with the others.
Circle circleOf(const engine::Node& n) {
    const auto* col = n->get<engine::CircleCollider2D>();
    return col ? Circle{col->worldCenter(), col->worldRadius()} : Circle{glm::vec2(n->position()), 0.f};
}

// Closer than their radii by more than the solver's slop.
bool overlap(const Circle& a, const Circle& b) {
    return glm::distance(a.c, b.c) < a.r + b.r - 0.02f;
}
// The margin is on the other side here, so resting contact counts as touching but not as
// overlapping. For two circles of radius 0.5, overlap starts below a distance of 0.98 and touch
// below 1.02.
bool touch(const Circle& a, const Circle& b) {
    return glm::distance(a.c, b.c) < a.r + b.r + 0.02f;
}

// Plays one battle from scene load to result. Each pass of the loop compares the turn state with
// that of the pass before, lets the scripted hand act, steps the engine once and then counts the
// sounds of that step. The hits are taken from the sounds, the rest from the state of the battle's
// nodes.
Result playBattle(const Options& o, const std::string& player, unsigned long long seed) {
    resetProcess();
    Result res;
    {
        engine::EngineConfig config;
        // Left alone when no folder is given, so the engine keeps its default roots. Otherwise the
        // two usual folders must follow the extra one, which then needs to hold only the files
        // that differ.
        if (!o.assets.empty())
            config.assetRoots = {o.assets, BUGSLING_ASSETS_DIR, BUGSLING_GENERATED_DIR};
        std::unique_ptr<engine::Engine> eng = game::makeGameEngine(config);
        eng->device().seed(seed);
        // The player's random numbers come from a generator apart from the device's, so drawing a
        // launch angle does not shift the game's own random sequence. The seed is spread out
        // first: 1 becomes 7936 and 2 becomes 15855.
        std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919u + 17u));
        auto save = game::dData::MyLoad();
        auto row = save->BugInf(o.bug);
        if (!row)
            throw std::runtime_error("the bug master has no row \"" + o.bug + "\"");
        // Level, fighter, stage, map and rank are all set before the scene is loaded, so they are
        // in place for whatever its scripts read as they start.
        row->lvl = o.level;
        game::bMain::mb = row;
        game::bMain::StageIdx = o.stage;
        game::bMain::StageCategory = o.map;
        game::bMain::StRank = o.rank;
        eng->scenes().load("SampleScene");

        // The cast is not checked at run time: it relies on makeGameEngine giving the engine a
        // HeadlessAudio, whose list of played clips is read below.
        auto& audio = static_cast<engine::HeadlessAudio&>(eng->audio());
        const glm::vec2 centre(eng->screenWidth() * 0.5f, eng->screenHeight() * 0.5f);
        // Half the view in world units. With a half height of 5 and a 1080 x 1920 screen, the half
        // width is 5 * 1080 / 1920 = 2.8125.
        const float halfH = eng->mainCamera() ? eng->mainCamera()->orthographicSize : 5.f;
        const float halfW =
            halfH * static_cast<float>(eng->screenWidth()) / static_cast<float>(eng->screenHeight());

        // The hand goes from Idle to Pressed to Held and back, at most one change a frame, so the
        // engine steps at least once between press, move and release.
        enum class Hand { Idle, Pressed, Held } hand = Hand::Idle;
        float waited = 0.f, t = 0.f;
        int heldFrames = 0, lastMode = -1;
        bool turnHit = false, waveChecked = false;
        glm::vec2 pullTo{0.f};
        // Index of the first played sound not yet counted. It is kept across frames, so each entry
        // of the list is looked at once.
        std::size_t heard = 0;
        while (t < o.limit) {
            // Read before the step and used again after it, so a sound is credited to the turn in
            // which its frame began, even if the step itself changes the turn.
            const int mode = game::bMain::atackMode;
            // Looked up again every frame, with each link tested. While a node or script is not
            // there, the checks that need it are skipped and the engine just steps on.
            engine::Node me = eng->find("Main");
            game::bMain* ctrl = me ? me->script<game::bMain>() : nullptr;
            engine::Node fighter = ctrl ? ctrl->player : engine::Node{};
            auto* bp = fighter ? fighter->script<game::bPlayer>() : nullptr;

            if (ctrl && mode != lastMode) {
                if (mode == game::bMain::EnemyFire) {
                    res.enemyTurns += 1;
                    turnHit = false;
                }
                // An enemy turn covers EnemyFire and the EnemySettle after it. Going from the
                // first to the second keeps the turn open, and leaving for another state closes
                // it, so it is counted once.
                const bool wasEnemyTurn =
                    lastMode == game::bMain::EnemyFire || lastMode == game::bMain::EnemySettle;
                if (wasEnemyTurn && mode != game::bMain::EnemySettle)
                    res.turnsHit += turnHit ? 1 : 0;
                if (mode == game::bMain::PlayerAim && lastMode == game::bMain::EnemySettle) {
                    res.turnsBack += 1;
                    bool over = false, touching = false;
                    // The fighter goes in at index 0, which the pair loop relies on: overlap is
                    // asked of every pair, touching only of pairs with i == 0, the fighter against
                    // an enemy.
                    std::vector<Circle> all{circleOf(fighter)};
                    for (const engine::Node& e : ctrl->enemys)
                        all.push_back(circleOf(e));
                    for (std::size_t i = 0; i < all.size(); ++i)
                        for (std::size_t j = i + 1; j < all.size(); ++j) {
                            over |= overlap(all[i], all[j]);
                            touching |= i == 0 && touch(all[i], all[j]);
                        }
                    res.turnsOverlap += over ? 1 : 0;
                    res.turnsTouch += touching ? 1 : 0;
                }
                // Comes after the enemy-turn count above, so a battle that ends during an enemy
                // turn still has that turn closed. The break skips the step, and the sounds of
                // earlier steps have been counted already.
                if (mode == game::bMain::BattleOver) {
                    if (ctrl->enemys.empty())
                        res.won = 1;
                    else
                        res.lost = 1;
                    break;
                }
                lastMode = mode;
            }
            // Done once a battle, in the first pass with at least 0.5 s of battle time, so waveBad
            // is 0 or 1.
            if (ctrl && !waveChecked && t >= 0.5f) {
                waveChecked = true;
                std::vector<Circle> wave;
                for (const engine::Node& e : ctrl->enemys)
                    wave.push_back(circleOf(e));
                bool bad = false;
                for (std::size_t i = 0; i < wave.size(); ++i) {
                    const Circle& a = wave[i];
                    // Takes the view to be centred on the world's origin. With a half width of
                    // 2.8125, a circle at x 2.5 with radius 0.4 reaches 2.9 and counts as outside.
                    bad |= std::abs(a.c.x) + a.r > halfW || std::abs(a.c.y) + a.r > halfH;
                    for (std::size_t j = i + 1; j < wave.size(); ++j)
                        bad |= overlap(a, wave[j]);
                }
                res.waveBad = bad ? 1 : 0;
            }

            // The scripted hand.
            if (bp && mode == game::bMain::PlayerAim && fighter->activeInHierarchy()) {
                if (hand == Hand::Idle) {
                    // Grows only while the fighter may aim and the hand is idle, and goes back to
                    // 0 at the release, so the half second is counted afresh for each shot.
                    waited += o.dt;
                    if (waited >= 0.5f && !ctrl->enemys.empty()) {
                        glm::vec2 launch;
                        if (player == "aimed") {
                            const glm::vec2 from(fighter->position());
                            // Larger than any distance on the field, so the first enemy is always
                            // taken and later ones replace it only if they are nearer.
                            float best = 1e9f;
                            for (const engine::Node& e : ctrl->enemys) {
                                const glm::vec2 d = glm::vec2(e->position()) - from;
                                if (glm::length(d) < best) {
                                    best = glm::length(d);
                                    launch = d;
                                }
                            }
                            // An enemy at the fighter's own position gives no direction, and
                            // normalizing a zero vector would divide by zero, so the shot goes
                            // straight up instead.
                            launch = glm::length(launch) > 1e-4f ? glm::normalize(launch) : glm::vec2(0, 1);
                        } else {
                            // Angles from 0 to pi have a sine of at least 0, so the launch never
                            // points downwards.
                            const float a = std::uniform_real_distribution<float>(0.f, 3.14159265f)(rng);
                            launch = {std::cos(a), std::sin(a)};
                        }
                        // Pressed and pulled around the screen's middle, so the whole drag stays on it.
                        const glm::vec2 pull = -launch;
                        // The drag runs 500 pixels to either side of the middle. A sideways shot
                        // on the 1080-pixel width goes between x 40 and x 1040; an upward one is
                        // pressed at y 1460 and released at y 460.
                        pullTo = centre + pull * 500.f;
                        eng->input().pointerDown(centre - pull * 500.f);
                        hand = Hand::Pressed;
                        heldFrames = 0;
                    }
                } else if (hand == Hand::Pressed) {
                    eng->input().pointerMove(pullTo);
                    hand = Hand::Held;
                } else {
                    // Let go in the frame that takes the gauge to its top.
                    ++heldFrames;
                    // The full gauge width also serves as its growth per second, so a frame of
                    // 1/60 s adds 1/60 of it. The release comes when less than or just one such
                    // step is left, as the coming engine step adds the rest.
                    const float stepW = bp->bWitdh * o.dt;
                    // The wait for a second held frame gives the engine two steps with the pointer
                    // already at its end point before the release.
                    if (heldFrames >= 2 && bp->_bf && bp->_bWitdh + stepW >= bp->bWitdh) {
                        eng->input().pointerUp(pullTo);
                        hand = Hand::Idle;
                        waited = 0.f;
                    }
                }
            }

            // The pointer calls above must come before this step, which is the one meant to see
            // them.
            eng->step(o.dt);
            t += o.dt;

            const auto& played = audio.played();
            for (; heard < played.size(); ++heard) {
                const std::string& clip = played[heard].clipName;
                // The clip "doko" is heard in the turns of both sides, so the turn state decides
                // whose hit it is.
                if (mode == game::bMain::EnemyFire || mode == game::bMain::EnemySettle) {
                    if (clip == "doko" || clip == "ite") {
                        res.enemyHits += 1;
                        turnHit = true;
                    }
                } else if (mode == game::bMain::PlayerShot && (clip == "doko" || clip == "ono")) {
                    res.playerHits += 1;
                }
            }
        }
        // The loop ends either with a result or by reaching the time limit, so no result means the
        // battle was given up.
        if (!res.won && !res.lost)
            res.timedOut = 1;
        // Setting the variable to anything, even to empty text, turns the trace on. It goes to
        // stderr and so stays out of the table on stdout.
        if (std::getenv("BALANCE_TRACE") && res.timedOut)
            if (engine::Node me = eng->find("Main"))
                if (auto* ctrl = me->script<game::bMain>()) {
                    std::fprintf(stderr, "  hit-stop %.2f, %zu enemies:", game::bMain::StopTime,
                                 ctrl->enemys.size());
                    for (const engine::Node& e : ctrl->enemys) {
                        const auto* rb = e->get<engine::Rigidbody2D>();
                        std::fprintf(stderr, " (%.2f %.2f v %.2f %.2f)", e->position().x, e->position().y,
                                     rb ? rb->velocity.x : 0.f, rb ? rb->velocity.y : 0.f);
                    }
                    if (ctrl->player)
                        std::fprintf(stderr, " fighter (%.2f %.2f)", ctrl->player->position().x,
                                     ctrl->player->position().y);
                    std::fprintf(stderr, "\n");
                }
        if (std::getenv("BALANCE_TRACE"))
            std::fprintf(stderr, "%s seed %llu: %s after %.1f s, turn state %d, hand %d\n", player.c_str(),
                         seed,
                         res.won    ? "won"
                         : res.lost ? "lost"
                                    : "given up",
                         t, game::bMain::atackMode, static_cast<int>(hand));
        res.seconds = t;
        // Has to be read while the engine still lives, as the count belongs to a script on one of
        // its nodes.
        if (engine::Node me = eng->find("Main"))
            if (auto* ctrl = me->script<game::bMain>())
                res.shots = ctrl->SmashCount;
        eng.reset();
    }
    // Stands outside the block, so the engine and the local handles to the save and its row are
    // gone before the statics are cleared.
    resetProcess();
    return res;
}

// The battles of one player, shared out over jobs (processes: the battle's statics are per process).
std::vector<Result> playAll(const Options& o, const std::string& player) {
    // No more jobs than battles, and at least one: 3 battles with 8 jobs asked for start 3
    // processes, and a job count of 0 or less starts one.
    const int jobs = std::max(1, std::min(o.jobs, o.battles));
    std::vector<Result> all;
    std::vector<std::pair<pid_t, int>> kids;
    for (int j = 0; j < jobs; ++j) {
        int fd[2];
        if (pipe(fd) != 0)
            throw std::runtime_error("pipe failed");
        const pid_t pid = fork();
        if (pid < 0)
            throw std::runtime_error("fork failed");
        if (pid == 0) {
            close(fd[0]);
            int rc = 0;
            try {
                // Job j plays every jobs-th battle: of 200 battles on 8 jobs, job 0 plays 0, 8, up
                // to 192 and job 7 plays 7, 15, up to 199. The seed depends on the battle's number
                // alone, so the number of jobs does not change which seeds are played.
                for (int b = j; b < o.battles; b += jobs) {
                    const Result r = playBattle(o, player, o.seed + static_cast<unsigned long long>(b));
                    if (write(fd[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) {
                        rc = 1;
                        break;
                    }
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "battle failed: %s\n", e.what());
                rc = 1;
            }
            close(fd[1]);
            // Leaves without running the exit handlers or flushing the stdio buffers that were
            // copied from the parent, so nothing the parent has buffered is printed twice.
            _exit(rc);
        }
        // The parent must drop its write end before the next fork. Otherwise it and every later
        // child would hold the pipe open, and the read loop below would never see its end.
        close(fd[1]);
        kids.emplace_back(pid, fd[0]);
    }
    // Results arrive job by job, not in the order of the battles, which is enough for sums. A
    // later job whose pipe is full simply waits until its turn to be read.
    for (auto& [pid, rd] : kids) {
        Result r;
        std::size_t got = 0;
        auto* p = reinterpret_cast<char*>(&r);
        for (;;) {
            // A read may return only part of a Result, so bytes are gathered until one is whole.
            // Zero means the job has closed its end.
            const ssize_t n = read(rd, p + got, sizeof r - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
            if (got == sizeof r) {
                all.push_back(r);
                got = 0;
            }
        }
        close(rd);
        int status = 0;
        waitpid(pid, &status, 0);
        // A single failed battle ends its job with status 1, and the whole run is then given up
        // rather than reported from fewer battles.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("a job failed");
    }
    return all;
}

void report(const std::string& player, const std::vector<Result>& rs) {
    Result sum;
    // Summed as a double, apart from the float field of Result, so that small amounts are not
    // rounded away in a long total.
    double seconds = 0;
    for (const Result& r : rs) {
        sum.won += r.won;
        sum.lost += r.lost;
        sum.timedOut += r.timedOut;
        sum.shots += r.shots;
        seconds += r.seconds;
        sum.enemyTurns += r.enemyTurns;
        sum.enemyHits += r.enemyHits;
        sum.turnsHit += r.turnsHit;
        sum.playerHits += r.playerHits;
        sum.turnsBack += r.turnsBack;
        sum.turnsOverlap += r.turnsOverlap;
        sum.turnsTouch += r.turnsTouch;
        sum.waveBad += r.waveBad;
    }
    // At least 1, so an empty list gives zeros instead of a division by zero.
    const double n = std::max<std::size_t>(1, rs.size());
    auto per = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const double p = sum.won / n;
    // Half width of the 95% range by the normal approximation. With 100 of 200 battles won, p is
    // 0.5 and half is about 0.069, so the range printed is 43.1 to 56.9. It shrinks to nothing
    // when all or none are won.
    const double half = 1.96 * std::sqrt(p * (1 - p) / n);
    std::printf("%-8s %7zu %6.1f (%4.1f-%5.1f) %4d %4d %6.1f %8.1f %9.2f %8.0f %9.2f %8d %8d %8d\n",
                player.c_str(), rs.size(), 100 * p, 100 * std::max(0.0, p - half),
                100 * std::min(1.0, p + half), sum.lost, sum.timedOut, sum.shots / n, seconds / n,
                per(sum.enemyHits, sum.enemyTurns), 100 * per(sum.turnsHit, sum.enemyTurns),
                per(sum.playerHits, sum.shots), sum.turnsOverlap, sum.turnsTouch, sum.waveBad);
}

// std::strtol leaves end at the first character it did not use, so "12x" is refused because of the
// "x".
int number(const char* flag, const char* v) {
    char* end = nullptr;
    const long x = std::strtol(v, &end, 10);
    if (!end || *end)
        throw std::invalid_argument(std::string(flag) + " wants a whole number");
    return static_cast<int>(x);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    // hardware_concurrency may return 0 when the number of cores is unknown, which becomes one job
    // here; 16 cores give 8. It is set before the arguments are read, so --jobs replaces it.
    o.jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            auto value = [&]() -> const char* {
                if (i + 1 >= argc)
                    throw std::invalid_argument(a + " wants a value");
                return argv[++i];
            };
            if (a == "--map")
                o.map = number("--map", value());
            else if (a == "--stage")
                o.stage = number("--stage", value());
            else if (a == "--rank")
                o.rank = number("--rank", value());
            else if (a == "--bug")
                o.bug = value();
            else if (a == "--level")
                o.level = number("--level", value());
            else if (a == "--battles")
                o.battles = number("--battles", value());
            else if (a == "--jobs")
                o.jobs = number("--jobs", value());
            else if (a == "--seed")
                o.seed = static_cast<unsigned long long>(number("--seed", value()));
            else if (a == "--dt")
                o.dt = std::strtof(value(), nullptr);
            else if (a == "--limit")
                o.limit = std::strtof(value(), nullptr);
            else if (a == "--assets")
                o.assets = value();
            else if (a == "--player") {
                const std::string p = value();
                if (p == "both")
                    o.players = {"unaimed", "aimed"};
                else if (p == "unaimed" || p == "aimed")
                    o.players = {p};
                else
                    throw std::invalid_argument("--player is unaimed, aimed or both");
            } else if (a == "--help" || a == "-h") {
                std::printf(
                    "bugsling_balance [--map M] [--stage S] [--rank R] [--bug IMG] [--level L] [--battles "
                    "N]\n"
                    "                 [--player unaimed|aimed|both] [--seed N] [--dt SECONDS] [--jobs J]\n"
                    "                 [--limit SECONDS] [--assets DIR]\n");
                return 0;
            } else {
                throw std::invalid_argument("unknown argument " + a);
            }
        }
        // Written as "not above 0" so that NaN is refused too. std::strtof returns 0 for text
        // without a number, so "--dt abc" also ends here.
        if (!(o.dt > 0.f) || !(o.limit > 0.f) || o.battles < 1)
            throw std::invalid_argument("nothing to play");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bugsling_balance: %s\n", e.what());
        return 2;
    }
    // Set before any fork, so the jobs inherit it. The battle trace writes to stderr directly and
    // is not affected.
    engine::Log::setStderrEnabled(false);
    std::printf(
        "map %d, stage %d, rank %d, bug %s at level %d; %d battles from seed %llu, frames of %.4f s\n", o.map,
        o.stage, o.rank, o.bug.c_str(), o.level, o.battles, o.seed, o.dt);
    std::printf("%-8s %7s %-18s %4s %4s %6s %8s %9s %8s %9s %8s %8s %8s\n", "player", "battles",
                "won % (95% range)", "lost", "gave", "shots", "seconds", "hits/turn", "turns %", "hits/shot",
                "overlap", "touch", "wave bad");
    // Flushed before the first fork, so no child starts with a copy of the heading still in its
    // buffer.
    std::fflush(stdout);
    try {
        // Both players fight the same seeds, so their rows can be compared with each other.
        for (const std::string& p : o.players) {
            report(p, playAll(o, p));
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bugsling_balance: %s\n", e.what());
        return 1;
    }
    return 0;
}
