// Game-server sends and the store review. Placeholders until the game-server client is built: each
// returns at once and calls no callback.
#include "framework/Base.h"

namespace game {

void Base::UserDataSend(const std::string&, const std::string&) {}
void Base::RankSend(const std::string&, const std::string&, int, const std::string&) {}
void Base::RankSend100(const std::string&, const std::string&, int, const std::string&) {}
void Base::AdmSend() {}
std::string Base::USERID() { return std::string(); }
void Base::ReviewStart() {}

} // namespace game
