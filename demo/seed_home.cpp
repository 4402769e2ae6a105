// lanhu-demo-seed FOLDER: prepares a program folder for the offline demo, with the holdings
// file as first shipped, so the monitor has something to watch at once.

#include "platform/files.h"
#include "tools/reset.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lanhu-demo-seed FOLDER\n";
        return 2;
    }
    std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!writeFileAtomic(folder + "/1.ini", defaultHoldingsBytes())) {
        std::cerr << "lanhu-demo-seed: cannot write " << folder << "/1.ini\n";
        return 1;
    }
    return 0;
}
