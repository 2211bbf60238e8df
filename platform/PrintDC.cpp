/*
 * Paints a PDF through a painter that stays attached to the base context until EndDoc.
 */
#include "platform/PrintDC.h"

#include "platform/qt/DCQt.h"

namespace platform {

CPrintDC::CPrintDC(QPdfWriter* writer) {
    m_bPrinting = TRUE;
    if (writer != nullptr && page_.begin(writer)) {
        Attach(ToHdc(&page_));
    }
}

CPrintDC::~CPrintDC() {
    EndDoc();
}

BOOL CPrintDC::EndDoc() {
    // Detaching comes first, so the destructor's repeat call stops here.
    if (Detach() == nullptr) {
        return FALSE;
    }
    return page_.end() ? TRUE : FALSE;
}

}  // namespace platform
