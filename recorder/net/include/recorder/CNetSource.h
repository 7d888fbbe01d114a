#pragma once
// The first stage of a live chain: pulls one channel's pictures from its video server over one
// HTTP connection and pushes each finished picture down the chain. Every reconnection builds a
// new source, so pool, parser and socket always start fresh.
#include "recorder/CFramePool.h"
#include "recorder/CFrameStage.h"
#include "recorder/CHANNEL_INFO.h"
#include "recorder/CImageSocket.h"
#include "recorder/CStreamParser.h"

#include <cstdint>
#include <string>

namespace recorder {

// Bytes taken by one receive, one receive per read notification.
inline constexpr size_t kReceiveChunk = 2003;

class CNetSource : public CFrameStage {
public:
    explicit CNetSource(AsyncStreamSocketFactory socketFactory);
    ~CNetSource() override;

    // Allocates the pool, arms the parser and builds the URL. False when the pool cannot be had
    // or the record names a camera, size or rate row outside its table.
    bool Init(CHANNEL_INFO* record);
    // Opens the chain, then starts connecting: true means the connect is under way. False
    // (no event) when the host or port cannot make a URL or the connect fails at once.
    bool Open(CEventSink* sink) override;
    void Close() override;

    static void OnSocketEvent(void* context, uint16_t code);
    static void OnFrame(void* context, CFramePtr frame);

    const std::string& GetUrl() const { return Url; }
    const std::string& GetHost() const { return Host; }
    const CFramePool& GetPool() const { return Pool; }

private:
    void ReceiveOnce();

    // Destroyed in reverse order: the parser, which may hold a frame, goes before the pool.
    std::string Host;
    CFramePool Pool;
    std::string Url;
    CImageSocket Socket;
    CStreamParser Parser;
};

// The request URL of a record ("http://host:port/getimage?..." without the login), or empty
// when the host holds "/", "@", "%", blanks or control characters, or the port is not a number
// from 1 to 65535 (an empty port means 80). Rows must be inside their tables.
std::string buildCameraUrl(const CHANNEL_INFO& record);

} // namespace recorder
