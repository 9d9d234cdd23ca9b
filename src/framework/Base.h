#pragma once

// The script base of the game's scene scripts. Derived scripts implement Start2 and Update2 (and may
// override PreUpdate and TimeUpdate); Base takes the engine's start, frame, visibility and destroy calls
// and turns them into the game's start sequence, frame step and timed actions. It also carries the
// helpers that every scene script calls on itself, split over the base_*.cpp files by family:
//
//   base_lifecycle.cpp   start sequence, frame step, timed actions, D / Log
//   base_lookup.cpp      the cached GO lookups
//   base_data.cpp        stored values and text-to-number conversions (forwarding to game::data)
//   base_messages.cpp    messages, language, the scene set-up passes, toasts, number texts
//   base_sound.cpp       sound routing and volumes
//   base_navigation.cpp  scene changes and the back stack
//   base_nodes.cpp       templates, tree walkers, sprites, colours, layers, particles
//   base_layout.cpp      screen filling, view corners, sizes, placement, life bars, scrolling
//   base_motion.cpp      angles, facing, forces, blinking, materials
//   base_review.cpp      the store review
//   services/base_send.cpp  game-server sends: defined beside the posts they make, so that this
//                        folder includes nothing of the folders that stand on it
//
// The scripts the base itself drives (_SoundScript, _ComMessage and the markers FontNoChange and
// StartHidden) live in this folder for the same reason.
//
// A script class deriving from Base registers with `c.base<Base>()` so that scene files can set the
// public fields of Base on it and delayed calls reach Base's methods by name.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/conversions.h"
#include "platform/compose/components.h"
#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/node_template.h"
#include "platform/core/scene_node.h"
#include "platform/core/scene_script.h"

namespace engine {
class PrefsStore;
}

namespace game {

class dData;

// A component reached through its node at every use: when the node is gone the reference reads as
// null instead of dangling. Base keeps the canvas, the camera and the own body this way, because a
// script may outlive the scene whose nodes it cached.
template <class T> class ComponentRef {
public:
    ComponentRef() = default;
    explicit ComponentRef(engine::Node node) : node_(std::move(node)) {}

    T* get() const {
        engine::SceneNode* n = node_.get();
        return n ? n->get<T>() : nullptr;
    }
    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    explicit operator bool() const { return get() != nullptr; }
    const engine::Node& node() const { return node_; }

private:
    T& checked() const {
        if (T* p = get())
            return *p;
        throw engine::MissingComponentError(std::string("no ") + T::kTypeName + " on the cached node");
    }
    engine::Node node_;
};

class Base : public engine::SceneScript {
public:
    using Node = engine::Node;
    using Color = engine::Color;
    using Sprite = engine::SpritePtr;
    using AudioClip = engine::AudioClipPtr;
    using NodeTemplate = engine::NodeTemplatePtr;
    using Material = std::shared_ptr<engine::Material>;

    // --- callback types ---
    using OnDestroyCB = std::function<void()>;
    using boolCallBack = std::function<bool()>;
    using wcCallBack = std::function<void(const std::string& txt)>;
    using wcAdmSendCallBack = std::function<void(const std::string& txt)>;
    using DeleMethod1 = std::function<void()>;

    // One timed action. Only the timed-action operations make them.
    class ActionClass {
    public:
        std::function<void()> act;
        std::function<bool()> boolFunc; // the gate; empty means none
        float Timer = 0.f;              // delay left (one-shot) or period (repeating)
        float Timer2 = 0.f;             // time since a repeating entry last ran
        bool del = false;               // done: never runs again
    };

    Base() = default;
    ~Base() override = default;

    // --- hooks for derived scripts ---
    virtual void PreUpdate() {}
    virtual void TimeUpdate() {}
    virtual void Start2() = 0;
    virtual void Update2() = 0;

    // The engine's calls. Derived scripts use the hooks above: everything goes through the start
    // sequence and the frame step.
    void start() final;
    void update() final;
    void onDestroy() final;
    void onBecameVisible() final;
    void onBecameInvisible() final;

