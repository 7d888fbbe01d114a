#pragma once
// The JPEG decoder's only source of bytes. The decoder never owns or deletes the stream.

class CInputStream {
public:
    virtual ~CInputStream() = default;
    // Copies at most maxBytes bytes and returns how many, or -1 for a failure; sets
    // *endOfData when no byte follows the ones delivered so far (possibly in the same call).
    // A call that returns 0 must set the end flag.
    virtual int Read(unsigned char* buffer, int maxBytes, bool* endOfData) = 0;
    // Called once by the decoder's constructor, before the first Read.
    virtual void OnAttach() {}
    // Called at most once, by the error exit or the destructor, whichever comes first.
    virtual void OnDetach() {}
};
