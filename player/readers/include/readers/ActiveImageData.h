#pragma once
// Holder of the one current frame source. Replacing it destroys the old source before the new
// one is built, because the readers keep process-wide decoder state and only one of them may
// have files open at a time.
#include <memory>
#include <utility>

#include "readers/CVImageData.h"

class ActiveImageData {
public:
    ActiveImageData() = default;
    ActiveImageData(const ActiveImageData&) = delete;
    ActiveImageData& operator=(const ActiveImageData&) = delete;

    template <class Source, class... Args>
    Source& emplace(Args&&... args) {
        current_.reset();
        auto made = std::make_unique<Source>(std::forward<Args>(args)...);
        Source& ref = *made;
        current_ = std::move(made);
        return ref;
    }
    void reset() { current_.reset(); }

    CVImageData* get() const { return current_.get(); }
    CVImageData* operator->() const { return current_.get(); }
    explicit operator bool() const { return current_ != nullptr; }

private:
    std::unique_ptr<CVImageData> current_;
};
