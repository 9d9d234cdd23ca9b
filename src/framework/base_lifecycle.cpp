// Start sequence, frame step and timed actions of Base.
#include "framework/Base.h"

#include <exception>
#include <utility>

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/scene_loader.h"

namespace game {

bool Base::LangDebug = false;
std::string Base::DebugLang = "Korean";
std::string Base::appid;
std::string Base::id;
// The app's identifier and page in the store of the other mobile platform (the share text links it):
// the settings IosAppId and IosStorePageUrl (the page prefix), read again at every script start.
std::string Base::iosId = Base::kDefaultIosId;
std::string Base::iosStoreURL = std::string(Base::kDefaultIosStorePageUrl) + Base::kDefaultIosId;
int Base::_tmCharIdx = 0;
std::optional<std::vector<std::string>> Base::scenes;
std::optional<std::vector<std::string>> Base::_MsgNames;
bool Base::_oneTimeFlg = false;
std::optional<std::map<std::string, std::map<std::string, std::string>>> Base::_msgTbl;
std::unordered_map<std::string, Base::Sprite> Base::_tblSprite;
glm::vec3 Base::camLeftBottom{0.f};
glm::vec3 Base::camRightTop{0.f};
int Base::audCount = 0;
std::unordered_map<engine::Node, glm::vec2> Base::_liftb;

namespace {

// Alive while the running engine's scene loader holds the handler that clears _oneTimeFlg. The handler
// owns the token, so when that engine goes away the token does too and the next start subscribes to the
// new engine. One handler per engine has the same effect as one per script start, without the list of
// handlers growing with every script ever started.
std::weak_ptr<void> unloadSubscription;

} // namespace

void Base::ResetProcessState() {
    scenes.reset();
    _MsgNames.reset();
    _oneTimeFlg = false;
    _msgTbl.reset();
    _tblSprite.clear();
    _liftb.clear();
    camLeftBottom = glm::vec3(0.f);
    camRightTop = glm::vec3(0.f);
    appid.clear();
    id.clear();
    LangDebug = false;
    DebugLang = "Korean";
    _tmCharIdx = 0;
    audCount = 0;
}

void Base::readStoreSettings(const engine::PrefsStore& prefs) {
    auto setting = [&prefs](const char* key, const char* fallback) {
        std::string v = prefs.getString(key);
        return v.empty() ? std::string(fallback) : v;
    };
    iosId = setting(kIosIdKey, kDefaultIosId);
    iosStoreURL = setting(kIosStorePageUrlKey, kDefaultIosStorePageUrl) + iosId;
}

void Base::start() {
    engine::Engine& eng = engine();

    // 1-3: own placement, the app id, the canvas. "Canvas" goes through GO so it enters the cache.
    trans = node();
    appid = eng.device().applicationId;
    readStoreSettings(eng.prefs());
    bsCanvas = eng.find("Canvas");
    canvas = ComponentRef<engine::Canvas>(GO("Canvas"));

    // 4: push the scene once, however many scripts start in it.
    if (!scenes)
        scenes.emplace();
    const std::string& sceneName = eng.scenes().activeSceneName();
    if (scenes->empty() || scenes->front() != sceneName)
        scenes->insert(scenes->begin(), sceneName);

    // 5: camera and own body. A scene without "Main Camera" leaves both empty; the view helpers then
    // fail where they are used, which the engine reports.
    camera2 = eng.find("Main Camera");
    _mainCamera = ComponentRef<engine::Camera>(camera2);
    RigidBody = ComponentRef<engine::Rigidbody2D>(node());

    // 6
    Start2();

    // 7: the handler touches nothing of this script, which may be gone when it runs.
    if (unloadSubscription.expired()) {
        auto token = std::make_shared<int>(0);
        eng.scenes().onUnloaded([token](const std::string&) { _oneTimeFlg = false; });
        unloadSubscription = token;
        // A new engine starts with a fresh scene, whatever an earlier engine of the process left.
        _oneTimeFlg = false;
    }

    // 8-10
    if (!_oneTimeFlg)
        OneTimeEvent();
    MyOneTimeEvent(node());
    SetAudioVol(node());

    // 11: one of each service node per scene. A missing template or any other failure is ignored.
    try {
        if (!eng.find("AppOpenAdManager"))
            Copy("_Admob/AppOpenAdManager")->setName("AppOpenAdManager");
    } catch (...) {
    }
    try {
        if (!eng.find("_SoundControl"))
            Copy("_Com/_SoundControl")->setName("_SoundControl");
    } catch (...) {
    }
}

void Base::update() {
    PreUpdate();
    if (UpdateStop)
        return;
    Update2();

    const float dt = engine().deltaTime();

    _bstime += dt;
    if (_bstime > _TimeCountVal) {
        TimeUpdate();
        _bstime = 0.f; // the excess is dropped, not carried over
    }

    if (_OneTimeDFunc) {
        _dlt += dt;
        if (_dlt >= __dlt) {
            // Called through a copy: the callback may replace _OneTimeDFunc while it runs.
            DeleMethod1 f = _OneTimeDFunc;
            f();
            _OneTimeDFunc = nullptr;
        }
    } else {
        _dlt = 0.f;
    }

    runOneShotPass(dt);
    runLoopPass(dt);
}

void Base::runOneShotPass(float dt) {
    // Keep the bag alive: an action may call AddTimerActionClear, and this pass still walks its entries.
    const std::shared_ptr<ActionBag> bag = actList;
    for (std::size_t k = bag->size(); k-- > 0;) {
        ActionClass& e = (*bag)[k];
        if (e.boolFunc && !e.boolFunc())
            continue;
        e.Timer -= dt;
        if (!e.del && e.Timer <= 0.f) {
            try {
                e.act();
            } catch (const std::exception& ex) {
                engine::Log::error(className() + " on \"" + self().name() +
                                   "\": timed action failed: " + ex.what());
            } catch (...) {
                engine::Log::error(className() + " on \"" + self().name() + "\": timed action failed");
            }
            e.del = true;
        }
    }
}

void Base::runLoopPass(float dt) {
    const std::shared_ptr<ActionBag> bag = actListLoop;
    for (std::size_t k = bag->size(); k-- > 0;) {
        ActionClass& e = (*bag)[k];
        if (e.boolFunc && !e.boolFunc())
            continue;
        e.Timer2 += dt;
        if (!e.del && e.Timer2 >= e.Timer) {
            e.Timer2 = 0.f;
            try {
                e.act();
            } catch (...) {
                e.del = true; // a repeating action that fails stops for good, silently
            }
        }
    }
}

void Base::onDestroy() {
    if (_OnDestroyCB) {
        OnDestroyCB cb = _OnDestroyCB;
        cb();
    }
}

void Base::onBecameVisible() {
    isInsideCamera = true;
}

void Base::onBecameInvisible() {
    isInsideCamera = false;
}

void Base::AddTimerAction(std::function<void()> act, float Timer) {
    ActionClass& e = actList->emplace_back();
    e.act = std::move(act);
    e.Timer = Timer;
}

void Base::AddTimerAction(std::function<void()> act, std::function<bool()> func, float Timer) {
    ActionClass& e = actList->emplace_back();
    e.act = std::move(act);
    e.boolFunc = std::move(func);
    e.Timer = Timer;
}

void Base::AddTimerActionLoop(std::function<void()> act, float Timer) {
    ActionClass& e = actListLoop->emplace_back();
    e.act = std::move(act);
    e.Timer = Timer;
}

void Base::AddTimerActionClear() {
    actList = std::make_shared<ActionBag>();
}

void Base::CallBackActive(float waitTime, Node g) {
    AddTimerAction([g]() { g->setActive(true); }, waitTime);
}

void Base::MyOneTimeEvent() {
    MyOneTimeEvent(node());
}

void Base::ComStart() {}

bool Base::ifCameraIn() const {
    return isInsideCamera;
}

void Base::Log(std::string_view obj) const {
    if (LogFlg)
        engine::Log::info(obj);
}

void Base::D(const std::string& v) {
    engine::Text& t = debug->require<engine::Text>();
    t.text = v + "\n" + t.text;
}

bool Base::isPad() const {
    return false;
}

bool Base::isApple() const {
    return false;
}

} // namespace game
