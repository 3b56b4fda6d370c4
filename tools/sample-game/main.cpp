// zvr-sample-game PREFIX: installs the sample game into a Wine prefix for the demo and the tests.
#include "sample-game/SampleGame.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    // Anything other than exactly one argument, or an argument starting with a dash such as -h,
    // gets the usage text and exit code 2.
    if (argc != 2 || std::string(argv[1]).rfind("-", 0) == 0) {
        std::cerr
            << "usage: zvr-sample-game PREFIX\n"
               "  Installs Motocross Madness 2 sample files into the Wine prefix PREFIX (made when\n"
               "  missing): registry value, mcm2.exe, profiles Speedy and Rookie, tracks, RES\\BIKE.RES.\n";
        return 2;
    }
    try {
        const zvr::SampleGame game = zvr::WriteSampleGame(argv[1]);
        std::cout << "Sample game installed at " << game.GameDir << "\n"
                  << "  (" << std::filesystem::weakly_canonical(game.HostGameDir).string() << ")\n"
                  << "Profiles: Speedy, Rookie. Run the recorder with WINEPREFIX=" << argv[1] << "\n";
        return 0;
    } catch (const std::exception& e) {
        // Any failure while installing, including filesystem errors, is reported on one line with
        // exit code 1.
        std::cerr << "zvr-sample-game: " << e.what() << "\n";
        return 1;
    }
}
