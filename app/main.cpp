#include <cstdio>

int main(int argc, char** argv) {
    std::puts("bugsling: the engine is not wired up in this build");
    return 0;
}
