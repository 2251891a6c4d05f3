#ifndef AUTOCUT_PORTS_OWED_REPLIES_H
#define AUTOCUT_PORTS_OWED_REPLIES_H

#include <cstddef>
#include <cstdint>

#include "reply_recognizer.h"

namespace autocut::ports {

// The replies still due to requests whose wait ended before they came, so
// that a late reply is dropped instead of being taken for a later request's.
//
// The printer answers in order, and each known reply's header names its
// form. So the next reply that arrives is the oldest owed one if its header
// is that form; an owed reply of another form was lost, and a reply that
// fits no owed form is a later request's: then nothing is owed any more.
// The rest of a reply that was cut short by its wait is dropped as it comes.
// At most kMost replies are owed (the oldest is given up for a newer one),
// so a printer that lost many requests costs at most that many good replies.
class OwedReplies {
public:
    static constexpr size_t kMost = 8;

    struct Sorted {
        size_t stale = 0;  // leading bytes of late replies (and what came before their header): drop them
        size_t held = 0;   // bytes after those whose reply is not known yet (no header so far): wait for more
        int late = 0;      // late replies (or rests of one) that came in these bytes
    };

    // A request of this form whose wait ended before any of its reply came.
    void Owe(ReplyRecognizer::Form form);
    // A request whose wait ended in the middle of its reply (`reply` as the
    // wait left it): the rest is dropped as it comes.
    void OweRest(const ReplyRecognizer& reply);
    // Nothing owed is coming any more (a new connection, or a wait that ended
    // with bytes no header explained).
    void GiveUp();
    bool Owing() const { return count_ > 0 || draining_; }

    // Sorts bytes received, in arrival order, starting at the first byte not
    // dropped or handed over yet; held bytes are offered again with the next.
    Sorted Sort(const uint8_t* data, size_t length);

private:
    // Feeds the reply being dropped; the number of bytes that belong to it.
    size_t Drain(const uint8_t* data, size_t length);
    void Pop(size_t count);

    ReplyRecognizer::Form forms_[kMost] = {};  // oldest first, from first_
    size_t first_ = 0;
    size_t count_ = 0;
    ReplyRecognizer drain_;  // the late reply being dropped, once its header has come
    bool draining_ = false;
    bool restDue_ = false;  // the rest of a reply is owed, and none of it has come
};

}  // namespace autocut::ports

#endif
