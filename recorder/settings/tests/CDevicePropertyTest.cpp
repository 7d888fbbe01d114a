// One "DVR_MACHINE_PROPERTY" block: key:value lines ending in CR LF, closed by "==========".
#include "recorder/CDeviceProperty.h"

#include <gtest/gtest.h>

namespace recorder {
namespace {

TEST(CDeviceProperty, ReadsEveryKeyOfABlockAndLeavesTheRestOfTheText) {
    std::string text =
        "Model:VS-1\r\nMacAddress:00:11:22:33:44:55\r\nIPAddress:10.0.0.20\r\nSubnetMask:255.255.255.0\r\n"
        "Gateway:10.0.0.1\r\nDNS1:1.1.1.1\r\nDNS2:\r\nDNS3:9.9.9.9\r\nPort:8080\r\n==========\r\nnext";
    CDeviceProperty device;
    device.DNS2 = "stale";
    ASSERT_TRUE(device.FromText(text));
    EXPECT_EQ(device.Model, "VS-1");
    EXPECT_EQ(device.MacAddress, "00:11:22:33:44:55"); // the key ends at the first colon
    EXPECT_EQ(device.IPAddress, "10.0.0.20");
    EXPECT_EQ(device.SubnetMask, "255.255.255.0");
    EXPECT_EQ(device.Gateway, "10.0.0.1");
    EXPECT_EQ(device.DNS1, "1.1.1.1");
    EXPECT_EQ(device.DNS2, "");
    EXPECT_EQ(device.DNS3, "9.9.9.9");
    EXPECT_EQ(device.Port, "8080");
    EXPECT_EQ(text, "next");
}

TEST(CDeviceProperty, ValuesAreKeptAsWrittenAndTheLastOfARepeatedKeyWins) {
    std::string text = "Port:80\r\nIPAddress: 10.0.0.7 \r\nPort:81\r\n==========\r\n";
    CDeviceProperty device;
    ASSERT_TRUE(device.FromText(text));
    EXPECT_EQ(device.IPAddress, " 10.0.0.7 ");
    EXPECT_EQ(device.Port, "81");
    EXPECT_EQ(device.Model, "");
    EXPECT_EQ(text, "");
}

TEST(CDeviceProperty, ABadLineFailsTheBlock) {
    const char* cases[] = {
        "ipaddress:10.0.0.1\r\n==========\r\n",  // keys are case-sensitive
        "IPAddress 10.0.0.1\r\n==========\r\n",  // no colon
        "\r\n==========\r\n",                    // empty line
        ":10.0.0.1\r\n==========\r\n",           // empty key
        "IPAddress :10.0.0.1\r\n==========\r\n", // blanks are part of the key
        "IPAddress:10.0.0.1\r\n==========",      // the closing line without CR LF
        "IPAddress:10.0.0.1\r\n",                // no closing line
        "IPAddress:10.0.0.1\n==========\n",      // LF alone ends no line
        "",
    };
    for (const char* c : cases) {
        std::string text = c;
        CDeviceProperty device;
        EXPECT_FALSE(device.FromText(text)) << testing::PrintToString(std::string(c));
    }
}

TEST(CDeviceProperty, ReadLineLeavesTheTextWhenNoLineEndIsLeft) {
    std::string line = "old";
    std::string text = "no end";
    EXPECT_FALSE(CDeviceProperty::ReadLine(line, text));
    EXPECT_EQ(line, "");
    EXPECT_EQ(text, "no end");
    text = "a\rb\r\nc";
    EXPECT_TRUE(CDeviceProperty::ReadLine(line, text));
    EXPECT_EQ(line, "a\rb");
    EXPECT_EQ(text, "c");
}

} // namespace
} // namespace recorder
