#pragma once
// Holder of the one current frame source. Replacing it destroys the old source before the new
// one is built, because the readers keep process-wide decoder state and only one of them may
// have files open at a time. The new source may therefore get the old one's address: whether
// the source was replaced is told by Generation(), never by comparing addresses.
#include <cstdint>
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
        ++generation_;
        auto made = std::make_unique<Source>(std::forward<Args>(args)...);
        Source& ref = *made;
        current_ = std::move(made);
        return ref;
    }
    void reset() {
        current_.reset();
        ++generation_;
    }
    // Changes with every emplace and reset.
    std::uint64_t Generation() const { return generation_; }

    CVImageData* get() const { return current_.get(); }
    CVImageData* operator->() const { return current_.get(); }
    explicit operator bool() const { return current_ != nullptr; }

private:
    std::unique_ptr<CVImageData> current_;
    std::uint64_t generation_ = 0;
};
