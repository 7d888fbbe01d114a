#include "platform/UrlSplitter.h"

#include <gtest/gtest.h>

using platform::crackUrl;
using platform::crackUrlPart;
using platform::UrlPart;

namespace {

struct Row {
    const char* url;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    int port;
    const char* path;
};

// clang-format off
const Row kRows[] = {
    {"http://root:pass@10.0.0.5:80/getimage?camera=1&fmt=sif",
        "http", "root", "pass", "10.0.0.5", 80, "/getimage?camera=1&fmt=sif"},
    {"http://us%40er:p%40ss@cam.local:8080/getimage?camera=2",
        "http", "us@er", "p@ss", "cam.local", 8080, "/getimage?camera=2"},
    {"http://root:pa:ss@host/x", "http", "root", "pa:ss", "host", 80, "/x"},
    {"http://root:pa@ss@host/x", "http", "root", "pa@ss", "host", 80, "/x"},
    {"http://::@host/", "http", "", ":", "host", 80, "/"},
    {"http://:@192.168.1.10:/getimage", "http", "", "", "192.168.1.10", 80, "/getimage"},
    {"http://192.168.1.10", "http", "", "", "192.168.1.10", 80, ""},
    {"https://h:65535/a%20b", "https", "", "", "h", 65535, "/a b"},
    {"HTTP://h/p", "HTTP", "", "", "h", 80, "/p"},
    {"http://h/%zz%4", "http", "", "", "h", 80, "/%zz%4"},
    {"http://h?q=1", "http", "", "", "h", 80, "?q=1"},
    {"http://[::1]:81/p", "http", "", "", "::1", 81, "/p"},
    {"ftp://h/", "ftp", "", "", "h", 21, "/"},
};

const char* const kRefused[] = {
    "http://h:8o/p",
    "http://h:0/p",
    "http://h:65536/p",
    "http://h:123456/p",
    "http://u:p@/p",
    "http:///p",
    "http:h/p",
    "getimage",
    "://h/p",
    "ht tp://h/p",
    "http://h%2Fx/p",
    "http://h%0D%0AX-Injected:1/p",
    "http://h /p",
    "http://h/p%0D%0AHost: evil",
    "http://h/p%00",
    "http://h/p\r\nX: y",
    "http://h\r\n/p",
    "http://[::1/p",
};
// clang-format on

} // namespace

TEST(UrlSplitter, RefusesEachRow) {
    for (const char* url : kRefused) EXPECT_EQ(crackUrl(url), std::nullopt) << url;
}

TEST(UrlSplitter, CracksEachRow) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.url);
        const auto parts = crackUrl(row.url);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->scheme, row.scheme);
        EXPECT_EQ(parts->user, row.user);
        EXPECT_EQ(parts->password, row.password);
        EXPECT_EQ(parts->host, row.host);
        EXPECT_EQ(parts->port, row.port);
        EXPECT_EQ(parts->path, row.path);
    }
}

TEST(UrlSplitter, OnePartAtATimeWithThePortAsText) {
    const char* url = "http://root:admin@cam:8081/getimage?camera=1&fmt=sif";
    EXPECT_EQ(crackUrlPart(url, UrlPart::Scheme), "http");
    EXPECT_EQ(crackUrlPart(url, UrlPart::Host), "cam");
    EXPECT_EQ(crackUrlPart(url, UrlPart::User), "root");
    EXPECT_EQ(crackUrlPart(url, UrlPart::Password), "admin");
    EXPECT_EQ(crackUrlPart(url, UrlPart::Port), "8081");
    EXPECT_EQ(crackUrlPart(url, UrlPart::Path), "/getimage?camera=1&fmt=sif");
    EXPECT_EQ(crackUrlPart("http://cam:x/", UrlPart::Scheme), std::nullopt);
}

TEST(UrlSplitter, AComponentLongerThanTheBufferFailsOnlyWhenAskedFor) {
    const std::string longPath = "/" + std::string(259, 'a');
    const std::string url = "http://cam" + longPath;
    EXPECT_EQ(crackUrlPart(url, UrlPart::Host), "cam");
    EXPECT_EQ(crackUrlPart(url, UrlPart::Path), std::nullopt);
    EXPECT_EQ(crackUrlPart("http://cam" + longPath.substr(0, 259), UrlPart::Path)->size(), 259u);
    const std::string longHost(260, 'h');
    EXPECT_EQ(crackUrlPart("http://" + longHost + "/", UrlPart::Port), std::nullopt);
}

TEST(UrlSplitter, DecodesOnlyWellFormedEscapes) {
    EXPECT_EQ(platform::decodeUrlEscapes("a%20b%2fc%4"), "a b/c%4");
    EXPECT_EQ(platform::decodeUrlEscapes("%%41%"), "%A%");
    EXPECT_EQ(platform::decodeUrlEscapes("%ff"), "\xff");
}
