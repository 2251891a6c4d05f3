// The planner on its own: which writes it chooses, and, over every pair of a
// grid of printer states, that its plan reaches the desired state, writes
// nothing already as desired, and is as short as any such plan can be.
#include "planner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config_cases.h"
#include "config_fields.h"

namespace {

using autocut::config::ExpectedAfter;
using autocut::config::ExportName;
using autocut::config::HasLogo;
using autocut::config::kExtendedFields;
using autocut::config::kLogoFields;
using autocut::config::MakePlan;
using autocut::config::Plan;
using autocut::config::PlanBetween;
using autocut::config::PlanStep;
using autocut::config::WriteOperation;
using namespace autocut_test;

// A step as "Export(argument)": the value, the selector, or the selection mask.
std::string StepName(const PlanStep& step) {
    char argument[16];
    switch (step.operation) {
        case WriteOperation::SetCutSetting:
            std::snprintf(argument, sizeof argument, "%u", step.value);
            break;
        case WriteOperation::DisableCutSetting:
            argument[0] = '\0';
            break;
        case WriteOperation::SetLogoSetting:
            std::snprintf(argument, sizeof argument, "0x%03X", step.record.selectMask);
            break;
        case WriteOperation::ClearLogoSetting:
            std::snprintf(argument, sizeof argument, "%d", step.selector);
            break;
    }
    return std::string(ExportName(step.operation)) + "(" + argument + ")";
}

// The steps in order, those of one unit joined by " + ".
std::vector<std::string> StepNames(const Plan& plan) {
    std::vector<std::string> names;
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        if (plan.StartsUnit(i)) {
            names.push_back(StepName(plan.steps[i]));
        } else {
            names.back() += " + " + StepName(plan.steps[i]);
        }
    }
    return names;
}

const std::string kLogos = R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
                              "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2})";

TEST(Planner, ChoosesTheWrites) {
    const struct {
        const char* name;
        std::string start, document;
        std::vector<std::string> steps;
    } cases[] = {
        {"equal", "\"cutSetting\": 3, " + kLogos, "\"cutSetting\": 3, " + kLogos, {}},
        {"nothing asked", kLogos, "", {}},
        {"setting 100 with logos to keep",
         "\"cutSetting\": 3, " + kLogos,
         R"("cutSetting": 258)",
         {"SetCloserToAutoCutSetting(258) + SetPaperCutPrintLogoSetting(0x300)"}},
        {"setting 100 to 0, top kept",
         "\"cutSetting\": 3, " + kLogos,
         R"("cutSetting": 0, "bottom": null)",
         {"SetNotUseThisFunctionSetting() + SetPaperCutPrintLogoSetting(0x100)"}},
        {"setting 100 to 0, top changed, bottom gone",
         "\"cutSetting\": 3, " + kLogos,
         R"("cutSetting": 0, "top": {"alignment": 0}, "bottom": null)",
         {"SetNotUseThisFunctionSetting() + SetPaperCutPrintLogoSetting(0x100)"}},
        {"setting 100 and new logos on a printer with none",
         R"("cutSetting": 3)",
         "\"cutSetting\": 4, " + kLogos,
         {"SetCloserToAutoCutSetting(4)", "SetPaperCutPrintLogoSetting(0x300)"}},
        {"setting 100 and an item",
         R"("cutSetting": 3)",
         R"("cutSetting": 4, "extended40": true)",
         {"SetCloserToAutoCutSetting(4)", "SetPaperCutPrintLogoSetting(0x002)"}},
        {"setting 100 and an item, logos gone",
         "\"cutSetting\": 3, " + kLogos,
         R"("cutSetting": 4, "top": null, "bottom": null, "extended40": true)",
         {"SetCloserToAutoCutSetting(4)", "SetPaperCutPrintLogoSetting(0x002)"}},
        {"setting 100 to 0 with no logos",
         R"("cutSetting": 3)",
         R"("cutSetting": 0)",
         {"SetNotUseThisFunctionSetting()"}},
        {"setting 100 to 0, logos gone, an item",
         "\"cutSetting\": 3, " + kLogos,
         R"("cutSetting": 0, "top": null, "bottom": null, "extended30": true)",
         {"SetPaperCutPrintLogoSetting(0x301)"}},
        {"both logos gone, setting 100 kept",
         "\"cutSetting\": 258, " + kLogos,
         R"("top": null, "bottom": null)",
         {"SetClearPaperCutPrintLogoSetting(0)"}},
        {"both logos gone with setting 100 at 0",
         kLogos,
         R"("top": null, "bottom": null)",
         {"SetClearPaperCutPrintLogoSetting(0)"}},
        {"both logos gone and an item",
         "\"cutSetting\": 258, " + kLogos,
         R"("top": null, "bottom": null, "extended43": true)",
         {"SetClearPaperCutPrintLogoSetting(0)", "SetPaperCutPrintLogoSetting(0x010)"}},
        {"both logos gone and an item, setting 100 at 0",
         kLogos,
         R"("top": null, "bottom": null, "extended43": true)",
         {"SetClearPaperCutPrintLogoSetting(0)", "SetPaperCutPrintLogoSetting(0x010)"}},
        {"one logo gone", kLogos, R"("bottom": null)", {"SetClearPaperCutPrintLogoSetting(2)"}},
        {"one logo gone, the other changed",
         kLogos,
         R"("bottom": null, "top": {"alignment": 0})",
         {"SetPaperCutPrintLogoSetting(0x300)"}},
        {"one item", kLogos, R"("extended42": true)", {"SetPaperCutPrintLogoSetting(0x008)"}},
        {"items, only those that differ",
         R"("extended30": true, "extended41": true)",
         R"("extended30": true, "extended40": true, "extended41": false, "extended42": false, "extended43": false)",
         {"SetPaperCutPrintLogoSetting(0x006)"}},
        {"alignment only", kLogos, R"("top": {"alignment": 2})", {"SetPaperCutPrintLogoSetting(0x100)"}},
        {"a logo no longer there, already gone", R"("cutSetting": 5)", R"("top": null, "bottom": null)", {}},
    };
    for (const auto& c : cases) {
        Plan plan;
        std::string error;
        ASSERT_TRUE(MakePlan(State(c.start), ParsedDocument(c.document), &plan, &error)) << c.name << ": " << error;
        EXPECT_EQ(StepNames(plan), c.steps) << c.name;
    }
}

