// One press of Download: which message, which page, which open request, in which order.
#include <gtest/gtest.h>

#include "CStringOps.h"
#include "FakeDownloadSeams.h"
#include "KoreanTexts.h"
#include "TextUnits.h"
#include "link/AddressConversion.h"

namespace zintra {
namespace {

using testing::FakeOpener;
using testing::FakeUi;
using testing::FakeWriter;
using testing::Journal;
using Events = std::vector<std::string>;

// The tests build their link addresses by adding a tail to this prefix, with each '/' of the path
// written as %2F. One rejected case also cuts it to 20 characters, so it must stay longer than
// that.
const Text kPrefix = u"http://voice.example.com/voicereple/voice_linktag?vr=vr";

TEST(DownloadCommand, RejectedAddressesGetTheirMessageAndNoPage) {
    struct Case {
        Text address;
        const char16_t* message;
        DownloadOutcome outcome;
    };
    // The match starts at the first character and minds case: a leading space, HTTP in capitals or
    // a prefix cut to 20 characters is refused. Nothing is trimmed first, so three spaces count as
    // a wrong address and only the empty text gives the Empty outcome.
    const Case cases[] = {
        {u"", korean::kMsgEmpty, DownloadOutcome::Empty},
        {u"   ", korean::kMsgNotLinkTag, DownloadOutcome::NotLinkTag},
        {u" " + kPrefix + u"%2Fa.mp3", korean::kMsgNotLinkTag, DownloadOutcome::NotLinkTag},
        {u"HTTP://voice.example.com/voicereple/voice_linktag?vr=vr%2Fa.mp3", korean::kMsgNotLinkTag,
         DownloadOutcome::NotLinkTag},
        {Left(kPrefix, 20), korean::kMsgNotLinkTag, DownloadOutcome::NotLinkTag},
    };
    for (const Case& c : cases) {
        // A new journal for each case keeps the events of one press apart from the next. It is
        // declared before the fakes that record into it, so it outlives them.
        Journal j;
        FakeUi ui(j, c.address);
        FakeWriter writer(j);
        FakeOpener opener(j);
        EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), c.outcome);
        // The message is up (and dismissed) before the box is emptied.
        EXPECT_EQ(j.events, (Events{"read", "message", "clear"}));
        ASSERT_EQ(j.messages.size(), 1u);
        EXPECT_EQ(j.messages[0], c.message);
        EXPECT_TRUE(ui.address().empty());
    }
}

TEST(DownloadCommand, LinkTagAddressWritesThenOpensThenEmptiesTheBox) {
    Journal j;
    FakeUi ui(j, kPrefix + u"%2Fdir1%2Fvoice7.mp3");
    FakeWriter writer(j);
    FakeOpener opener(j);
    EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
    EXPECT_EQ(j.events, (Events{"read", "write", "open", "clear"}));
    EXPECT_TRUE(j.messages.empty());
    ASSERT_EQ(j.pages.size(), 1u);
    // The tail %2Fdir1%2Fvoice7.mp3 is decoded to /dir1/voice7.mp3 and joined to the media address
    // ending in vr. The markup is spelt out here, so a change to the page's wording fails at this
    // line.
    EXPECT_EQ(j.pages[0],
              u"<a href=http://media.example.com/vr/dir1/voice7.mp3>"
              u"Please save it by clicked right mouse button.</a>");
    EXPECT_TRUE(ui.address().empty());
}

TEST(DownloadCommand, ExactlyThePrefixIsAccepted) {
    Journal j;
    FakeUi ui(j, kPrefix);
    FakeWriter writer(j);
    FakeOpener opener(j);
    EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
    ASSERT_EQ(j.pages.size(), 1u);
    // The expected text comes from ComposeLinkText itself, so this checks the link target; the
    // markup around it is pinned by the test before.
    EXPECT_EQ(j.pages[0], ComposeLinkText(u"http://media.example.com/vrht"));
    EXPECT_TRUE(j.messages.empty());
}

TEST(DownloadCommand, SameAddressTwiceGivesTheSamePage) {
    Journal j;
    FakeWriter writer(j);
    FakeOpener opener(j);
    for (int press = 0; press < 2; ++press) {
        // The box is made anew for each press because a press empties it. The writer and opener
        // carry over, so anything the first press left in them could show in the second page.
        FakeUi ui(j, kPrefix + u"%2Fa%2Fb.mp3?x");
        OnBnClickedDownload(ui, writer, opener);
    }
    ASSERT_EQ(j.pages.size(), 2u);
    EXPECT_EQ(j.pages[0], j.pages[1]);
}

TEST(DownloadCommand, UnwrittenPageIsNotOpenedAndTheUserIsTold) {
    Journal j;
    FakeUi ui(j, kPrefix + u"%2Fa.mp3");
    FakeWriter writer(j, /*succeed=*/false);
    FakeOpener opener(j);
    EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageNotWritten);
    // There is no open event: a failed write ends the attempt, yet the box is still emptied once
    // the message has been shown.
    EXPECT_EQ(j.events, (Events{"read", "write", "message", "clear"}));
    ASSERT_EQ(j.messages.size(), 1u);
    EXPECT_EQ(j.messages[0],
              u"링크 페이지를 저장하지 못했습니다.\n경로: /w/click.html\n이유: Is a directory");
    EXPECT_TRUE(ui.address().empty());
}

TEST(DownloadCommand, FailedOpenTellsWhereThePageIs) {
    Journal j;
    FakeUi ui(j, kPrefix + u"%2Fa.mp3");
    FakeWriter writer(j);
    FakeOpener opener(j, /*succeed=*/false);
    EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageNotOpened);
    EXPECT_EQ(j.events, (Events{"read", "write", "open", "message", "clear"}));
    ASSERT_EQ(j.messages.size(), 1u);
    EXPECT_NE(j.messages[0].find(u"/w/click.html"), Text::npos);
    // With a start position of 0, rfind tries only the beginning, so a result of 0 means that the
    // message starts with this sentence.
    EXPECT_EQ(j.messages[0].rfind(u"링크 페이지를 열지 못했습니다.", 0), 0u);
}

// A folder's name can hold any character but '/': its control characters are shown, so that the
// message keeps its own lines and a terminal showing it obeys nothing in it.
TEST(DownloadCommand, MessagesShowControlCharactersOfAPath) {
    struct Case {
        const char* name;
        Text path;
        Text shown;
    };
    const Case cases[] = {
        {"plain", u"/w/폴더 \\x/click.html", u"/w/폴더 \\x/click.html"},
        {"line feed and tab", u"/w/a\nb\tc/click.html", u"/w/a\\x0Ab\\x09c/click.html"},
        {"escape sequence", u"/w/\x1b[2J/click.html", u"/w/\\x1B[2J/click.html"},
        {"NUL, DEL and CSI", testing::Units({u'/', 0, 0x7F, 0x9B, 0xA0}),
         u"/\\x00\\x7F\\u009B\u00A0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            PageNotWrittenMessage({false, c.path, u"Is a directory"}),
            u"링크 페이지를 저장하지 못했습니다.\n경로: " + c.shown + u"\n이유: Is a directory");
        EXPECT_EQ(
            PageNotOpenedMessage(c.path),
            u"링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요.\n경로: " + c.shown);
    }
}

}  // namespace
}  // namespace zintra
