// decant: the game's program. Reads the command line, then hands over to the game.

#include "game/CommandLine.h"

#include <cstdio>
#include <variant>

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "decant";
    const auto parsed = decant::CommandLine::Parse(argc, argv);
    if (const auto* error = std::get_if<decant::CommandLineError>(&parsed)) {
        std::fprintf(stderr, "decant: %s\nTry '%s --help' for more information.\n", error->message.c_str(), program);
        return 2;
    }
    const auto& options = std::get<decant::CommandLineOptions>(parsed);
    if (options.help) {
        std::fputs(decant::CommandLine::Usage("decant").c_str(), stdout);
        return 0;
    }
    return 0;
}
