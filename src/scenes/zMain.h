#pragma once

#include "framework/Base.h"

namespace game {

// The encyclopedia: every bug of the master table in pages of nine, in table order. Bugs not owned
// yet show as black silhouettes named "???"; the heading counts the owned ones.
class zMain : public Base {
private:
    int idx = 0; // the page shown, from 0

public:
    static constexpr int PageSize = 9;

    void Start2() override;
    void Update2() override {}

    void Set();
    void Next();
    void Back();

    int Page() const { return idx; }

private:
    int lastPage() const;
    // Puts the k-th entry of a page into its cell of the 3 x 3 grid that fills "Contetns".
    void placeInGrid(Node entry, Node contents, int k);
};

} // namespace game
