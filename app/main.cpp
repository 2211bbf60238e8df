// zintra's entry point: the command line when it is given an address or an option, the window
// otherwise.
#include "CommandLine.h"

int main(int argc, char** argv) {
    if (const auto status = zintra::RunCommandLine(argc, argv)) {
        return *status;
    }
    // Until the window exists the command line explains itself.
    char help[] = "--help";
    char* helpArgs[] = {argv[0], help, nullptr};
    return zintra::RunCommandLine(2, helpArgs).value_or(1);
}
