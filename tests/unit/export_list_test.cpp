// The list of exports that the loader and the test hosts are written from,
// against autocut.def, the linker's list: the same names at the same
// ordinals, in ordinal order. Each name must also be declared by autocut.h,
// or this file does not compile.
#include "api/export_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "autocut/autocut.h"
#include "def_file.h"

namespace {

struct Listed {
    std::string name;
    uint16_t ordinal;
};

#define LISTED(name, ordinal) Listed{#name, ordinal},
const std::vector<Listed> kListed = {AUTOCUT_EXPORT_LIST(LISTED)};
#undef LISTED

#define DECLARED(name, ordinal) static_assert(sizeof(&::name) != 0, #name " is declared by autocut.h");
AUTOCUT_EXPORT_LIST(DECLARED)
#undef DECLARED

TEST(ExportList, IsTheDefFileInOrdinalOrder) {
    const std::map<std::string, uint16_t> def = autocut_test::ReadDefExports(AUTOCUT_DEF_FILE);
    ASSERT_EQ(def.size(), 11u) << "the exports of " << AUTOCUT_DEF_FILE;
    std::map<std::string, uint16_t> listed;
    for (size_t i = 0; i < kListed.size(); ++i) {
        listed[kListed[i].name] = kListed[i].ordinal;
        EXPECT_EQ(kListed[i].ordinal, i + 2) << kListed[i].name << ": ordinals run from 2 in the list's order";
    }
    EXPECT_EQ(listed, def);
}

}  // namespace
