// What a drag source offers, for the Windows tests of drops: each format's bytes, handed out as a
// fresh global block each time they are asked for. It lives on its user's stack (its counts do not
// free it), both where a test hands it to the window's drop target itself and where a real drag
// (DoDragDrop, which lists its formats) carries it.
#pragma once

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zintra::testing {

class OfferedData final : public IDataObject {
public:
    void Offer(CLIPFORMAT format, const void* bytes, std::size_t size) {
        const auto* first = static_cast<const unsigned char*>(bytes);
        formats_[format].assign(first, first + size);
    }
    void OfferWide(CLIPFORMAT format, const std::wstring& text) {
        Offer(format, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    void OfferBytes(CLIPFORMAT format, const std::string& text) {
        Offer(format, text.c_str(), text.size() + 1);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* wanted, STGMEDIUM* medium) override {
        const auto found = formats_.find(wanted->cfFormat);
        if (found == formats_.end() || (wanted->tymed & TYMED_HGLOBAL) == 0) {
            return DV_E_FORMATETC;
        }
        ::HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, found->second.size());
        std::memcpy(::GlobalLock(block), found->second.data(), found->second.size());
        ::GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* wanted) override {
        return formats_.count(wanted->cfFormat) != 0 ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(::DWORD direction, IEnumFORMATETC** out) override {
        if (direction != DATADIR_GET) {
            return E_NOTIMPL;
        }
        std::vector<FORMATETC> list;
        for (const auto& entry : formats_) {
            list.push_back(FORMATETC{entry.first, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        }
        return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, ::DWORD, IAdviseSink*, ::DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(::DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    std::map<CLIPFORMAT, std::vector<unsigned char>> formats_;
};

}  // namespace zintra::testing
