// The program's resources from its own executable (FindResourceW/LoadResource/LockResource), the
// pictures decoded by GDI+ from a stream over their bytes, and the icon as the system loads it.
// Tests may point the root at a folder instead, holding TYPE/ID files as the Qt backend's do.
#include "platform/Resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/win32/GdiplusApi.h"
#include "platform/win32/GdiplusStartup.h"
#include "platform/win32/Win32Types.h"

namespace platform {

namespace {

constexpr char16_t kModuleRoot[] = u":";

std::mutex rootLock;
CString resourceRoot = kModuleRoot;

CString Root() {
    std::lock_guard<std::mutex> hold(rootLock);
    return resourceRoot;
}

// A denser screen's picture is a resource named "136@2X" beside the plain numbered one.
std::wstring ResourceName(int id, int scale) {
    std::wstring name = std::to_wstring(id);
    if (scale != 1) {
        name += L"@" + std::to_wstring(scale) + L"X";
    }
    return name;
}

std::string ModuleResource(int id, const CString& type, int scale) {
    ::HMODULE module = ::GetModuleHandleW(nullptr);
    const std::wstring name = ResourceName(id, scale);
    ::HRSRC found = ::FindResourceW(module, scale == 1 ? MAKEINTRESOURCEW(id) : name.c_str(),
                                    win32::Wide(type));
    if (found == nullptr) {
        return {};
    }
    ::HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    const DWORD size = ::SizeofResource(module, found);
    if (bytes == nullptr || size == 0) {
        return {};
    }
    return std::string(static_cast<const char*>(bytes), size);
}

std::string FileResource(const CString& root, int id, const CString& type, int scale) {
    std::wstring path =
        win32::ToWstring(root) + L"\\" + win32::ToWstring(type) + L"\\" + std::to_wstring(id);
    if (scale != 1) {
        path += L"@" + std::to_wstring(scale) + L"x";
    }
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file) {
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A stream over a global memory block holding a copy of the bytes; the stream frees the block.
::IStream* StreamOver(const std::string& bytes) {
    ::HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block == nullptr) {
        return nullptr;
    }
    if (void* at = ::GlobalLock(block); at != nullptr) {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(at));
        ::GlobalUnlock(block);
    }
    ::IStream* stream = nullptr;
    if (::CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) {
        ::GlobalFree(block);
        return nullptr;
    }
    return stream;
}

}  // namespace

void SetResourceRoot(const CString& root) {
    std::lock_guard<std::mutex> hold(rootLock);
    resourceRoot = root.empty() ? CString(kModuleRoot) : root;
}

std::string FindResource(int id, const CString& type) {
    return FindResource(id, type, 1);
}

std::string FindResource(int id, const CString& type, int scale) {
    const CString root = Root();
    return root == kModuleRoot ? ModuleResource(id, type, scale)
                               : FileResource(root, id, type, scale);
}

CImage DecodePicture(const std::string& bytes) {
    if (bytes.empty()) {
        return {};
    }
    ::IStream* stream = StreamOver(bytes);
    if (stream == nullptr) {
        return {};
    }
    win32::StartGdiplus();
    CImage picture;
    {
        Gdiplus::Bitmap decoded(stream);
        if (decoded.GetLastStatus() == Gdiplus::Ok) {
            picture = win32::FromGdiplus(decoded);
        }
    }
    stream->Release();
    return picture;
}

HICON LoadIcon(int id) {
    const CString root = Root();
    if (root == kModuleRoot) {
        // Shared: the system keeps the icon for as long as the module is loaded.
        return win32::FromWin(static_cast<::HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON,
                         ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), LR_SHARED)));
    }
    // From a folder: one icon per picture, made once and never destroyed, as shared icons are.
    static std::mutex lock;
    static auto& made = *new std::map<std::pair<CString, int>, ::HICON>;
    std::lock_guard<std::mutex> hold(lock);
    const auto key = std::make_pair(root, id);
    if (const auto found = made.find(key); found != made.end()) {
        return win32::FromWin(found->second);
    }
    ::HICON icon = nullptr;
    CImage picture = DecodePicture(FindResource(id, u"ICON"));
    if (auto bitmap = win32::WrapForGdiplus(picture); bitmap != nullptr) {
        bitmap->GetHICON(&icon);
    }
    made.emplace(key, icon);
    return win32::FromWin(icon);
}

}  // namespace platform