    // Clears the state that Base keeps for the whole process (back stack, once-per-scene flag, message
    // table, sprite cache, life-bar scales, view corners). For a fresh engine in the same process.
    static void ResetProcessState();

    // ===================================================================================================
    // Fields, in the game's order.
    // ===================================================================================================
    OnDestroyCB _OnDestroyCB;
    std::shared_ptr<void> _cObject;
    static bool LangDebug;
    static std::string DebugLang;
    Node debug; // the node whose UI text D() writes
    bool LogFlg = false;
    AudioClip audPuni;
    AudioClip audBu;
    AudioClip audSyakin;
    AudioClip audPon;
    AudioClip audLvlup;
    AudioClip audAtck;
    AudioClip audStart;
    AudioClip audCoin;
    AudioClip audPaku;

protected:
    // Read by the game-server sends.
    static std::string appid;
    static std::string id;

public:
    boolCallBack _boolCallBack;
    wcCallBack _wcCallBack;
    wcAdmSendCallBack _AdmwcCallBack;
    AudioClip btnSound;
    std::string NScene;
    static std::string iosId;
    static std::string iosStoreURL;
    static constexpr const char* kIosIdKey = "IosAppId";
    static constexpr const char* kIosStorePageUrlKey = "IosStorePageUrl";
    static constexpr const char* kDefaultIosId = "bugsling";
    static constexpr const char* kDefaultIosStorePageUrl = "https://apps.apple.com/app/";
    // iosId and iosStoreURL from their settings, the defaults where a setting is empty.
    static void readStoreSettings(const engine::PrefsStore& prefs);

private:
    std::map<int, Node> _audTbl;

public:
    Node bsCanvas;
    static int _tmCharIdx;
    ComponentRef<engine::Rigidbody2D> RigidBody;
    Node camera2;
    ComponentRef<engine::Camera> _mainCamera;
    Node MainControl;
    static std::optional<std::vector<std::string>> scenes; // head first

private:
    std::unordered_map<std::string, Node> _got;
    std::unordered_map<Node, std::unordered_map<std::string, Node>> _ggot;
    std::string _keyTutorial = "_keyTutorial";
    glm::vec2 _bkAxis{0.f, 0.f};

public:
    Node _btl;
    Node _btlBase;
    ComponentRef<engine::Canvas> canvas;
    Node trans;
    glm::vec3 SpriteLeftTop{0.f};
    glm::vec3 SpriteRightBottom{0.f};

private:
    std::string FontName = "nikumaru";
    bool FontChange = true;
    std::string _AudioStatusKey = "_AudioStatusKey";
    std::string _BGMAudioStatusKey = "_BGMAudioStatusKey";

public:
    static std::optional<std::vector<std::string>> _MsgNames;
    static bool _oneTimeFlg;
    bool UpdateStop = false;

private:
    float _bstime = 0.f;

public:
    float _TimeCountVal = 1.0f;

private:
    // Append-only bags. A pass walks the entries that were there when it began; because entries are
    // only ever appended, that is the first n entries of the bag it started on (a deque keeps them in
    // place while actions append). AddTimerActionClear swaps in a new bag; a running pass keeps its own.
    using ActionBag = std::deque<ActionClass>;
    std::shared_ptr<ActionBag> actList = std::make_shared<ActionBag>();
    std::shared_ptr<ActionBag> actListLoop = std::make_shared<ActionBag>();

public:
    DeleMethod1 _OneTimeDFunc;
    float _dlt = 0.f;
    float __dlt = 1.0f;

private:
    std::unordered_map<std::string, NodeTemplate> prefTbl;
    static std::optional<std::map<std::string, std::map<std::string, std::string>>> _msgTbl;
    bool isInsideCamera = false;
    std::unordered_map<std::string, std::vector<Node>> _ActTtbl;
    static std::unordered_map<std::string, Sprite> _tblSprite;

public:
    static glm::vec3 camLeftBottom;
    static glm::vec3 camRightTop;

private:
    glm::vec2 _Zzero{0.f, 0.f};
    std::unordered_map<std::string, AudioClip> audTbl;
    static int audCount;
    AudioClip audMonyu;
    float _2tm = 0.1f;
    float _2tmt = 0.f;
    std::unordered_map<Node, float> _altmt;
    float _22tm = 0.1f;
    float _22tmt = 0.f;
    std::unordered_map<Node, int> imgtbl;
    glm::vec3 zv{0.f};
    glm::vec3 zv2{0.f};

public:
    std::unordered_map<Node, Material> defMaterTbl;

private:
    float impulseMagnitude = 10.f;

public:
    bool bl吹っ飛ばし = false;

private:
    static std::unordered_map<Node, glm::vec2> _liftb;
    bool DebugIPadFlg = true;

public:
    // ===================================================================================================
    // Lifecycle, frame step, timed actions, lookups (base_lifecycle.cpp, base_lookup.cpp)
    // ===================================================================================================
    void AddTimerAction(std::function<void()> act, float Timer);
    void AddTimerAction(std::function<void()> act, std::function<bool()> func, float Timer);
    void AddTimerActionLoop(std::function<void()> act, float Timer);
    void AddTimerActionClear();
    void CallBackActive(float waitTime, Node g);

