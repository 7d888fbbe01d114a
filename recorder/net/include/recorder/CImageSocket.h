#pragma once
// The camera client's socket: connects to the URL's host and port, sends the one HTTP/1.0
// "GET" with Basic authorization, and turns the socket's notifications into events for its
// owner (a CNetSource).
#include "recorder/AsyncStreamSocket.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace recorder {

// Event codes given to the owner's callback.
inline constexpr uint16_t IMAGE_SOCKET_CONNECTED = 0;
inline constexpr uint16_t IMAGE_SOCKET_CLOSED = 1;
inline constexpr uint16_t IMAGE_SOCKET_DATA = 2;
inline constexpr uint16_t IMAGE_SOCKET_CONNECT_FAILED = 3;

// Part numbers of CrackUrl.
inline constexpr int URL_PART_SCHEME = 0;
inline constexpr int URL_PART_HOST = 1;
inline constexpr int URL_PART_USER = 2;
inline constexpr int URL_PART_PASSWORD = 3;
inline constexpr int URL_PART_PORT = 4;
inline constexpr int URL_PART_PATH = 5;

class CImageSocket : private AsyncStreamSocket::Events {
public:
    using EventFunction = void (*)(void* context, uint16_t code);

    explicit CImageSocket(AsyncStreamSocketFactory factory);
    virtual ~CImageSocket();
    CImageSocket(const CImageSocket&) = delete;
    CImageSocket& operator=(const CImageSocket&) = delete;

    // The login for the Authorization header, as typed. Only its Base64 form is kept, and the
    // credentials never travel inside the URL.
    void SetCredentials(std::string_view user, std::string_view password);
    // False (no event follows) when the URL does not crack, its scheme is not "http", or the
    // socket cannot start connecting.
    bool ConnectUrl(const std::string& url, EventFunction callback, void* context);
    bool SendRequest();
    // One receive (at most size bytes); see AsyncStreamSocket::Receive.
    long Receive(void* buffer, size_t size);
    void Disconnect();
    void FireEvent(uint16_t code);

    static bool CrackUrl(const std::string& url, int part, std::string& out);
    static void EncodeBase64(std::string_view input, std::string& output);
    static void EscapeUrl(std::string_view input, std::string& output);
    // The request text for an escaped path and an authorization token.
    static std::string FormatRequest(std::string_view escapedPath, std::string_view token);

private:
    void OnConnect(int error) override;
    void OnReceive(int error) override;
    void OnClose(int error) override;

    EventFunction Callback = nullptr;
    void* Context = nullptr;
    std::string Url;
    std::string AuthToken;
    AsyncStreamSocketFactory factory_;
    std::unique_ptr<AsyncStreamSocket> socket_;
};

} // namespace recorder