TEST(Planner, SaysWhatEachStepChangesAndWhatElseItDoes) {
    Plan plan;
    std::string error;
    ASSERT_TRUE(MakePlan(State("\"cutSetting\": 3, " + kLogos), ParsedDocument(R"("cutSetting": 258, "bottom": null)"),
                         &plan, &error));
    ASSERT_EQ(plan.steps.size(), 2u);
    const PlanStep& cut = plan.steps[0];
    EXPECT_TRUE(cut.settingMode);
    ASSERT_EQ(cut.changes.size(), 3u);
    EXPECT_EQ(cut.changes[0].field, "cutSetting");
    EXPECT_EQ(cut.changes[1].field, "top");
    EXPECT_TRUE(cut.changes[1].to.is_null());
    EXPECT_EQ(cut.changes[2].field, "bottom");
    EXPECT_EQ(cut.sideEffects.at(0), "clears the top and bottom logos; the next step writes the ones that stay");

    const PlanStep& logos = plan.steps[1];
    EXPECT_FALSE(logos.settingMode);
    EXPECT_TRUE(logos.sideEffects.empty());
    ASSERT_EQ(logos.changes.size(), 1u);
    EXPECT_EQ(logos.changes[0].field, "top");
    EXPECT_TRUE(logos.after == plan.expected);
    EXPECT_EQ(plan.expected.cutSetting, 258);
    EXPECT_FALSE(HasLogo(plan.expected.logos.bottom));
}

TEST(Planner, RefusesToInventALogo) {
    Plan plan;
    plan.expected.cutSetting = 77;
    std::string error;
    EXPECT_FALSE(MakePlan(State(""), ParsedDocument(R"("top": {"lineCount": 3})"), &plan, &error));
    EXPECT_EQ(error, "top: the printer has no top logo: give keyCode1 and keyCode2 to set one");
    EXPECT_EQ(plan.expected.cutSetting, 77);
}

// A grid of states: setting 100, each logo (none, or a few settings), a few
// item patterns.
std::vector<Configuration> Grid() {
    const char* cuts[] = {"0", "3", "258"};
    const char* tops[] = {"null", R"({"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2})",
                          R"({"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 7})",
                          R"({"keyCode1": 0, "keyCode2": 68})"};
    const char* bottoms[] = {"null", R"({"keyCode1": 32, "keyCode2": 33})",
                             R"({"keyCode1": 32, "keyCode2": 33, "alignment": 2})"};
    const char* items[] = {"", R"(, "extended41": true)", R"(, "extended30": true, "extended43": true)"};
    std::vector<Configuration> grid;
    for (const char* cut : cuts) {
        for (const char* top : tops) {
            for (const char* bottom : bottoms) {
                for (const char* item : items) {
                    grid.push_back(State(std::string("\"cutSetting\": ") + cut + ", \"top\": " + top +
                                         ", \"bottom\": " + bottom + item));
                }
            }
        }
    }
    return grid;
}

uint32_t ItemsDiffering(const Configuration& a, const Configuration& b) {
    uint32_t mask = 0;
    for (const auto& item : kExtendedFields) {
        if (a.logos.*item.member != b.logos.*item.member) mask |= item.selectBit;
    }
    return mask;
}

bool WritesSetting100(const PlanStep& step) {
    return step.operation == WriteOperation::SetCutSetting || step.operation == WriteOperation::DisableCutSetting ||
           step.settingMode;
}

