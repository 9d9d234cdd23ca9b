// Sound routing through the scene's sound player, the two stored sound settings and the volume passes.
#include "framework/Base.h"

#include "framework/_SoundScript.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

namespace game {

namespace {

// The scene's sound player, through this script's cached lookup: a script that asked before
// "_SoundControl" existed keeps missing it, as the lookup cache does for every name.
_SoundScript* soundPlayer(Base& b) {
    Base::Node n = b.GO("_SoundControl");
    if (!n)
        return nullptr;
    return n->script<_SoundScript>();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Stored settings

int Base::_AudioStatus() const {
    return engine().prefs().getInt(_AudioStatusKey, 1);
}

void Base::_AudioStatus(int value) {
    engine().prefs().setInt(_AudioStatusKey, value);
}

float Base::_BGMAudioStatus() const {
    return engine().prefs().getFloat(_BGMAudioStatusKey, 0.5f);
}

void Base::_BGMAudioStatus(float value) {
    engine().prefs().setFloat(_BGMAudioStatusKey, value);
}

float Base::storedVolumeFor(const engine::SceneNode& n) const {
    // Only the exact name "BGM" is music; everything else follows the effect switch.
    return n.name() == "BGM" ? _BGMAudioStatus() : static_cast<float>(_AudioStatus());
}

// ---------------------------------------------------------------------------------------------------
// Volume passes

void Base::AudioVolumAllSet() {
    try {
        for (const Node& h : engine().allNodes()) {
            engine::SceneNode* n = h.get();
            if (!n)
                continue;
            for (auto* src : n->getAll<engine::AudioSource>())
                src->volume = storedVolumeFor(*n);
        }
    } catch (const std::exception& e) {
        engine::Log::info(e.what());
    }
}

void Base::SetAudioVol(Node g) {
    if (auto* src = g->get<engine::AudioSource>())
        src->volume = storedVolumeFor(*g);
    // Children are copied first: a volume change never reshapes the tree, but the walk should not care.
    std::vector<Node> kids = g->children();
    for (const Node& c : kids)
        if (c)
            SetAudioVol(c);
}

void Base::SetVolumeSimple(Node gm) {
    const int a = _AudioStatus();
    _AudioStatus(a == 1 ? 0 : 1);
    // The button stays dimmed while the sound is off.
    SetAlpha(gm, a == 1 ? 0.5f : 1.0f);
    for (const Node& h : GetMyChild(node()))
        for (auto* src : h->getAll<engine::AudioSource>())
            src->volume = storedVolumeFor(*h);
    if (_SoundScript* player = soundPlayer(*this))
        player->RefVolume();
}

// ---------------------------------------------------------------------------------------------------
// Playing

engine::AudioSource* Base::SoundOn2(const std::string& src) {
    try {
        if (_SoundScript* player = soundPlayer(*this))
            return player->_SoundOn(src);
    } catch (...) {
    }
    return nullptr;
}

void Base::SoundOn2(const std::string& src, float t) {
    AddTimerAction(
        [this, src] {
            if (_SoundScript* player = soundPlayer(*this))
                player->_SoundOn(src);
        },
        t);
}

void Base::SoundOn2(const AudioClip& src) {
    if (_SoundScript* player = soundPlayer(*this))
        player->_SoundOn(src);
}

void Base::SoundPyoko() {
    try {
        SoundOn2("pichu");
    } catch (...) {
    }
}

engine::AudioSource* Base::SoundOn(const std::string& src) {
    if (!isInsideCamera)
        return nullptr;
    if (_SoundScript* player = soundPlayer(*this))
        return player->_SoundOn(src);
    return nullptr;
}

void Base::SoundOn(const AudioClip& aud) {
    if (!isInsideCamera)
        return;
    if (_SoundScript* player = soundPlayer(*this))
        player->_SoundOn(aud);
}

void Base::SoundOnMuchu() {
    SoundOn("pichu");
}

void Base::SoundOn(engine::AudioSource* ac, const std::string& src) {
    if (!isInsideCamera)
        return;
    try {
        AudioClip clip = engine().resources().loadAudioClip("Audio/" + src);
        audTbl[src] = clip;
        if (ac && clip)
            ac->playOneShot(clip, 1.0f);
    } catch (...) {
    }
}

void Base::AudioShot(int idx, const AudioClip& c) {
    auto it = _audTbl.find(idx);
    // A node made in an earlier scene is gone with it: the index gets a fresh node in this one.
    if (it == _audTbl.end() || !it->second) {
        Node n = engine().createNode("AudioShot" + std::to_string(idx));
        auto& src = n->add<engine::AudioSource>();
        src.playOnAwake = false;
        it = _audTbl.insert_or_assign(idx, n).first;
    }
    if (c)
        it->second->require<engine::AudioSource>().playOneShot(c, 1.0f);
}

Base::AudioClip Base::LoadAudioClip(const std::string& aud) {
    try {
        return engine().resources().loadAudioClip("Audio/" + aud);
    } catch (...) {
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------
// Node switches behind the tap sound

void Base::ObjOpen(const std::string& names) {
    SoundOn2("pichu");
    std::vector<std::string> path;
    std::size_t k = 0;
    while (true) {
        std::size_t comma = names.find(',', k);
        path.push_back(names.substr(k, comma == std::string::npos ? std::string::npos : comma - k));
        if (comma == std::string::npos)
            break;
        k = comma + 1;
    }
    if (Node n = GO(path))
        n->setActive(true);
}

void Base::ObjClose(const std::string& name) {
    SoundOn2("pichu");
    if (Node n = GO(name))
        n->setActive(false);
}

} // namespace game
