// Fakes for the Download command's seams. They log every call in one shared journal so a test can
// check what happened and in which order.
#pragma once

#include <string>
#include <vector>

#include "link/DownloadCommand.h"
#include "ui/Words.h"

namespace zintra::testing {

struct Journal {
    std::vector<std::string> events;
    std::vector<Text> messages;
    std::vector<Text> pages;
};

class FakeUi final : public DownloadUi {
public:
    FakeUi(Journal& j, Text address) : journal_(j), address_(std::move(address)) {}
    Text ReadAddress() override {
        journal_.events.push_back("read");
        return address_;
    }
    // What the user would read: the report in the program's words.
    void Tell(const DownloadReport& report) override {
        journal_.events.push_back("message");
        journal_.messages.push_back(DownloadMessage(report));
    }
    void SetAddress(const Text& text) override {
        journal_.events.push_back(text.empty() ? "clear" : "set");
        address_ = text;
    }
    const Text& address() const { return address_; }

private:
    Journal& journal_;
    Text address_;
};

class FakeWriter final : public LinkPageWriter {
public:
    explicit FakeWriter(Journal& j, bool succeed = true) : journal_(j), succeed_(succeed) {}
    PageWriteResult WriteLinkPage(const Text& linkText) override {
        journal_.events.push_back("write");
        journal_.pages.push_back(linkText);
        if (!succeed_) {
            return {false, Text(u"/w/click.html"), u"Is a directory"};
        }
        return {true, {}, {}};
    }
    ShownPath PagePath() override { return Text(u"/w/click.html"); }

private:
    Journal& journal_;
    bool succeed_;
};

class FakeOpener final : public LinkPageOpener {
public:
    explicit FakeOpener(Journal& j, bool succeed = true) : journal_(j), succeed_(succeed) {}
    bool OpenLinkPage() override {
        journal_.events.push_back("open");
        return succeed_;
    }

private:
    Journal& journal_;
    bool succeed_;
};

}  // namespace zintra::testing
