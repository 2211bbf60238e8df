// The program's resources by type and numeric id (":/PNG/136" on Qt, resources of that type on
// Windows), the pictures they hold, and the program's icon.
#pragma once

#include <string>

#include "platform/Image.h"
#include "platform/WinTypes.h"

namespace platform {

// The resource's bytes; empty when there is no such resource.
std::string FindResource(int id, const CString& type);
// The same resource made for a screen of `scale` times the density ("136@2x"); scale 1 is the
// plain one.
std::string FindResource(int id, const CString& type, int scale);
// The icon resource, shared: it lives as long as the program and is never destroyed. Null when
// there is no such icon.
HICON LoadIcon(int id);

// Decodes the bytes of a picture resource; null when they are not a picture. A PNG, which every
// picture of the program is, is decoded without asking the image plugins whether they know it,
// so that none of them is loaded. RGB32 when the picture has no alpha, straight ARGB otherwise.
CImage DecodePicture(const std::string& bytes);

// Tests point the root elsewhere to see how the program copes with missing resources.
void SetResourceRoot(const CString& root);

}  // namespace platform
