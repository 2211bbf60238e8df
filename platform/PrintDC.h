// A device context over a print device: a PDF document written by QPdfWriter. It is a printing
// context, so that off-screen surfaces made over it draw straight onto the page.
#pragma once

#include <QPainter>
#include <QPdfWriter>

#include "platform/DC.h"

namespace platform {

class CPrintDC : public CDC {
public:
    // Starts the document; drawing goes onto its first page.
    explicit CPrintDC(QPdfWriter* writer);
    ~CPrintDC() override;

    // Finishes the document; the context holds nothing afterwards.
    BOOL EndDoc();

private:
    QPainter page_;
};

}  // namespace platform
