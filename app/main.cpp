// zintra's entry point: the command line when it is given an address or an option, the window
// otherwise.
#include <signal.h>

#include "app/CommandLine.h"
#include "app/ZintraApp.h"
#include "platform/RunningMark.h"
#include "ui/Words.h"

int main(int argc, char** argv) {
    // First of all, for the window and the command line alike: an installer that replaced this
    // program's files under it would leave an install that is neither the old one nor the new.
    platform::MarkRunning(ZINTRA_NAME);
    // A write past a file-size limit or into a closed pipe then fails with its reason, which the
    // program reports (a page not written, standard output not taken), instead of killing it
    // without a word. The desktop's opener gets the usual dispositions back.
#if defined(SIGXFSZ) && defined(SIGPIPE)
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
#endif
    // One language for the whole run, the window's and the command line's alike.
    zintra::ChooseLanguage();
    // The platform's own words, before its start may have to say that there is no window.
    zintra::GivePlatformItsWords();
    if (const auto status = zintra::RunCommandLine(argc, argv)) {
        return *status;
    }
    zintra::CzintraApp app;
    return app.Run(argc, argv);
}