    // By name: active nodes of the loaded scenes; a miss stays cached as a miss for this script.
    Node GO(const std::string& nm);
    // By a path of names; a cached node is used only while it lives.
    Node GO(const std::vector<std::string>& nms);
    // By a path of child names under gm; throws engine::MissingNodeError on a missing child.
    Node GO(Node gm, const std::vector<std::string>& nms);

    void MyOneTimeEvent();
    void ComStart();
    bool ifCameraIn() const;
    void Log(std::string_view obj) const;
    void D(const std::string& v);
    bool isPad() const;
    bool isApple() const;

    // ===================================================================================================
    // Stored data and text-to-number conversions (base_data.cpp; forwards to game::data)
    // ===================================================================================================
    std::shared_ptr<dData> db() const;
    // "Any object": a text, a number, or null (see data::AnyText); none of them fails.
    static std::int64_t lc(const data::AnyText& o);
    static float ic(const data::AnyText& o);
    static int i(const data::AnyText& o);
    static int ii(const data::AnyText& o);
    std::string nc(const data::AnyText& o) const;
    std::string GetVal(const std::string& key) const;
    void SetVal(const std::string& key, const std::string& value);
    void _Tutorial(int key, int v);
    int _Tutorial(int key) const;
    bool DayEventFlg(const std::string& key);
    static int GetWeekCount();

    // ===================================================================================================
    // Messages and scene set-up (base_messages.cpp)
    // ===================================================================================================
    static std::string Msg(const std::string& code, const std::string& def);
    static std::string Msg(const std::string& code);
    static std::string Lan(const std::string& jp, const std::string& en);
    void SetComm(const std::string& id, const std::string& code, const std::string& def);
    void OneTimeEvent();
    void MyOneTimeEvent(Node gm);
    Node Alert(const Sprite& sp, const std::string& com);
    Node Alert(const std::string& com, float height);
    Node Alert(const std::string& com, float height, const std::string& canvas);
    std::string Kanma(int val) const;
    std::string Kanma(float val) const;
    std::string Kval(int val) const;
    std::string Rare(int r, const std::string& h) const;
    std::vector<std::map<std::string, std::string>> DataLoad(const std::string& fname);
    void SetVersionInfo(const std::string& txt);

