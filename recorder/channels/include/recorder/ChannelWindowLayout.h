#pragma once
// The frame every window showing a channel's pictures draws (the live windows and the
// preview): a black title strip 23 pixels high with the name and the time stamp, the picture
// below it inset by 2, and a 2-pixel border along the client edge.

namespace recorder {

// Rectangles in client coordinates, right and bottom exclusive.
struct ChannelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const ChannelRect&) const = default;
};

// Where the window draws what, for a client area of that size.
struct ChannelWindowLayout {
    static constexpr int kTitleHeight = 23;
    static constexpr int kInset = 2;
    // The name and the stamp before the client edge cuts them.
    static constexpr ChannelRect kNameRect{2, 2, 102, 18};
    static constexpr ChannelRect kTimeRect{102, 2, 237, 18};

    ChannelRect titleBar;  // black band across the top
    ChannelRect nameText;  // the NET name
    ChannelRect timeText;  // the last-shown stamp
    ChannelRect imageArea; // the picture, stretched
    ChannelRect border;    // the 2-pixel frame runs through these corners

    static ChannelWindowLayout forClient(int width, int height);
};

} // namespace recorder
