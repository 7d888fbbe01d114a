#pragma once
// How a frame source stops playback without knowing the player's windows: the ".dvr" source
// clears the main form's Playing flag through it when a backward step reaches the start.
class PlayingHook {
public:
    virtual void ClearPlaying() = 0;

protected:
    ~PlayingHook() = default;
};
