// The cached node lookups of Base. Scripts call GO every frame, so each answer is kept per script; the
// three forms differ on purpose in when they trust what they kept.
#include "framework/Base.h"

#include "platform/core/engine.h"

namespace game {

namespace {

// A path key ends with "_", so it never clashes with a single name in the same cache.
std::string pathKey(const std::vector<std::string>& nms) {
    std::string key;
    for (const std::string& n : nms) {
        key += n;
        key += '_';
    }
    return key;
}

} // namespace

engine::Node Base::GO(const std::string& nm) {
    // Kept without any check: a miss stays a miss for this script, and a node destroyed since reads
    // as missing through its handle.
    if (auto it = _got.find(nm); it != _got.end())
        return it->second;
    Node found = engine().find(nm);
    _got.emplace(nm, found);
    return found;
}

engine::Node Base::GO(const std::vector<std::string>& nms) {
    const std::string key = pathKey(nms);
    auto it = _got.find(key);
    if (it != _got.end() && it->second)
        return it->second;

    // After a miss the next name is searched in the whole scene again.
    Node cur;
    for (const std::string& name : nms) {
        if (!cur)
            cur = engine().find(name);
        else
            cur = cur->findChild(name);
    }
    _got[key] = cur;
    return cur;
}

engine::Node Base::GO(Node gm, const std::vector<std::string>& nms) {
    auto& cache = _ggot[gm];
    const std::string key = pathKey(nms);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    Node cur = gm;
    for (const std::string& name : nms) {
        Node next = cur->findChild(name);
        if (!next)
            throw engine::MissingNodeError("GO: \"" + cur->name() + "\" has no child \"" + name + "\"");
        cur = next;
    }
    cache.emplace(key, cur);
    return cur;
}

} // namespace game
