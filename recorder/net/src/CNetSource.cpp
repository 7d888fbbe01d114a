/*
 * Drives one channel's connection and joins socket, parser and pool. Init must succeed before
 * Open, because it arms the parser and sets the URL and login. From then on the socket's events
 * set the pace: a data event leads to one receive, whose bytes go to the parser, and a finished
 * picture comes back through OnFrame on its way to the next stage. Connection changes and receive
 * errors go to the sink.
 */
#include "recorder/CNetSource.h"

#include "recorder/RecorderMessages.h"
#include "recorder/RequestTables.h"

#include <algorithm>

namespace recorder {
namespace {

// The bytes refused here could end the host part early or change how the URL splits: with a host
// of "a/b" the path would start at "/b".
bool isAcceptableHost(const std::string& host) {
    if (host.empty()) return false;
    return std::none_of(host.begin(), host.end(), [](char c) {
        auto byte = uint8_t(c);
        // "%" would let an escape decode into one of the others.
        return byte <= 0x20 || byte == 0x7F || c == '/' || c == '@' || c == '\\' || c == '?' ||
               c == '#' || c == '%';
    });
}

bool isAcceptablePort(const std::string& port) {
    if (port.empty() || port.size() > 5) return false;
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // At most five digits reach this line, so the conversion cannot overflow; "70000" is refused
    // by the range.
    unsigned long value = std::stoul(port);
    return value >= 1 && value <= 65535;
}

} // namespace

std::string buildCameraUrl(const CHANNEL_INFO& record) {
    const CameraRow* camera = cameraRow(record.Camera);
    const FrameRateRow* rate = frameRateRow(record.FrameRate);
    const ImageSizeRow* size = imageSizeRow(record.ImageSize);
    std::string host = fieldText(record.Host);
    std::string port = fieldText(record.Port);
    if (port.empty()) port = "80";
    if (!camera || !rate || !size || !isAcceptableHost(host) || !isAcceptablePort(port)) return {};
    return "http://" + host + ":" + port + "/getimage?" + camera->Query + rate->Query + size->Query;
}

CNetSource::CNetSource(AsyncStreamSocketFactory socketFactory) : Socket(std::move(socketFactory)) {}

CNetSource::~CNetSource() = default;

bool CNetSource::Init(CHANNEL_INFO* record) {
    if (!cameraRow(record->Camera) || !frameRateRow(record->FrameRate) ||
        !imageSizeRow(record->ImageSize))
        return false;
    // Allocate refuses a pool that already has its block, so Init succeeds at most once per
    // source.
    if (!Pool.Allocate(kFrameDataSize, kFrameCount)) return false;
    Parser.Start(Pool.Get(), &CNetSource::OnFrame, this);
    Url = buildCameraUrl(*record);
    Socket.SetCredentials(fieldText(record->User), fieldText(record->Password));
    Host = fieldText(record->Host);
    return true;
}

bool CNetSource::Open(CEventSink* sink) {
    // The sink has to be set before the connection starts, or NotifySink would drop its events.
    if (!CFrameStage::Open(sink)) return false;
    // An empty URL is one that cannot be cracked.
    return !Url.empty() && Socket.ConnectUrl(Url, &CNetSource::OnSocketEvent, this);
}

void CNetSource::Close() {
    // The socket goes first, so no more data enters the chain while it closes.
    Socket.Disconnect();
    CFrameStage::Close();
}

void CNetSource::OnSocketEvent(void* context, uint16_t code) {
    auto* source = static_cast<CNetSource*>(context);
    switch (code) {
    case IMAGE_SOCKET_CONNECTED: source->NotifySink(NET_EVENT_CONNECT); break;
    case IMAGE_SOCKET_CLOSED: source->NotifySink(NET_EVENT_CLOSE); break;
    case IMAGE_SOCKET_DATA: source->ReceiveOnce(); break;
    case IMAGE_SOCKET_CONNECT_FAILED: source->NotifySink(NET_EVENT_ERROR); break;
    default: break;
    }
}

void CNetSource::ReceiveOnce() {
    uint8_t buffer[kReceiveChunk];
    long received = Socket.Receive(buffer, sizeof buffer);
    if (received == AsyncStreamSocket::kReceiveWouldBlock)
        return; // a notification with nothing to read
    if (received < 0)
        NotifySink(NET_EVENT_ERROR);
    else if (received == 0)
        NotifySink(NET_EVENT_CLOSE);
    else
        Parser.Feed(buffer, uint32_t(received));
}

void CNetSource::OnFrame(void* context, CFramePtr frame) {
    auto* source = static_cast<CNetSource*>(context);
    // The replacement is taken before the finished frame leaves, so the parser has a frame again
    // on either path and at most kFrameCount - 1 frames are down the chain.
    CFramePtr fresh = source->Pool.Get();
    if (fresh) {
        source->ForwardToNext(std::move(frame));
        source->Parser.SetBuffer(std::move(fresh));
    } else {
        // No free frame: the picture is dropped and its frame filled again.
        source->Parser.SetBuffer(std::move(frame));
    }
}

} // namespace recorder
