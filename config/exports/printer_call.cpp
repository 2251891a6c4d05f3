#include "printer_call.h"

#include "configuration_document.h"
#include "linked_library.h"
#include "opened_ports.h"
#include "output_bound.h"
#include "utf8_cut.h"

namespace autocut::config {

PrinterCall::PrinterCall(PrinterPort* port)
    : library_(LinkedLibrary()), port_(port), opened_(OpenedPorts::Instance().Find(port)) {
    head_ = {{"schema", ConfigurationDocument::kSchema}};
    if (opened_ != nullptr) head_["port"] = CutUtf8(opened_->Describe(), kPortMost);
}

PrinterCall::~PrinterCall() {
    if (engine_ != nullptr) library_.Finalize(&engine_);
}

bool PrinterCall::Start() {
    engine_ = library_.Initialize(port_);
    return engine_ != nullptr;
}

std::string PrinterCall::Detail() const { return opened_ != nullptr ? CutUtf8(opened_->LastError(), kDetailMost) : ""; }

bool PrinterCall::Save(std::string* error) const { return opened_ == nullptr || opened_->Save(error); }

}  // namespace autocut::config
