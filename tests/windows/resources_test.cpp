// tplot.exe's resources as Windows reads them: the manifest's DPI awareness and Common Controls,
// the main icon at each size Windows asks for, drawn by the program's own icon code, and the
// version and copyright the build was given.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/icon.h"

namespace {

// tplot.exe beside the tests folder this test runs from.
std::wstring tplot_path() {
    std::vector<wchar_t> self(32768);
    DWORD const n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    std::wstring path(self.data(), n);
    for (int i = 0; i < 2; ++i)
        path.resize(path.find_last_of(L'\\'));
    return path + L"\\tplot.exe";
}

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        m_module =
            LoadLibraryExW(tplot_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr) << "cannot open tplot.exe: " << GetLastError();
    }
    void TearDown() override {
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }

    // The resource's bytes; empty when there is none.
    [[nodiscard]] std::string bytes(LPCWSTR type, int id) const {
        HRSRC const r = FindResourceW(m_module, MAKEINTRESOURCEW(id), type);
        HGLOBAL const g = r == nullptr ? nullptr : LoadResource(m_module, r);
        void const* p = g == nullptr ? nullptr : LockResource(g);
        return p == nullptr ? std::string{} : std::string(static_cast<const char*>(p), SizeofResource(m_module, r));
    }

    HMODULE m_module = nullptr;
};

std::uint32_t u32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}
std::uint16_t u16(const std::string& s, std::size_t at) {
    std::uint16_t v = 0;
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}

}  // namespace

TEST_F(Resources, TheManifestDeclaresPerMonitorDpiAwarenessAndCommonControlsSix) {
    std::string const manifest = bytes(MAKEINTRESOURCEW(24), 1);
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor<"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true/pm<"), std::string::npos) << manifest;
    std::string const controls = R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")";
    std::size_t const at = manifest.find(controls);
    EXPECT_NE(at, std::string::npos) << manifest;
    EXPECT_LT(manifest.find("<dependentAssembly>"), at) << "Common Controls named outside a dependency";
}

TEST_F(Resources, TheMainIconIsDrawnAtEachSizeWindowsAsksForThe256OneAsAPng) {
    // The group: a 6-byte header, then 14 bytes per image (width, height, colours, reserved,
    // planes, bits per pixel, size, resource id).
    std::string const group = bytes(MAKEINTRESOURCEW(14), 1);
    ASSERT_GE(group.size(), 6u) << "no icon group 1";
    std::size_t const count = u16(group, 4);
    ASSERT_EQ(group.size(), 6 + (14 * count));
    std::vector<int> sizes;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t const e = 6 + (14 * i);
        int const size = static_cast<unsigned char>(group[e]) == 0 ? 256 : static_cast<unsigned char>(group[e]);
        sizes.push_back(size);
        EXPECT_EQ(u16(group, e + 6), 32) << size;
        std::string const image = bytes(MAKEINTRESOURCEW(3), u16(group, e + 12));
        if (size == 256) {
            // A PNG: its signature, then the IHDR chunk with the width and height, big-endian.
            ASSERT_GE(image.size(), 24u);
            EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << "the 256 px image is no PNG";
            EXPECT_EQ(image.substr(12, 4), "IHDR");
            EXPECT_EQ(image.substr(16, 8), std::string("\0\0\x01\0\0\0\x01\0", 8)) << "not 256 x 256";
            continue;
        }
        // A BITMAPINFOHEADER of twice the height, BGRA rows bottom-up, the mask: the icon as
        // drawn at this very size.
        ASSERT_GE(image.size(), 40u + (std::size_t{4} * size * size)) << size;
        EXPECT_EQ(u32(image, 4), static_cast<std::uint32_t>(size));
        EXPECT_EQ(u32(image, 8), static_cast<std::uint32_t>(2 * size));
        std::vector<unsigned char> const want = app::icon_rgba(size);
        int wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                std::size_t const at = 40 + ((static_cast<std::size_t>(size - 1 - y) * size + x) * 4);
                unsigned char const* w = &want[(static_cast<std::size_t>(y) * size + x) * 4];
                auto const b = [&](std::size_t k) { return static_cast<unsigned char>(image[at + k]); };
                wrong += b(0) != w[2] || b(1) != w[1] || b(2) != w[0] || b(3) != w[3] ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the " << size << " x " << size << " image differ";
    }
    EXPECT_EQ(sizes, std::vector<int>(app::icon_sizes.begin(), app::icon_sizes.end()));
}

TEST_F(Resources, TheVersionIsTheBuilds) {
    std::wstring const path = tplot_path();
    DWORD handle = 0;
    DWORD const n = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(n, 0u) << "no version information";
    std::vector<char> info(n);
    ASSERT_NE(GetFileVersionInfoW(path.c_str(), 0, n, info.data()), 0);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_NE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len), 0);
    EXPECT_EQ(fixed->dwFileVersionMS, (DWORD{TPLOT_VERSION_MAJOR} << 16) | TPLOT_VERSION_MINOR);
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD{TPLOT_VERSION_PATCH} << 16);
    wchar_t* text = nullptr;
    ASSERT_NE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                             reinterpret_cast<void**>(&text), &len),
              0);
    EXPECT_EQ(std::wstring(text), TPLOT_VERSION_W);
    // The MIT licence asks for its notice in every copy: the zip has LICENSE.txt, the .exe says so.
    text = nullptr;
    ASSERT_NE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\LegalCopyright",
                             reinterpret_cast<void**>(&text), &len),
              0)
        << "no LegalCopyright";
    std::wstring const copyright(text);
    EXPECT_EQ(copyright, TPLOT_LEGAL_COPYRIGHT_W);
    EXPECT_EQ(copyright.rfind(L"Copyright (c) ", 0), 0U);
    EXPECT_NE(copyright.find(L"MIT"), std::wstring::npos);
}
