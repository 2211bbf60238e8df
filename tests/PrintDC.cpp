#include "PrintDC.h"

#include "platform/qt/DCQt.h"

namespace zintra::testing {

using platform::FALSE;
using platform::TRUE;

CPrintDC::CPrintDC(QPdfWriter* writer) {
    m_bPrinting = TRUE;
    if (writer != nullptr && page_.begin(writer)) {
        Attach(platform::ToHdc(&page_));
    }
}

CPrintDC::~CPrintDC() {
    EndDoc();
}

platform::BOOL CPrintDC::EndDoc() {
    if (Detach() == nullptr) {
        return FALSE;
    }
    return page_.end() ? TRUE : FALSE;
}

}  // namespace zintra::testing
