#pragma once
// The local game server on a free loopback port with a certificate made for the test, in a folder of
// its own that goes away with it; point() makes the game's sends reach it.
#include "gameserver/game_server.h"
#include "gameserver/score_store.h"
#include "platform/core/prefs_store.h"
#include "services/game_server_posts.h"
#include "support/temp_dir.h"
#include "support/test_cert.h"

#include <memory>

namespace testsupport {

class LocalGameServer {
public:
    LocalGameServer() : cert_(makeTestCertificate(dir_.path())) {
        gameserver::ServerOptions o;
        o.dataDir = dir_.path() / "data";
        o.certFile = cert_.certFile;
        o.keyFile = cert_.keyFile;
        o.logRequests = false;
        server_ = std::make_unique<gameserver::GameServer>(o);
        server_->start();
    }
    ~LocalGameServer() { server_->stop(); }
    LocalGameServer(const LocalGameServer&) = delete;
    LocalGameServer& operator=(const LocalGameServer&) = delete;

    void point(engine::PrefsStore& prefs) const {
        prefs.setString(game::posts::GameServerUrlKey, server_->baseUrl());
        prefs.setString(game::posts::GameServerCaFileKey, cert_.certFile.string());
    }
    gameserver::GameServer& server() { return *server_; }
    gameserver::ScoreStore& store() { return server_->store(); }

private:
    TempDir dir_{"bugsling-server"};
    TestCertificate cert_;
    std::unique_ptr<gameserver::GameServer> server_;
};

} // namespace testsupport
