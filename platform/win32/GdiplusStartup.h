// GDI+ is started once, before the first picture is decoded or drawn, and left running to the end.
#pragma once

namespace platform::win32 {

void StartGdiplus();

}  // namespace platform::win32
