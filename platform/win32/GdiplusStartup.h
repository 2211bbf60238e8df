// GDI+ must be started before the first picture is decoded or drawn, and stays started until the
// process ends. The application starts it early; every drawing entry point also makes sure.
#pragma once

namespace platform::win32 {
void StartGdiplus();
}
