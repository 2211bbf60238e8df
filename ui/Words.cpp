/*
 * Turns outcomes reported by the lower layers into text in the spoken language. DownloadMessage
 * picks the wording for a press and leaves the building of it to the narrower functions, which
 * escape outside strings before placing them in a sentence. ChooseLanguage has to run before
 * GivePlatformItsWords, which looks its words up at the moment of the call.
 */
#include "ui/Words.h"

#include "link/EscapeText.h"
#include "platform/SystemLanguage.h"
#include "platform/SystemWords.h"

namespace zintra {

Text AddressKindMessage(AddressKind kind) {
    switch (kind) {
        case AddressKind::Empty:
            return SayText(Word::kAddressEmpty);
        case AddressKind::NotLinkTag:
            return SayText(Word::kAddressNotLinkTag);
        case AddressKind::LinkTag:
            break;
    }
    return {};
}

Text ShownPathText(const ShownPath& where) {
    // Only the path is escaped; the note on a removed folder is the catalogue's own text and is
    // appended afterwards as it stands.
    return EscapeText(where.path) +
           (where.directoryRemoved ? SayText(Word::kWorkingFolderRemoved) : Text());
}

Text PageNotWrittenMessage(const PageWriteResult& result) {
    return SayText(Word::kPageNotWritten, {ShownPathText(result.where), EscapeText(result.reason)});
}

Text PageNotOpenedMessage(const ShownPath& where) {
    return SayText(Word::kPageNotOpened, {ShownPathText(where)});
}

Text DownloadMessage(const DownloadReport& report) {
    switch (report.outcome) {
        case DownloadOutcome::Empty:
            return AddressKindMessage(AddressKind::Empty);
        case DownloadOutcome::NotLinkTag:
            return AddressKindMessage(AddressKind::NotLinkTag);
        case DownloadOutcome::PageNotWritten:
            // Rebuilds a write result from the report so both callers share one wording; the false
            // is not read there, only the path and the reason are.
            return PageNotWrittenMessage({false, report.page, report.reason});
        case DownloadOutcome::PageNotOpened:
            return PageNotOpenedMessage(report.page);
        case DownloadOutcome::PageOpened:
            break;
    }
    return {};
}

void ChooseLanguage() {
    SpeakLanguage(LanguageFor(platform::SystemLanguages()));
}

void GivePlatformItsWords() {
    // Words looked up here stay in the language spoken now, so a later change of language needs
    // this call again.
    platform::SetSystemWords({.ok = SayText(Word::kOkButton),
                              .yes = SayText(Word::kYesButton),
                              .no = SayText(Word::kNoButton),
                              .cancel = SayText(Word::kCancelButton),
                              .minimize = SayText(Word::kMinimizeMenu),
                              .close = SayText(Word::kCloseMenu),
                              .cannotOpenWindow = Say(Word::kCannotOpenWindow),
                              .noDisplay = Say(Word::kNoDisplay),
                              .language = std::string(SpokenLanguage())});
}

}  // namespace zintra
