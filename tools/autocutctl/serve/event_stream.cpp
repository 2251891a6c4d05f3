#include "event_stream.h"

namespace autocut::tools::serve {

std::string EventStream::Text(const std::string& name, const std::string& data) {
    std::string text = "event: " + name + "\n";
    size_t start = 0;
    while (true) {
        const size_t end = data.find('\n', start);
        text += "data: " + data.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return text + "\n";
}

void EventStream::Publish(const std::string& name, const std::string& data) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (closed_) return;
        queued_.push_back(Text(name, data));
    }
    changed_.notify_all();
}

void EventStream::Close() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool EventStream::Closed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return closed_;
}

std::optional<std::string> EventStream::Next(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait_for(guard, wait, [this] { return closed_ || !queued_.empty(); });
    if (!queued_.empty()) {
        std::string text = std::move(queued_.front());
        queued_.pop_front();
        return text;
    }
    if (closed_) return std::nullopt;
    return std::string(kKeepAlive);
}

}  // namespace autocut::tools::serve