// Every write that needs no setting-100 write when setting 100 is already
// as desired: the candidates of a search for the shortest plan.
std::vector<PlanStep> Candidates(const Configuration& from, const Configuration& to) {
    std::vector<PlanStep> candidates;
    if (from.cutSetting != to.cutSetting) {
        PlanStep cut;
        cut.operation = to.cutSetting == 0 ? WriteOperation::DisableCutSetting : WriteOperation::SetCutSetting;
        cut.value = to.cutSetting;
        candidates.push_back(cut);
    }
    for (int32_t selector : {0, 1, 2}) {
        PlanStep clear;
        clear.operation = WriteOperation::ClearLogoSetting;
        clear.selector = selector;
        candidates.push_back(clear);
    }
    for (uint32_t logos : {0u, SELECT_TOP, SELECT_BOTTOM, SELECT_TOP | SELECT_BOTTOM}) {
        for (uint32_t items : {0u, ItemsDiffering(from, to)}) {
            if ((logos | items) == 0) continue;
            PlanStep write;
            write.operation = WriteOperation::SetLogoSetting;
            write.record = to.logos;
            write.record.selectMask = logos | items;
            const bool clearsBoth =
                logos == (SELECT_TOP | SELECT_BOTTOM) && !HasLogo(to.logos.top) && !HasLogo(to.logos.bottom);
            if (clearsBoth && from.cutSetting == to.cutSetting) continue;  // would write setting 100 for nothing
            candidates.push_back(write);
        }
    }
    return candidates;
}

// The fewest steps (at most two tried) from `from` to `to`; 3 when more.
size_t Shortest(const Configuration& from, const Configuration& to) {
    if (from == to) return 0;
    const std::vector<PlanStep> candidates = Candidates(from, to);
    for (const PlanStep& first : candidates) {
        if (ExpectedAfter(from, first) == to) return 1;
    }
    for (const PlanStep& first : candidates) {
        const Configuration middle = ExpectedAfter(from, first);
        for (const PlanStep& second : candidates) {
            if (ExpectedAfter(middle, second) == to) return 2;
        }
    }
    return 3;
}

TEST(Planner, ReachesEveryStateShortestWithNoNeedlessWrite) {
    const std::vector<Configuration> grid = Grid();
    for (const Configuration& from : grid) {
        for (const Configuration& to : grid) {
            const Plan plan = PlanBetween(from, to);
            const std::string pair = ConfigurationDocument::Text(from) + " to " + ConfigurationDocument::Text(to);
            Configuration state = from;
            int setting100Writes = 0;
            for (const PlanStep& step : plan.steps) {
                // Each write touches only what still differs at that point.
                if (step.operation == WriteOperation::SetLogoSetting) {
                    // A write that clears both logos to zero setting 100 clears them whatever they hold.
                    for (const auto& logo : kLogoFields) {
                        if (step.settingMode) break;
                        if (!(step.record.selectMask & logo.selectBit)) continue;
                        Configuration a, b;
                        a.logos.*logo.member = state.logos.*logo.member;
                        b.logos.*logo.member = to.logos.*logo.member;
                        EXPECT_FALSE(a == b)
                            << StepName(step) << " writes the " << logo.name << " logo as it is: " << pair;
                    }
                    EXPECT_EQ(step.record.selectMask & autocut::config::kSelectAllExtended, ItemsDiffering(state, to))
                        << pair;
                }
                if (step.operation == WriteOperation::ClearLogoSetting) {
                    if (step.selector != 2) EXPECT_TRUE(HasLogo(state.logos.top)) << pair;
                    if (step.selector != 1) EXPECT_TRUE(HasLogo(state.logos.bottom)) << pair;
                }
                setting100Writes += WritesSetting100(step);
                state = ExpectedAfter(state, step);
                EXPECT_TRUE(state == step.after) << pair;
            }
            EXPECT_TRUE(state == to) << pair;
            EXPECT_TRUE(plan.expected == to) << pair;
            // The bound of what the configuration library may print rests on it.
            EXPECT_LE(plan.steps.size(), autocut::config::kMostSteps) << pair;
            for (const PlanStep& step : plan.steps) {
                for (const std::string& effect : step.sideEffects) {
                    EXPECT_NE(std::find(std::begin(autocut::config::kSideEffects),
                                        std::end(autocut::config::kSideEffects), effect),
                              std::end(autocut::config::kSideEffects))
                        << effect << ": " << pair;
                }
            }
            // A unit never ends with a field cleared for a later step to put
            // back, and goes on only while one is: units as short as can be.
            for (size_t i = 0; i < plan.steps.size(); ++i) {
                const bool endsUnit = i + 1 == plan.steps.size() || plan.StartsUnit(i + 1);
                const auto left = autocut::config::FieldsLeftBetween(from, plan.steps[i].after, to);
                EXPECT_EQ(left.empty(), endsUnit) << StepName(plan.steps[i]) << " (step " << i + 1 << "): " << pair;
                for (const auto& logo : kLogoFields) {
                    if (!endsUnit || !HasLogo(to.logos.*logo.member)) continue;
                    EXPECT_TRUE(HasLogo(plan.steps[i].after.logos.*logo.member) || !HasLogo(from.logos.*logo.member))
                        << "a unit ends with the " << logo.name << " logo cleared: " << pair;
                }
            }
            EXPECT_EQ(setting100Writes, from.cutSetting != to.cutSetting ? 1 : 0) << pair;
            EXPECT_EQ(plan.steps.size(), Shortest(from, to)) << pair;
        }
    }
}

}  // namespace
