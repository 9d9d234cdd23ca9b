// Weak placeholders for the message, sound and navigation families of Base, so that the start sequence
// links before those families land in base_messages.cpp, base_sound.cpp and base_navigation.cpp. Their
// definitions replace these at link time; this file goes once they are all in.
#include "framework/Base.h"

// A weak definition gives way silently when another object file defines the same member normally;
// without the attribute the two would clash as duplicate symbols. The match is by full signature,
// so each overload, and the const and non-const forms, needs its own replacement.
#define BUGSLING_PLACEHOLDER __attribute__((weak))

namespace game {

// Answers the caller's fallback text whatever the key; the overload without a fallback answers an
// empty string.
BUGSLING_PLACEHOLDER std::string Base::Msg(const std::string&, const std::string& def) { return def; }
BUGSLING_PLACEHOLDER std::string Base::Msg(const std::string&) { return std::string(); }
// The first text is returned unchanged and the second is ignored.
BUGSLING_PLACEHOLDER std::string Base::Lan(const std::string& jp, const std::string&) { return jp; }
BUGSLING_PLACEHOLDER void Base::SetComm(const std::string&, const std::string&, const std::string&) {}
// Unlike its neighbours, this one leaves state behind: _oneTimeFlg is true after the call.
BUGSLING_PLACEHOLDER void Base::OneTimeEvent() { _oneTimeFlg = true; }
BUGSLING_PLACEHOLDER void Base::MyOneTimeEvent(Node) {}
// The three Alert forms hand back an empty node, so a caller has to test the result before using
// it.
BUGSLING_PLACEHOLDER engine::Node Base::Alert(const Sprite&, const std::string&) { return {}; }
BUGSLING_PLACEHOLDER engine::Node Base::Alert(const std::string&, float) { return {}; }
BUGSLING_PLACEHOLDER engine::Node Base::Alert(const std::string&, float, const std::string&) { return {}; }
// Plain decimal digits with no grouping: 1234567 gives "1234567".
BUGSLING_PLACEHOLDER std::string Base::Kanma(int val) const { return std::to_string(val); }
// std::to_string writes a float with six decimals, so 1.5f gives "1.500000".
BUGSLING_PLACEHOLDER std::string Base::Kanma(float val) const { return std::to_string(val); }
BUGSLING_PLACEHOLDER std::string Base::Kval(int val) const { return std::to_string(val); }
BUGSLING_PLACEHOLDER std::string Base::Rare(int, const std::string&) const { return std::string(); }
// No rows at all, so a loop over the result runs zero times.
BUGSLING_PLACEHOLDER std::vector<std::map<std::string, std::string>> Base::DataLoad(const std::string&) {
    return {};
}
BUGSLING_PLACEHOLDER void Base::SetVersionInfo(const std::string&) {}

// 1 here and 0.5 for the music are the same values base_sound.cpp falls back to when nothing is
// stored. The setters drop their argument, so after setting 0 this still answers 1.
BUGSLING_PLACEHOLDER int Base::_AudioStatus() const { return 1; }
BUGSLING_PLACEHOLDER void Base::_AudioStatus(int) {}
BUGSLING_PLACEHOLDER float Base::_BGMAudioStatus() const { return 0.5f; }
BUGSLING_PLACEHOLDER void Base::_BGMAudioStatus(float) {}
BUGSLING_PLACEHOLDER void Base::AudioVolumAllSet() {}
BUGSLING_PLACEHOLDER void Base::SetAudioVol(Node) {}
BUGSLING_PLACEHOLDER void Base::SetVolumeSimple(Node) {}
BUGSLING_PLACEHOLDER void Base::SoundPyoko() {}
// Null is also what the real version returns when the scene has no sound player.
BUGSLING_PLACEHOLDER engine::AudioSource* Base::SoundOn2(const std::string&) { return nullptr; }
BUGSLING_PLACEHOLDER void Base::SoundOn2(const std::string&, float) {}
BUGSLING_PLACEHOLDER void Base::SoundOn2(const AudioClip&) {}
BUGSLING_PLACEHOLDER engine::AudioSource* Base::SoundOn(const std::string&) { return nullptr; }
BUGSLING_PLACEHOLDER void Base::SoundOn(const AudioClip&) {}
BUGSLING_PLACEHOLDER void Base::SoundOnMuchu() {}
BUGSLING_PLACEHOLDER void Base::SoundOn(engine::AudioSource*, const std::string&) {}
BUGSLING_PLACEHOLDER void Base::AudioShot(int, const AudioClip&) {}
BUGSLING_PLACEHOLDER Base::AudioClip Base::LoadAudioClip(const std::string&) { return nullptr; }
BUGSLING_PLACEHOLDER void Base::ObjOpen(const std::string&) {}
BUGSLING_PLACEHOLDER void Base::ObjClose(const std::string&) {}
BUGSLING_PLACEHOLDER void Base::LoadScene(const std::string&) {}
BUGSLING_PLACEHOLDER void Base::NextScene() {}
BUGSLING_PLACEHOLDER void Base::NextScene2() {}
BUGSLING_PLACEHOLDER void Base::NextScene3() {}
BUGSLING_PLACEHOLDER void Base::BackScene() {}
BUGSLING_PLACEHOLDER void Base::BackScene2() {}
BUGSLING_PLACEHOLDER std::string Base::SceneName() const { return std::string(); }
// The same answer as an empty back stack, for which BackScene2 loads nothing.
BUGSLING_PLACEHOLDER std::optional<std::string> Base::SceneBack() { return std::nullopt; }

} // namespace game
