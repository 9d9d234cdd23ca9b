// Game-server sends of Base (the store review is in framework/base_review.cpp). They live here, beside
// the posts they make, so that the framework includes nothing of services.
#include "framework/Base.h"

#include <random>
#include <utility>

#include "data/data_helpers.h"
#include "platform/core/log.h"
#include "services/game_server_posts.h"

namespace game {

namespace {

// The hand-back of a send whose answer goes to a callback field of the script. The field is read
// when the answer arrives (so it may be set until then), and only while the script still lives: a
// script destroyed in the meantime takes its callbacks with it.
template <class CallBack>
std::function<void(const std::string&)> toField(std::weak_ptr<void> life, CallBack* field) {
    return [life = std::move(life), field](const std::string& txt) {
        engine::Log::info("Task Run End >- Callback");
        if (life.expired())
            return;
        CallBack callback = *field; // its value at this moment; the call may replace the field
        if (callback)
            callback(txt);
    };
}

posts::Post rankPost(std::string path, const std::string& uid, const std::string& unm, int pint,
                     const std::string& rnknm, const std::string& appid) {
    posts::Post post;
    post.path = std::move(path);
    post.query = {{"p", std::to_string(pint)}, {"id", uid}, {"appid", appid}, {"un", unm}, {"rn", rnknm}};
    post.patternLog = true;
    return post;
}

} // namespace

std::weak_ptr<void> Base::sendLife() {
    if (!sendLife_)
        sendLife_ = std::make_shared<char>();
    return sendLife_;
}

void Base::UserDataSend(const std::string& uid, const std::string& xml) {
    id = uid;
    engine::Log::info("Task Run Start");
    posts::Post post;
    post.path = "/Info/UserPlayInfo.aspx";
    post.form = engine::HttpFields{{"xml", xml}, {"id", uid}, {"appid", appid}};
    post.patternLog = true;
    posts::Send(engine(), std::move(post), nullptr);
}

void Base::RankSend(const std::string& uid, const std::string& unm, int pint, const std::string& rnknm) {
    id = uid;
    engine::Log::info("Task Run Start");
    posts::Send(engine(), rankPost("/Info/Rank.aspx", uid, unm, pint, rnknm, appid),
                toField(sendLife(), &_wcCallBack));
}

void Base::RankSend100(const std::string& uid, const std::string& unm, int pint, const std::string& rnknm) {
    id = uid;
    engine::Log::info("Task Run Start");
    posts::Send(engine(), rankPost("/Info/Rank100.aspx", uid, unm, pint, rnknm, appid),
                toField(sendLife(), &_wcCallBack));
}

void Base::AdmSend() {
    engine::Log::info("Task Run Start");
    posts::Post post;
    post.path = "/Info/Admob.aspx";
    post.query = {{"appid", appid}};
    post.failAnswer = "EXP";
    post.patternLog = true;
    posts::Send(engine(), std::move(post), toField(sendLife(), &_AdmwcCallBack));
}

std::string Base::USERID() {
    // A version 4 UUID from the system's random source, not the game's seedable generator: two players
    // who start with the same seed must still get different ids.
    static thread_local std::random_device source;
    unsigned char bytes[16];
    for (int k = 0; k < 16; k += 4) {
        std::uint32_t r = source();
        for (int b = 0; b < 4; ++b)
            bytes[k + b] = static_cast<unsigned char>(r >> (8 * b));
    }
    return data::UuidV4Text(bytes);
}

} // namespace game
