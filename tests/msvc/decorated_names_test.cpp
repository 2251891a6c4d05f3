// The .def that autocut.lib is made from, against the header and the list of
// exports: every export of autocut.def at its ordinal, on 32-bit under its stdcall name Name@N (N the
// bytes its arguments take on the stack, as the header declares them), on x64
// under its plain name.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <map>
#include <string>

#include "api/export_list.h"
#include "autocut/autocut.h"
#include "def_file.h"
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
    uint16_t ordinal;
    size_t argumentBytes;
};

#define EXPORT_ENTRY(function, ordinal) Export{#function, ordinal, ArgumentBytes<decltype(function)>::value},
const Export kExports[] = {AUTOCUT_EXPORT_LIST(EXPORT_ENTRY)};
#undef EXPORT_ENTRY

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
        EXPECT_EQ(plain.at(e.name), e.ordinal) << e.name;
        expected[NameHostsReferTo(e)] = e.ordinal;
    }
    EXPECT_EQ(decorated, expected);
}

}  // namespace
