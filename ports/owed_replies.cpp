#include "owed_replies.h"

namespace autocut::ports {

namespace {

using Form = ReplyRecognizer::Form;
using State = ReplyRecognizer::State;

// Every form with a header; no header is the start of another.
constexpr Form kForms[] = {Form::Acknowledgement, Form::CustomValue, Form::TopLogo, Form::BottomLogo, Form::Extended};
constexpr size_t kFormCount = sizeof kForms / sizeof kForms[0];

}  // namespace

void OwedReplies::Owe(Form form) {
    if (form == Form::None) return;
    if (count_ == kMost) Pop(1);
    forms_[(first_ + count_) % kMost] = form;
    ++count_;
}

void OwedReplies::OweRest(const ReplyRecognizer& reply) {
    if (!reply.Inside()) return;
    // Its first bytes came, so nothing owed before it is coming.
    count_ = 0;
    first_ = 0;
    drain_ = reply;
    draining_ = true;
    restDue_ = true;
}

void OwedReplies::GiveUp() {
    count_ = 0;
    first_ = 0;
    draining_ = false;
    restDue_ = false;
}

void OwedReplies::Pop(size_t count) {
    first_ = (first_ + count) % kMost;
    count_ -= count;
}

size_t OwedReplies::Drain(const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        ReplyRecognizer next = drain_;
        next.Feed(data + i, 1);
        if (next.Complete()) {
            draining_ = false;
            return i + 1;
        }
        if (!next.Inside()) {
            // The form breaks here: this byte is not the late reply's.
            draining_ = false;
            return i;
        }
        drain_ = next;
    }
    return length;
}

OwedReplies::Sorted OwedReplies::Sort(const uint8_t* data, size_t length) {
    Sorted sorted;
    size_t at = 0;
    while (at < length && Owing()) {
        if (draining_) {
            const size_t drained = Drain(data + at, length - at);
            if (drained > 0 && restDue_) ++sorted.late;
            restDue_ = false;
            at += drained;
            continue;
        }
        // Whose reply comes next: the first header that completes says.
        ReplyRecognizer probes[kFormCount];
        for (size_t f = 0; f < kFormCount; ++f) probes[f].Expect(kForms[f]);
        size_t found = kFormCount;
        size_t end = at;
        while (end < length && found == kFormCount) {
            for (size_t f = 0; f < kFormCount; ++f) {
                probes[f].Feed(data + end, 1);
                if (found == kFormCount && probes[f].Status() != State::Searching) found = f;
            }
            ++end;
        }
        if (found == kFormCount) {
            sorted.held = length - at;
            break;
        }
        size_t owed = 0;
        while (owed < count_ && forms_[(first_ + owed) % kMost] != kForms[found]) ++owed;
        if (owed == count_) {
            // A later request's reply: the owed ones were lost on the way.
            GiveUp();
            break;
        }
        // The replies owed before this one will not come: the printer answers in order.
        Pop(owed + 1);
        ++sorted.late;
        at = end;
        drain_ = probes[found];
        draining_ = !drain_.Complete();
    }
    sorted.stale = at;
    return sorted;
}

}  // namespace autocut::ports
