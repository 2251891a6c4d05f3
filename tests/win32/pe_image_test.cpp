// Reads autocut.dll as a file, the way a loader sees it: the export table must
// be exactly the .def's list, the import table only system DLLs, and the
// version resource must name the product and the header's version.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "autocut/autocut.h"

namespace {

std::string BesideThisProgram(const char* file) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + file;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class PeImage {
public:
    explicit PeImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() < sizeof(IMAGE_DOS_HEADER)) return;
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (dos == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
        nt_ = At<IMAGE_NT_HEADERS32>(static_cast<size_t>(dos->e_lfanew));
        if (nt_ == nullptr || nt_->Signature != IMAGE_NT_SIGNATURE) nt_ = nullptr;
    }

    bool Valid() const { return nt_ != nullptr; }
    WORD Machine() const { return nt_->FileHeader.Machine; }

    // ordinal -> name
    std::map<WORD, std::string> Exports() const {
        std::map<WORD, std::string> result;
        const auto* dir = Directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT);
        if (dir == nullptr) return result;
        const auto* names = AtRva<DWORD>(dir->AddressOfNames);
        const auto* ordinals = AtRva<WORD>(dir->AddressOfNameOrdinals);
        const auto* functions = AtRva<DWORD>(dir->AddressOfFunctions);
        for (DWORD i = 0; i < dir->NumberOfFunctions; ++i) {
            if (functions != nullptr && functions[i] != 0) result[static_cast<WORD>(dir->Base + i)] = "";
        }
        for (DWORD i = 0; i < dir->NumberOfNames && names != nullptr && ordinals != nullptr; ++i) {
            const char* name = AtRva<char>(names[i]);
            result[static_cast<WORD>(dir->Base + ordinals[i])] = name != nullptr ? name : "?";
        }
        return result;
    }

    std::vector<std::string> ImportedDlls() const {
        std::vector<std::string> result;
        const auto* entry = Directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT);
        for (; entry != nullptr && entry->Name != 0; ++entry) {
            const char* name = AtRva<char>(entry->Name);
            result.push_back(name != nullptr ? name : "?");
        }
        return result;
    }

private:
    template <typename T>
    const T* At(size_t offset) const {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return nullptr;
        return reinterpret_cast<const T*>(bytes_.data() + offset);
    }

    template <typename T>
    const T* AtRva(DWORD rva) const {
        const auto* section = IMAGE_FIRST_SECTION(nt_);
        for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
            const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size) {
                return At<T>(rva - section->VirtualAddress + section->PointerToRawData);
            }
        }
        return nullptr;
    }

    template <typename T>
    const T* Directory(int index) const {
        const IMAGE_DATA_DIRECTORY& dir = nt_->OptionalHeader.DataDirectory[index];
        return dir.VirtualAddress == 0 ? nullptr : AtRva<T>(dir.VirtualAddress);
    }

    std::vector<uint8_t> bytes_;
    const IMAGE_NT_HEADERS32* nt_ = nullptr;
};

// The export list as the .def file states it: name -> ordinal.
std::map<std::string, WORD> DefExports() {
    std::ifstream in(BesideThisProgram("autocut.def"));
    std::map<std::string, WORD> result;
    std::string line;
    bool inExports = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "EXPORTS") {
            inExports = true;
            continue;
        }
        std::string ordinal;
        if (inExports && (words >> ordinal) && ordinal.size() > 1 && ordinal[0] == '@') {
            result[first] = static_cast<WORD>(std::stoi(ordinal.substr(1)));
        }
    }
    return result;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class DllImage : public ::testing::Test {
protected:
    PeImage image{ReadFile(BesideThisProgram("autocut.dll"))};
};

TEST_F(DllImage, IsA32BitImage) {
    ASSERT_TRUE(image.Valid());
    EXPECT_EQ(image.Machine(), IMAGE_FILE_MACHINE_I386);
}

TEST_F(DllImage, ExportsExactlyTheDefList) {
    ASSERT_TRUE(image.Valid());
    const std::map<std::string, WORD> expected = DefExports();
    ASSERT_FALSE(expected.empty()) << "autocut.def not found beside the DLL";

    std::map<std::string, WORD> actual;
    for (const auto& [ordinal, name] : image.Exports()) {
        EXPECT_FALSE(name.empty()) << "ordinal " << ordinal << " has no name";
        EXPECT_EQ(name.find('@'), std::string::npos) << name << " is decorated";
        actual[name] = ordinal;
    }
    EXPECT_EQ(actual, expected);
    for (const auto& entry : expected) EXPECT_GE(entry.second, 2) << entry.first;
}

TEST_F(DllImage, ImportsOnlySystemDlls) {
    ASSERT_TRUE(image.Valid());
    const std::set<std::string> allowed = {"kernel32.dll", "msvcrt.dll"};
    const std::vector<std::string> dlls = image.ImportedDlls();
    EXPECT_FALSE(dlls.empty());
    for (const std::string& dll : dlls) EXPECT_TRUE(allowed.count(Lower(dll))) << "imports " << dll;
}

TEST_F(DllImage, VersionResourceNamesTheProduct) {
    const std::string path = BesideThisProgram("autocut.dll");
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    char* product = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\ProductName",
                               reinterpret_cast<void**>(&product), &length));
    EXPECT_STREQ(product, "autocut");

    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The resource follows the version the header declares.
    const DWORD versions[][2] = {{fixed->dwFileVersionMS, fixed->dwFileVersionLS},
                                 {fixed->dwProductVersionMS, fixed->dwProductVersionLS}};
    for (const auto& version : versions) {
        EXPECT_EQ(HIWORD(version[0]), AUTOCUT_VERSION_MAJOR);
        EXPECT_EQ(LOWORD(version[0]), AUTOCUT_VERSION_MINOR);
        EXPECT_EQ(HIWORD(version[1]), AUTOCUT_VERSION_PATCH);
    }
}

}  // namespace