    // ===================================================================================================
    // Sound and scene navigation (base_sound.cpp, base_navigation.cpp)
    // ===================================================================================================
    int _AudioStatus() const;
    void _AudioStatus(int value);
    float _BGMAudioStatus() const;
    void _BGMAudioStatus(float value);
    void AudioVolumAllSet();
    void SetAudioVol(Node g);
    void SetVolumeSimple(Node gm);
    void SoundPyoko();
    engine::AudioSource* SoundOn2(const std::string& src);
    void SoundOn2(const std::string& src, float t);
    void SoundOn2(const AudioClip& src);
    engine::AudioSource* SoundOn(const std::string& src);
    void SoundOn(const AudioClip& aud);
    void SoundOnMuchu();
    void SoundOn(engine::AudioSource* ac, const std::string& src);
    void AudioShot(int idx, const AudioClip& c);
    AudioClip LoadAudioClip(const std::string& aud);
    void ObjOpen(const std::string& names);
    void ObjClose(const std::string& name);
    void LoadScene(const std::string& sc);
    void NextScene();
    void NextScene2();
    void NextScene3();
    void BackScene();
    void BackScene2();
    std::string SceneName() const;
    // Pops the current scene off the back stack and gives the previous one; none when the stack is empty.
    std::optional<std::string> SceneBack();

    // ===================================================================================================
    // Nodes, templates, sprites and colours (base_nodes.cpp)
    // ===================================================================================================
    Node Copy(const std::string& name);
    Node Copy(const std::string& name, Node parent);
    Node Copy(const std::string& name, Node parent, glm::vec3 vec);
    static NodeTemplate GetPrefab(const NodeTemplate& pref, const std::string& name);
    std::vector<Node> ParticleStart(const std::string& pref, int count, Node pg);
    std::vector<Node> ParticleStart(const std::string& pref, int count, glm::vec3 vec);
    std::vector<Node> ParticleStart2(const std::string& pref, int count, Node pg);
    void SetSortingAll(Node gm, const std::optional<std::string>& sLayer, int sOrder);
    std::vector<Node> GetMyChildOnly(Node gm);
    std::vector<Node> GetMyChild(Node gm);
    std::vector<Node> GetAllChild(Node gm);
    void GetAllChild(Node gm, std::vector<Node>& lst);
    void DeleteChild(Node gm);
    void DeleteChild(const std::string& s);
    void Active4T(const std::string& tag, bool act);
    std::vector<Sprite> SplitSprite(const std::string& fileName);
    Sprite LoadSprite(const std::string& name);
    Sprite LoadSprite(const std::string& fileName, const std::string& spriteName);
    Color toColor(const std::string& c, float alh) const;
    void SetColor(Node obj, const std::string& color, float alh);
    void SetColorAll(Node obj, const std::string& color, float alh);
    void ChangeColor(Node obj, const std::string& yescolor, const std::string& nocolor, bool bl);
    Color GetColor(Node obj) const;
    void SetAlpha(Node obj, float alh);
    void SetAlphaAll(Node obj, float alh);
    void Setレイヤー(Node gm, int layer);
    int LayerNameToLayer(const std::string& layname) const;
    int GetLayerMast(const std::vector<std::string>& masks) const;

    // ===================================================================================================
    // Screen layout and camera (base_layout.cpp)
    // ===================================================================================================
    void FillScreen(Node gm);
    void FillScreen(Node gm, int Size);
    void FillScreen(const std::string& target);
    void FillScreenDochi(Node gm);
    void FillScreenWidth(Node gm);
    void FillScreenHeight(Node gm);
    glm::vec3 CamRightTop();
    glm::vec3 CamLeftBottom();
    void SetDisplaySize(Node gm);
    void SetDisplaySize(Node gm, float brt);
    float GetHeightCanvasRate(float rt) const;
    void SetHeightCanvasRate(Node g, float rt);
    void SpritePos(Node gm);
    glm::vec3 ObjSize(Node gm) const;
    glm::vec3 Size(Node gm) const;
    glm::vec3 Size2(Node gm) const;
    void WindowOutDestry();
    void SetPosi(Node g);
    void SetPosi(const std::string& trg1, const std::string& trg2);
    glm::vec3 GetPosi(Node g) const;
    void SetPosiTrg(Node trg);
    bool ifCameraIn(glm::vec3 ps);
    glm::vec3 GetSpriteTopLeftPosition(Node gm) const;
    glm::vec3 GetSpriteTopRightPosition(Node gm) const;
    glm::vec3 GetSpriteBottomLeftPosition(Node gm) const;
    glm::vec3 GetSpriteBottomRightPosition(Node gm) const;
    glm::vec3 RanVec(Node gm, float r);
    void LifeBar(Node bar, float lif, float lifbs);
    void ScrollViewContentsPosiSet(Node ScrollView, Node Contents, int index);
    float ScrollToCoreWidth(engine::ScrollRect* scrollRect, Node go, float align);
    float GetPosX(Node transform) const;
    glm::vec2 RandomCanvasPosition();

