// Reads autocut.dll and autocut-config.dll as files, the way a loader sees
// them: the export table must be exactly the .def's list, the import table
// only system DLLs (and autocut.dll for the configuration library), and the
// version resource must name the product, the file and the header's version.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "autocut/autocut.h"
#include "def_file.h"
#include "shipped_files.h"

namespace {

using autocut_test::BesideThisProgram;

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
        const auto* nt = At<IMAGE_NT_HEADERS32>(static_cast<size_t>(dos->e_lfanew));
        if (nt == nullptr || nt->Signature != IMAGE_NT_SIGNATURE) return;
        // PE32 and PE32+ share the headers up to the optional header's magic;
        // the data directories stand at different offsets behind it.
        const size_t optional = static_cast<size_t>(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);
        if (nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
            const auto* header = At<IMAGE_OPTIONAL_HEADER32>(optional);
            if (header != nullptr) directories_ = header->DataDirectory;
        } else if (nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
            const auto* header = At<IMAGE_OPTIONAL_HEADER64>(optional);
            if (header != nullptr) directories_ = header->DataDirectory;
        }
        if (directories_ != nullptr) nt_ = nt;
    }

    bool Valid() const { return nt_ != nullptr; }
    WORD Machine() const { return nt_->FileHeader.Machine; }
    WORD OptionalHeaderMagic() const { return nt_->OptionalHeader.Magic; }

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
        const IMAGE_DATA_DIRECTORY& dir = directories_[index];
        return dir.VirtualAddress == 0 ? nullptr : AtRva<T>(dir.VirtualAddress);
    }

    std::vector<uint8_t> bytes_;
    const IMAGE_NT_HEADERS32* nt_ = nullptr;  // only its file header and magic are read through it
    const IMAGE_DATA_DIRECTORY* directories_ = nullptr;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Each DLL of the build with its .def, the DLLs it may import and its first ordinal.
struct Dll {
    const char* file;
    const char* def;
    size_t exports;
    std::set<std::string> imports;  // in lower case
    WORD firstOrdinal;
    const char* internalName;
};

const Dll kDlls[] = {
    {"autocut.dll", "autocut.def", 11, {"kernel32.dll", "msvcrt.dll"}, 2, "autocut"},
#ifdef AUTOCUT_TEST_CONFIG_DLL
    // Only the system's DLLs (SetupAPI for the ports' USB printers) and the
    // library, whose exports it calls.
    {"autocut-config.dll",
     "autocut-config.def",
     5,
     {"kernel32.dll", "msvcrt.dll", "ws2_32.dll", "setupapi.dll", "autocut.dll"},
     1,
     "autocut-config"},
#endif
};

std::string Named(const ::testing::TestParamInfo<Dll>& info) {
    std::string name;
    for (const char* c = info.param.file; *c != '.'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class DllImage : public ::testing::TestWithParam<Dll> {
protected:
    PeImage image{ReadFile(BesideThisProgram(GetParam().file))};
};

// The DLL is built by the same compiler as this program.
TEST_P(DllImage, IsAnImageForThisBuildsMachine) {
    ASSERT_TRUE(image.Valid());
#ifdef _WIN64
    EXPECT_EQ(image.Machine(), IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(image.OptionalHeaderMagic(), IMAGE_NT_OPTIONAL_HDR64_MAGIC);
#else
    EXPECT_EQ(image.Machine(), IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(image.OptionalHeaderMagic(), IMAGE_NT_OPTIONAL_HDR32_MAGIC);
#endif
}

TEST_P(DllImage, ExportsExactlyTheDefList) {
    ASSERT_TRUE(image.Valid());
    // The export list as the .def file states it: name -> ordinal.
    const std::map<std::string, WORD> expected = autocut_test::ReadDefExports(BesideThisProgram(GetParam().def));
    ASSERT_EQ(expected.size(), GetParam().exports) << GetParam().def << " beside the DLL";

    std::map<std::string, WORD> actual;
    for (const auto& [ordinal, name] : image.Exports()) {
        EXPECT_FALSE(name.empty()) << "ordinal " << ordinal << " has no name";
        EXPECT_EQ(name.find('@'), std::string::npos) << name << " is decorated";
        actual[name] = ordinal;
    }
    EXPECT_EQ(actual, expected);
    for (const auto& entry : expected) EXPECT_GE(entry.second, GetParam().firstOrdinal) << entry.first;
}

TEST_P(DllImage, ImportsOnlySystemDllsAndTheLibrary) {
    ASSERT_TRUE(image.Valid());
    const std::vector<std::string> dlls = image.ImportedDlls();
    EXPECT_FALSE(dlls.empty());
    for (const std::string& dll : dlls) EXPECT_TRUE(GetParam().imports.count(Lower(dll))) << "imports " << dll;
}

TEST_P(DllImage, VersionResourceNamesTheProduct) {
    const std::string path = BesideThisProgram(GetParam().file);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    const struct {
        const char* key;
        std::string value;
    } strings[] = {
        {"ProductName", "autocut"},
        {"InternalName", GetParam().internalName},
        {"OriginalFilename", GetParam().file},
    };
    for (const auto& entry : strings) {
        char* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(info.data(), ("\\StringFileInfo\\040904B0\\" + std::string(entry.key)).c_str(),
                                   reinterpret_cast<void**>(&value), &length))
            << entry.key;
        EXPECT_EQ(std::string(value), entry.value) << entry.key;
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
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

INSTANTIATE_TEST_SUITE_P(BuiltDlls, DllImage, ::testing::ValuesIn(kDlls), Named);

}  // namespace
