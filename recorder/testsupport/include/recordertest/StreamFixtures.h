#pragma once
// Camera answers as a video server sends them, and the request it expects, for the parser
// and client tests.
#include <string>
#include <vector>

namespace recorder::test {

inline const std::string kSoi = "\xFF\xD8";
inline const std::string kEoi = "\xFF\xD9";

// A stand-in picture: JPEG start, some body bytes (none of them FF), JPEG end.
inline std::string fakeJpeg(size_t bodyBytes, char seed = 'a') {
    std::string body;
    for (size_t i = 0; i < bodyBytes; ++i) body.push_back(char(seed + i % 23));
    return kSoi + body + kEoi;
}

inline std::string singlePictureAnswer(const std::string& jpeg,
                                       const std::string& type = "image/jpeg") {
    return "HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\n\r\n" + jpeg;
}

inline std::string multipartHeader() {
    return "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=--myboundary\r\n\r\n"
           "--myboundary\r\n";
}

// One part as the server sends it: part headers, the stamp line, the picture, CR LF and the
// boundary with the given dashes.
inline std::string multipartPart(const std::string& stampLine, const std::string& jpeg,
                                 const std::string& dashes = "--",
                                 const std::string& stampEnd = "\n\n") {
    return "Content-Type: image/jpeg\r\nStamp: " + stampLine + stampEnd + jpeg + "\r\n" + dashes +
           "myboundary\r\n";
}

// The request as the camera must receive it, written out in full once.
inline std::string expectedRequest(const std::string& pathAndQuery, const std::string& token) {
    return "GET " + pathAndQuery +
           " HTTP/1.0\r\nUser-Agent: ActiveX(Vidrosal)\r\nAuthorization: Basic " + token +
           "\r\n\r\n";
}

} // namespace recorder::test
