// Entry of brellis, pellowar and talvor: the subsystems that exist install
// their seams, then the program shell runs.
#include "builds/install_subsystems.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
    install_subsystems();
    return program_main(argc, argv);
}
