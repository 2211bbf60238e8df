// One picture of an image button, decoded once. The button that holds it owns it.
#pragma once

#include <memory>

#include "platform/Graphics.h"

namespace draw {

class CButtonImage {
public:
    explicit CButtonImage(std::unique_ptr<platform::Bitmap> picture);
    virtual ~CButtonImage();

    // Null when the PNG resource or the file is missing or holds no picture.
    static std::unique_ptr<CButtonImage> FromResource(platform::UINT resourceId);
    static std::unique_ptr<CButtonImage> FromFile(const platform::CString& fileName);

    // Never null.
    std::unique_ptr<platform::Bitmap> m_pPicture;
};

}  // namespace draw