    // ===================================================================================================
    // Motion, facing and materials (base_motion.cpp)
    // ===================================================================================================
    void SetVelocity(float direction, float speed);
    float Get角度(glm::vec2 p1, glm::vec2 p2) const;
    float Get角度(float x, float y) const;
    float GetAngle(Node start, Node target) const;
    float GetAngle(glm::vec2 start, glm::vec2 target) const;
    glm::quat getRotation(Node kiten, Node syuten) const;
    glm::quat getRotation2(Node kiten, Node syuten) const;
    glm::quat getRotation3(Node kiten, Node syuten) const;
    void target向き(Node my, Node trg);
    void target向き(Node my, glm::vec3 vec);
    void target向き(Node my, glm::vec3 vec, float add);
    void target向きDt(Node my, glm::vec3 vec);
    void target向きFloatJoyStick(Node my, float x, float y);
    void target向きFloatJoyStick２(Node my, float x, float y);
    void set回転固定();
    glm::quat target向きRotation(Node my, glm::vec3 vec) const;
    void 点滅(Node gm);
    void 切り替え(Node gm, const std::string& img);
    Material MaterialGet(Node g) const;
    void MaterialSet(Node g, const std::string& m);
    void MaterialSet(Node g, const Material& m);
    void MaterialReset(Node g);
    Color ColorAdd(Node obj, float cf);
    void ColorSet(Node obj, const Color& c);
    glm::vec3 AddForceDasyu(Node g, Node trg, float power) const;
    void go吹っ飛ばす(Node my, Node trg, float stop);
    void go吹っ飛ばす(Node my, Node trg, float power, float stop);
    glm::vec3 toMove先(Node my, float Angle, float distance) const;
    glm::vec3 Get吹っ飛び先(Node my, Node trg, float power) const;
    glm::vec3 Get吹っ飛び先2(Node target1, Node target2, float distance) const;
    void bullet発射(Node bull, float Angle, float power);
    void ColliderAllClear(Node gm);
    glm::vec3 CalculateCenterOfMass(const std::vector<Node>& objects) const;
    void JoyStickMoving(float x, float y, float speed);
    void LoadSpriteWWW(engine::RawImage* img, const std::string& url);

    // ===================================================================================================
    // Game-server sends (services/base_send.cpp) and store review (base_review.cpp)
    // ===================================================================================================
    void UserDataSend(const std::string& uid, const std::string& xml);
    void RankSend(const std::string& uid, const std::string& unm, int pint, const std::string& rnknm);
    void RankSend100(const std::string& uid, const std::string& unm, int pint, const std::string& rnknm);
    void AdmSend();
    static std::string USERID();
    void ReviewStart();

private:
    void runOneShotPass(float dt);
    void runLoopPass(float dt);

    // The node rules of the two set-up passes (base_messages.cpp) and the stored volume of a node's
    // audio sources (base_sound.cpp).
    void fontRule(engine::SceneNode& n);
    void builtinFontRule(engine::SceneNode& n);
    void volumeRule(engine::SceneNode& n);
    float storedVolumeFor(const engine::SceneNode& n) const;
    // The template of a path through prefTbl (Copy's cache).
    NodeTemplate cachedTemplate(const std::string& path);
    // Lives as long as this script: an answer of a game-server send reaches the script's callback
    // fields only while the script is there (services/base_send.cpp).
    std::weak_ptr<void> sendLife();
    std::shared_ptr<void> sendLife_;
};

} // namespace game
