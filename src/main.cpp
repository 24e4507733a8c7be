#include "lib/run.hpp"

int main(int, char**) {
    // Arguments are ignored: the program has no options of its own.
    tovrandel::run();
}
