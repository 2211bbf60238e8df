// zintra's entry point: the command line when it is given an address or an option, the window
// otherwise.
#include "app/CommandLine.h"
#include "app/ZintraApp.h"

int main(int argc, char** argv) {
    if (const auto status = zintra::RunCommandLine(argc, argv)) {
        return *status;
    }
    zintra::CzintraApp app;
    return app.Run(argc, argv);
}
