#ifndef AUTOCUT_CONFIG_PLANNER_H
#define AUTOCUT_CONFIG_PLANNER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "configuration.h"
#include "configuration_diff.h"
#include "configuration_document.h"

namespace autocut::config {

// The library's four writes, as a plan uses them.
enum class WriteOperation {
    SetCutSetting,      // SetCloserToAutoCutSetting: clears both logos, then writes setting 100
    DisableCutSetting,  // SetNotUseThisFunctionSetting: the same with 0
    SetLogoSetting,     // SetPaperCutPrintLogoSetting: the selected logos and extended items
    ClearLogoSetting,   // SetClearPaperCutPrintLogoSetting: clears logos and nothing else
};

// The export's name, for plans shown to people.
const char* ExportName(WriteOperation operation);

// What a step does that the document did not ask for, in the words plans
// print; the list holds every one, for the longest plan an output can hold.
inline constexpr const char kClearsLogosKeeping[] =
    "clears the top and bottom logos; the next step writes the ones that stay";
inline constexpr const char kClearsLogos[] = "clears the top and bottom logos";
inline constexpr const char kResetsPrinter[] = "runs a setting-mode transaction, which resets the printer";
inline constexpr const char kZeroesCutSetting[] = "clearing both logos in one write also writes 0 to cutSetting";
inline constexpr const char* kSideEffects[] = {kClearsLogosKeeping, kClearsLogos, kResetsPrinter, kZeroesCutSetting};
// The most steps a plan has: setting 100, then the logos it cleared.
inline constexpr size_t kMostSteps = 2;

// One call of one write export.
struct PlanStep {
    WriteOperation operation = WriteOperation::SetLogoSetting;
    uint16_t value = 0;           // SetCutSetting
    AutoCutLogoSetting record{};  // SetLogoSetting, with its selection mask
    int32_t selector = 0;         // ClearLogoSetting: 0 both, 1 top, 2 bottom
    // Whether the write runs a setting-mode transaction (it writes setting
    // 100), which resets the printer and can leave it in setting mode when
    // it fails halfway.
    bool settingMode = false;
    std::vector<FieldChange> changes;      // what the printer holds differently after the step
    std::vector<std::string> sideEffects;  // what the step does that the document did not ask for
    Configuration after;                   // the printer once the step has run
    // The unit the step belongs to, counted from 0. A step that leaves a
    // field cleared for a later step to put back (the write of setting 100
    // clears both logos; the logo write after it restores them) forms one
    // unit with the steps up to the one that does: a run stopped between two
    // steps of a unit would lose what was cleared.
    size_t unit = 0;
};

struct Plan {
    Configuration current;   // as read before planning
    Configuration expected;  // what the printer holds when every step has run
    std::vector<PlanStep> steps;

    bool Empty() const { return steps.empty(); }
    // Whether step i is the first of its unit: a run may stop before it.
    bool StartsUnit(size_t i) const { return i == 0 || steps[i].unit != steps[i - 1].unit; }
};

// What a write leaves on a printer that held `before`.
Configuration ExpectedAfter(const Configuration& before, const PlanStep& step);

// The shortest run of writes that takes a printer from `current` to
// `desired` and writes nothing that is already as desired: no step at all
// when they are equal. Setting 100 is written only when it differs; since
// that write clears both logos, the logos that must stay are written again
// after it. Both logos are never cleared by one SetLogoSetting unless setting
// 100 must become 0, since that write also zeroes setting 100. Only the
// extended items that differ are selected. Steps are grouped in units so
// that between two units every field holds either what it held before the
// plan or what is desired, never a value cleared on the way.
Plan PlanBetween(const Configuration& current, const Configuration& desired);

// The same for a document applied to `current`; false when the document
// cannot be applied (ConfigurationDocument::ApplyTo says why).
bool MakePlan(const Configuration& current, const ConfigurationDocument& desired, Plan* plan, std::string* error);

}  // namespace autocut::config

#endif
