#ifndef AUTOCUT_TOOLS_SERVE_EVENT_STREAM_H
#define AUTOCUT_TOOLS_SERVE_EVENT_STREAM_H

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace autocut::tools::serve {

// The events one client of a Server-Sent Events stream has yet to be sent,
// queued by whoever publishes them and taken by the connection that writes
// them out.
class EventStream {
public:
    // What Next gives when nothing came: a comment, which clients ignore.
    static constexpr const char* kKeepAlive = ": keep-alive\n\n";

    // Queues one event: "event: NAME\ndata: DATA\n\n". A closed stream takes none.
    void Publish(const std::string& name, const std::string& data);
    // Ends the stream: Next gives what is queued, then nothing.
    void Close();
    bool Closed() const;

    // The next event's text, waiting up to `wait`: kKeepAlive
    // when none came meanwhile; none once the stream is closed and drained.
    std::optional<std::string> Next(std::chrono::milliseconds wait);

    // The text of one event; data of several lines goes out as several data lines.
    static std::string Text(const std::string& name, const std::string& data);

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> queued_;
    bool closed_ = false;
};

}  // namespace autocut::tools::serve

#endif
