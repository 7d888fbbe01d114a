#pragma once
// Stand-ins for the stages and windows around the piece under test.
#include "recorder/CFrameStage.h"
#include "platform/MessageTarget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recorder::test {

struct PostedMessage {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

// A window that records the messages its loop delivered.
class RecordingWindow : public platform::MessageTarget {
public:
    using platform::MessageTarget::MessageTarget;
    platform::LRESULT OnMessage(uint32_t message, platform::WPARAM wParam,
                                platform::LPARAM lParam) override {
        posted.push_back({message, wParam, lParam});
        return 0;
    }
    std::vector<PostedMessage> posted;
};

// Copies what it receives, then forwards the frame (or keeps it when told to, like a stage
// that holds on to frames).
class CollectingStage : public CFrameStage {
public:
    struct Picture {
        std::string bytes;
        bool hasStamp;
        SYSTEMTIME stamp;
        uint32_t stampWord;
    };
    explicit CollectingStage(bool refuseOpen = false) : refuseOpen_(refuseOpen) {}

    bool Open(CEventSink* sink) override { return !refuseOpen_ && CFrameStage::Open(sink); }
    void Push(CFramePtr frame) override {
        const SYSTEMTIME* stamp = frame->GetStamp();
        pictures.push_back(
            {std::string(reinterpret_cast<const char*>(frame->GetData()), frame->GetLength()),
             stamp != nullptr, stamp ? *stamp : SYSTEMTIME{}, frame->GetStampWord()});
        if (keepFrames)
            kept.push_back(std::move(frame));
        else
            ForwardToNext(std::move(frame));
    }

    std::vector<Picture> pictures;
    bool keepFrames = false;
    std::vector<CFramePtr> kept;

private:
    bool refuseOpen_;
};

} // namespace recorder::test
