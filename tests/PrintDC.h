// A device context over a print device, for the off-screen surface's printing path: a PDF
// document written by QPdfWriter. It is a printing context, so that off-screen surfaces made over
// it draw straight onto the page. Only the tests print; the program has no printing.
#pragma once

#include <QPainter>
#include <QPdfWriter>

#include "platform/DC.h"

namespace zintra::testing {

class CPrintDC : public platform::CDC {
public:
    // Starts the document; drawing goes onto its first page.
    explicit CPrintDC(QPdfWriter* writer);
    ~CPrintDC() override;

    // Finishes the document; the context holds nothing afterwards.
    platform::BOOL EndDoc();

private:
    QPainter page_;
};

}  // namespace zintra::testing
