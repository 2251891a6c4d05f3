// How many printers at once fit in the limit on open files, and when the
// soft limit is raised instead.
#include "descriptor_limit.h"

#include <gtest/gtest.h>

namespace {

using autocut::command_line::DescriptorLimit;

constexpr uint64_t kUnlimited = DescriptorLimit::kUnlimited;

TEST(DescriptorLimit, RaisesTheSoftLimitOrWorksOnFewer) {
    const struct {
        const char* name;
        unsigned workers;
        uint64_t soft, hard;
        uint64_t setSoft;
        unsigned fit;
        bool note;
    } cases[] = {
        {"enough already", 256, 1024, 1024, 1024, 256, false},
        {"exactly enough", 256, 528, 528, 528, 256, false},
        {"raised to what is needed", 256, 64, 4096, 528, 256, false},
        {"raised under no hard limit", 256, 64, kUnlimited, 528, 256, false},
        {"one short of the hard limit", 256, 64, 527, 527, 255, true},
        {"a low hard limit", 256, 64, 100, 100, 42, true},
        {"a soft limit that is the hard one", 256, 100, 100, 100, 42, true},
        {"too low for even one", 256, 8, 10, 10, 1, true},
        {"a single printer, however low", 1, 8, 10, 10, 1, false},
    };
    for (const auto& c : cases) {
        const DescriptorLimit::Fit fit = DescriptorLimit::For(c.workers, {c.soft, c.hard});
        EXPECT_EQ(fit.soft, c.setSoft) << c.name;
        EXPECT_EQ(fit.workers, c.fit) << c.name;
        EXPECT_EQ(!fit.note.empty(), c.note) << c.name << ": " << fit.note;
        if (c.note) {
            const std::string limit = " may open only " + std::to_string(c.hard) + " ";
            EXPECT_NE(fit.note.find(limit), std::string::npos) << fit.note;
            EXPECT_NE(fit.note.find("working on " + std::to_string(c.fit) + " at once"), std::string::npos) << fit.note;
        }
    }
}

}  // namespace
