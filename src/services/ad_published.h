#pragma once

// A published advert controller must stay usable after the node that carried it has gone with its
// scene: other scenes reach it through its static, and its advert's events arrive later still. The
// engine frees a script with its node, so a published controller hands its state to a detached copy
// (a script on no node) as it goes; handlers reach whichever object currently stands for the
// controller through a shared cell.

#include <memory>
#include <vector>

namespace game::ads {

template <class T> class Published {
public:
    explicit Published(T* self) : cell_(std::make_shared<T*>(self)) {}

    // For handlers: locks to the controller now standing in, or to null once none does.
    std::weak_ptr<T*> weak() const { return cell_; }
    static T* get(const std::weak_ptr<T*>& weak) {
        auto cell = weak.lock();
        return cell ? *cell : nullptr;
    }

    // Called from the controller's destructor. When `published` points at `self`, `makeCopy` builds
    // the detached stand-in (fields moved over), which takes the static and the cell; otherwise the
    // cell is cleared and handlers do nothing from now on.
    template <class MakeCopy> void retire(T* self, T*& published, bool detached, MakeCopy makeCopy) {
        if (detached || published != self) {
            if (published == self)
                published = nullptr;
            *cell_ = nullptr;
            return;
        }
        std::unique_ptr<T> copy = makeCopy();
        copy->published_.cell_ = cell_;
        *cell_ = copy.get();
        published = copy.get();
        keep().push_back(std::move(copy));
    }

    // For controllers that are never published: handlers stop reaching this one.
    void clear() { *cell_ = nullptr; }

private:
    // Stand-ins live for the rest of the process: they are few (one per published controller whose
    // node went away) and may be reached at any time.
    static std::vector<std::unique_ptr<T>>& keep() {
        static std::vector<std::unique_ptr<T>> list;
        return list;
    }
    std::shared_ptr<T*> cell_;
};

} // namespace game::ads
