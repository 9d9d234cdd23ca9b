#pragma once

#include "framework/Base.h"

namespace game {

// A number that counts up to a new value in about ten steps, one per period, with a coin sound each.
class _NbCountUp : public Base {
private:
    int addnumb = 0;
    int adval = 0;

public:
    int numb = 0;

    int AddNumb() const { return addnumb; }
    void AddNumb(int n);

    void Start2() override;
    void Update2() override;
    void TimeUpdate() override;
};

} // namespace game
