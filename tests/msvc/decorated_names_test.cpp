// The .def that autocut.lib is made from, against the header: every export of
// autocut.def at its ordinal, on 32-bit under its stdcall name Name@N (N the
// bytes its arguments take on the stack, as the header declares them), on x64
// under its plain name.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <map>
#include <string>

#include "autocut/autocut.h"
#include "shipped_files.h"

namespace {

// A stdcall callee removes its arguments, each rounded up to four bytes.
template <typename T>
constexpr size_t StackBytes() {
    return (sizeof(T) + 3) / 4 * 4;
}

// Defined for the exports' convention only: on 32-bit, an export declared
// without AUTOCUT_CALL does not compile here.
template <typename Function>
struct ArgumentBytes;
template <typename R, typename... A>
struct ArgumentBytes<R AUTOCUT_CALL(A...)> {
    static constexpr size_t value = (size_t{0} + ... + StackBytes<A>());
};

struct Export {
    const char* name;
    size_t argumentBytes;
};

// clang-format off
#define EXPORT_ENTRY(function) Export{#function, ArgumentBytes<decltype(function)>::value}
// clang-format on

const Export kExports[] = {
    EXPORT_ENTRY(Initialize),
    EXPORT_ENTRY(Finalize),
    EXPORT_ENTRY(RegisterCallback),
    EXPORT_ENTRY(UnregisterCallback),
    EXPORT_ENTRY(GetAutomaticPaperCutSetting),
    EXPORT_ENTRY(SetCloserToAutoCutSetting),
    EXPORT_ENTRY(SetPaperCutPrintLogoSetting),
    EXPORT_ENTRY(SetNotUseThisFunctionSetting),
    EXPORT_ENTRY(SetClearPaperCutPrintLogoSetting),
    EXPORT_ENTRY(GetAutoCutTopLogoSettingValue),
    EXPORT_ENTRY(GetAutoCutBottomLogoSettingValue),
};

std::string NameHostsReferTo(const Export& e) {
#ifdef _WIN64
    return e.name;
#else
    return std::string(e.name) + "@" + std::to_string(e.argumentBytes);
#endif
}

TEST(DecoratedDef, NamesEveryExportAsTheHeaderDeclaresItAtItsOrdinal) {
    const std::map<std::string, uint16_t> plain =
        autocut_test::ReadDefExports(autocut_test::BesideThisProgram("autocut.def"));
    const std::map<std::string, uint16_t> decorated =
        autocut_test::ReadDefExports(autocut_test::BesideThisProgram("autocut-decorated.def"));
    ASSERT_EQ(plain.size(), std::size(kExports)) << "autocut.def and this table list the same exports";

    std::map<std::string, uint16_t> expected;
    for (const Export& e : kExports) {
        ASSERT_EQ(plain.count(e.name), 1u) << e.name << " is not in autocut.def";
        expected[NameHostsReferTo(e)] = plain.at(e.name);
    }
    EXPECT_EQ(decorated, expected);
}

}  // namespace
