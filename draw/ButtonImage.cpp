/*
 * Loads a button's picture from a resource or a file, both factories handing the bitmap they get
 * to one shared null check.
 */
#include "draw/ButtonImage.h"

namespace draw {

CButtonImage::CButtonImage(std::unique_ptr<platform::Bitmap> picture)
    : m_pPicture(std::move(picture)) {}

CButtonImage::~CButtonImage() = default;

namespace {

std::unique_ptr<CButtonImage> Holding(std::unique_ptr<platform::Bitmap> picture) {
    // The constructor takes a null picture unchecked, so this test alone keeps m_pPicture non-null
    // for both factories.
    return picture != nullptr ? std::make_unique<CButtonImage>(std::move(picture)) : nullptr;
}

}  // namespace

std::unique_ptr<CButtonImage> CButtonImage::FromResource(platform::UINT resourceId) {
    return Holding(platform::Bitmap::FromResource(static_cast<int>(resourceId)));
}

std::unique_ptr<CButtonImage> CButtonImage::FromFile(const platform::CString& fileName) {
    return Holding(platform::Bitmap::FromFile(fileName));
}

}  // namespace draw
