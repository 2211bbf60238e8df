// Writes the page for one link-tag address in the working directory, as a press of Download does,
// and says on standard output (UTF-8) what came of it: the page's text, then "written" or the
// message the user would see. For tests that plant things in a folder from the host's side.
#include <string>

#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"
#include "link/LinkPageFile.h"
#include "link/Utf8.h"
#include "ui/Words.h"

#include "platform/win32/WindowsApi.h"

namespace {

void Print(const std::string& text) {
    ::DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<::DWORD>(text.size()),
                &written, nullptr);
}

}  // namespace

int main() {
    const zintra::Text address = zintra::LinkTagPrefix() + u"%2Fplanted%2Fvoice.mp3";
    Print("page " + zintra::WideToUtf8(zintra::LinkTextForAddress(address)) + "\n");
    zintra::LinkPageFileWriter writer;
    const zintra::PageWriteResult result =
        writer.WriteLinkPage(zintra::LinkTextForAddress(address));
    Print(result.written ? std::string("written\n")
                         : zintra::WideToUtf8(zintra::PageNotWrittenMessage(result)) + "\n");
    return result.written ? 0 : 1;
}
