#include "printer_job.h"

#include "autocut/ports.h"
#include "config_fields.h"

namespace autocut::tools {

namespace {

int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    (*static_cast<const PrinterJob::Progress*>(context))(percent);
    return 0;
}

}  // namespace

PrinterJob::PrinterJob(const AutocutLibrary& library, std::string address, int timeoutMs, PortWrapper wrap)
    : library_(library), address_(std::move(address)), timeoutMs_(timeoutMs), wrap_(std::move(wrap)) {}

Outcome PrinterJob::Run(const Operation& operation, const Progress& progress) const {
    Outcome outcome;
    outcome.port = address_;
    ports::PortOptions options;
    options.timeoutMs = timeoutMs_;
    std::unique_ptr<ports::HostPort> port = ports::OpenPort(address_, options, &outcome.message);
    if (!port) {
        outcome.failure = Failure::PortUnavailable;
        return outcome;
    }
    if (wrap_) port = wrap_(std::move(port));

    EngineHandle engine = library_.Initialize(port.get());
    if (engine == nullptr) {
        outcome.result = ERR_NO_MEMORY;
        return outcome;
    }
    if (progress) library_.RegisterCallback(engine, OnProgress, const_cast<Progress*>(&progress));

    switch (operation.kind) {
        case Operation::Kind::Show:
            outcome.setting.selectMask = kSelectAll;
            outcome.result = library_.GetAutomaticPaperCutSetting(engine, &outcome.setting, &outcome.value);
            break;
        case Operation::Kind::Top:
            outcome.result = library_.GetAutoCutTopLogoSettingValue(engine, &outcome.logo);
            break;
        case Operation::Kind::Bottom:
            outcome.result = library_.GetAutoCutBottomLogoSettingValue(engine, &outcome.logo);
            break;
        case Operation::Kind::SetCut:
            outcome.result = library_.SetCloserToAutoCutSetting(engine, &operation.value);
            break;
        case Operation::Kind::Disable:
            outcome.result = library_.SetNotUseThisFunctionSetting(engine);
            break;
        case Operation::Kind::SetLogo:
            outcome.result = library_.SetPaperCutPrintLogoSetting(engine, &operation.logo);
            break;
        case Operation::Kind::ClearLogo:
            outcome.result = library_.SetClearPaperCutPrintLogoSetting(engine, operation.selector);
            break;
    }
    library_.Finalize(&engine);
    if (outcome.result != RESULT_OK) {
        outcome.detail = port->LastError();
        return outcome;
    }
    std::string error;
    if (operation.Writes() && !port->Save(&error)) {
        outcome.failure = Failure::NotSaved;
        outcome.message = "the printer took the change, but its settings were not kept: " + error;
    }
    return outcome;
}

}  // namespace autocut::tools
