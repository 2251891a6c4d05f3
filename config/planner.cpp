#include "planner.h"

#include "config_fields.h"

namespace autocut::config {

namespace {

LogoSettingValue& LogoOf(Configuration& c, size_t i) { return c.logos.*kLogoFields[i].member; }
const LogoSettingValue& LogoOf(const Configuration& c, size_t i) { return c.logos.*kLogoFields[i].member; }

bool SameLogo(const Configuration& a, const Configuration& b, size_t i) {
    Configuration x;
    Configuration y;
    LogoOf(x, i) = LogoOf(a, i);
    LogoOf(y, i) = LogoOf(b, i);
    return x == y;
}

// The selection bits of the extended items that differ.
uint32_t ExtendedDifferences(const Configuration& a, const Configuration& b) {
    uint32_t mask = 0;
    for (const ExtendedField& item : kExtendedFields) {
        if (a.logos.*item.member != b.logos.*item.member) mask |= item.selectBit;
    }
    return mask;
}

PlanStep WriteCut(uint16_t value) {
    PlanStep step;
    step.operation = value == 0 ? WriteOperation::DisableCutSetting : WriteOperation::SetCutSetting;
    step.value = value;
    step.settingMode = true;
    return step;
}

// A SetLogoSetting step: the logos in `logoBits` as `desired` has them
// (cleared when it has none) and the extended items in `extendedBits`.
PlanStep WriteLogos(const Configuration& desired, uint32_t logoBits, uint32_t extendedBits) {
    PlanStep step;
    step.operation = WriteOperation::SetLogoSetting;
    step.record = desired.logos;
    step.record.selectMask = logoBits | extendedBits;
    for (size_t i = 0; i < std::size(kLogoFields); ++i) {
        if (!(logoBits & kLogoFields[i].selectBit)) step.record.*kLogoFields[i].member = LogoSettingValue{};
    }
    const bool clearsBoth = (logoBits & SELECT_TOP) && (logoBits & SELECT_BOTTOM) && !HasLogo(desired.logos.top) &&
                            !HasLogo(desired.logos.bottom);
    step.settingMode = clearsBoth;
    return step;
}

PlanStep ClearLogos(uint32_t logoBits) {
    PlanStep step;
    step.operation = WriteOperation::ClearLogoSetting;
    step.selector = logoBits == (SELECT_TOP | SELECT_BOTTOM) ? 0 : logoBits == SELECT_TOP ? 1 : 2;
    return step;
}

void FillInEffects(const Configuration& before, const Configuration& expected, PlanStep& step) {
    const Configuration after = ExpectedAfter(before, step);
    step.changes = DiffConfigurations(before, after);
    step.after = after;
    const bool hadLogo = HasLogo(before.logos.top) || HasLogo(before.logos.bottom);
    const bool keepsLogo = HasLogo(expected.logos.top) || HasLogo(expected.logos.bottom);
    switch (step.operation) {
        case WriteOperation::SetCutSetting:
        case WriteOperation::DisableCutSetting:
            if (hadLogo) {
                step.sideEffects.push_back(keepsLogo ? kClearsLogosKeeping : kClearsLogos);
            }
            step.sideEffects.push_back(kResetsPrinter);
            break;
        case WriteOperation::SetLogoSetting:
            if (step.settingMode) {
                step.sideEffects.push_back(kZeroesCutSetting);
                step.sideEffects.push_back(kResetsPrinter);
            }
            break;
        case WriteOperation::ClearLogoSetting:
            break;
    }
}

}  // namespace

const char* ExportName(WriteOperation operation) {
    switch (operation) {
        case WriteOperation::SetCutSetting:
            return "SetCloserToAutoCutSetting";
        case WriteOperation::DisableCutSetting:
            return "SetNotUseThisFunctionSetting";
        case WriteOperation::SetLogoSetting:
            return "SetPaperCutPrintLogoSetting";
        case WriteOperation::ClearLogoSetting:
            return "SetClearPaperCutPrintLogoSetting";
    }
    return "?";
}

Configuration ExpectedAfter(const Configuration& before, const PlanStep& step) {
    Configuration after = before.Normalised();
    switch (step.operation) {
        case WriteOperation::SetCutSetting:
        case WriteOperation::DisableCutSetting:
            after.logos.top = LogoSettingValue{};
            after.logos.bottom = LogoSettingValue{};
            after.cutSetting = step.operation == WriteOperation::SetCutSetting ? step.value : 0;
            break;
        case WriteOperation::SetLogoSetting: {
            bool cleared[2] = {false, false};
            for (size_t i = 0; i < std::size(kLogoFields); ++i) {
                if (!(step.record.selectMask & kLogoFields[i].selectBit)) continue;
                const LogoSettingValue& written = step.record.*kLogoFields[i].member;
                cleared[i] = !HasLogo(written);
                LogoOf(after, i) = cleared[i] ? LogoSettingValue{} : written;
            }
            for (const ExtendedField& item : kExtendedFields) {
                if (step.record.selectMask & item.selectBit) after.logos.*item.member = step.record.*item.member;
            }
            if (cleared[0] && cleared[1]) after.cutSetting = 0;
            break;
        }
        case WriteOperation::ClearLogoSetting:
            if (step.selector == 0 || step.selector == 1) after.logos.top = LogoSettingValue{};
            if (step.selector == 0 || step.selector == 2) after.logos.bottom = LogoSettingValue{};
            break;
    }
    return after.Normalised();
}

Plan PlanBetween(const Configuration& current, const Configuration& desired) {
    Plan plan;
    plan.current = current.Normalised();
    plan.expected = desired.Normalised();
    const Configuration& from = plan.current;
    const Configuration& to = plan.expected;
    const uint32_t extendedBits = ExtendedDifferences(from, to);

    uint32_t setBits = 0;    // logos `to` has, that differ
    uint32_t clearBits = 0;  // logos `to` lacks, that `from` has
    uint32_t keptBits = 0;   // logos `to` has, whether they differ or not
    for (size_t i = 0; i < std::size(kLogoFields); ++i) {
        const uint32_t bit = kLogoFields[i].selectBit;
        if (HasLogo(LogoOf(to, i))) keptBits |= bit;
        if (SameLogo(from, to, i)) continue;
        (HasLogo(LogoOf(to, i)) ? setBits : clearBits) |= bit;
    }
    constexpr uint32_t kBoth = SELECT_TOP | SELECT_BOTTOM;

    std::vector<PlanStep> steps;
    if (from.cutSetting != to.cutSetting) {
        if (to.cutSetting == 0 && keptBits == 0 && extendedBits != 0) {
            // Clearing both logos in one write zeroes setting 100: one step does it all.
            steps.push_back(WriteLogos(to, kBoth, extendedBits));
        } else {
            steps.push_back(WriteCut(to.cutSetting));
            // The write of setting 100 cleared both logos: write again every one that stays.
            if (keptBits != 0 || extendedBits != 0) steps.push_back(WriteLogos(to, keptBits, extendedBits));
        }
    } else if (clearBits == kBoth) {
        // One SetLogoSetting clearing both would also zero setting 100.
        steps.push_back(ClearLogos(kBoth));
        if (extendedBits != 0) steps.push_back(WriteLogos(to, 0, extendedBits));
    } else if (setBits == 0 && extendedBits == 0 && clearBits != 0) {
        steps.push_back(ClearLogos(clearBits));
    } else if ((setBits | clearBits | extendedBits) != 0) {
        steps.push_back(WriteLogos(to, setBits | clearBits, extendedBits));
    }

    Configuration state = from;
    for (size_t i = 0; i < steps.size(); ++i) {
        FillInEffects(state, to, steps[i]);
        state = steps[i].after;
        // A step starts a unit of its own only where the one before left nothing cleared for it.
        if (i > 0) {
            const bool nothingLeft = FieldsLeftBetween(from, steps[i - 1].after, to).empty();
            steps[i].unit = steps[i - 1].unit + (nothingLeft ? 1 : 0);
        }
    }
    plan.steps = std::move(steps);
    return plan;
}

bool MakePlan(const Configuration& current, const ConfigurationDocument& desired, Plan* plan, std::string* error) {
    Configuration target;
    if (!desired.ApplyTo(current, &target, error)) return false;
    Plan made = PlanBetween(current, target);
    const Configuration reached = made.steps.empty() ? made.current : made.steps.back().after;
    if (reached != made.expected) {
        // Cannot happen while ExpectedAfter and the planner agree; never run a plan that misses.
        if (error) *error = "internal error: the plan does not reach the desired state";
        return false;
    }
    *plan = std::move(made);
    return true;
}

}  // namespace autocut::config
