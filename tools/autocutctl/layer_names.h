#ifndef AUTOCUT_TOOLS_LAYER_NAMES_H
#define AUTOCUT_TOOLS_LAYER_NAMES_H

#include "apply_outcome.h"
#include "atomic_file.h"
#include "autocut_library.h"
#include "config_fields.h"
#include "configuration.h"
#include "configuration_diff.h"
#include "configuration_document.h"
#include "number_parser.h"
#include "plan_runner.h"
#include "plan_json.h"
#include "planner.h"
#include "result_cause.h"
#include "version_text.h"

// What autocutctl takes from the layers below it (the configuration model,
// the shared support), by the names its code has always used.
namespace autocut::tools {

using config::AddCause;
using config::ApplyFindings;
using config::Cause;
using config::ChangesJson;
using config::Configuration;
using config::ConfigurationDocument;
using config::DiffConfigurations;
using config::DocumentJson;
using config::ExtendedField;
using config::FieldChange;
using config::FieldList;
using config::FieldNames;
using config::FieldsLeftBetween;
using config::kAlignmentNames;
using config::kExtendedCount;
using config::kExtendedFields;
using config::kLogoFields;
using config::kSelectAll;
using config::LogoField;
using config::LogoRequest;
using config::Plan;
using config::PlanBetween;
using config::PlanJson;
using config::PlannedChanges;
using config::PlanRunner;
using config::PlanStep;
using config::PrinterStatus;
using config::RunReport;
using config::RunStop;
using support::AutocutLibrary;
using support::NumberBase;
using support::ParseNumber;
using support::VersionText;
using support::WriteFileAtomically;

}  // namespace autocut::tools

#endif
