/*
 * Checks which addresses openUrl passes on and that starting a missing program reports failure.
 * RecordingDesktop overrides openWebAddress, the step openUrl takes for an accepted address, so no
 * browser starts and each table row can compare the result with what got through.
 */
#include "platform/Desktop.h"

#include <gtest/gtest.h>

namespace {

// Records what would reach the browser.
class RecordingDesktop : public platform::Desktop {
public:
    std::vector<std::string> opened;

protected:
    void openWebAddress(const std::string& address) override { opened.push_back(address); }
};

struct AddressCase {
    const char* address;
    bool handedOver;
};

class DesktopOpenUrl : public testing::TestWithParam<AddressCase> {};

TEST_P(DesktopOpenUrl, HandsOverOnlyWebAddressesWithAHost) {
    RecordingDesktop desktop;
    EXPECT_EQ(desktop.openUrl(GetParam().address), GetParam().handedOver) << GetParam().address;
    // Counted besides the result, so a refusal that still hands the address over fails, and so
    // does an accepted address passed on twice.
    EXPECT_EQ(desktop.opened.size(), GetParam().handedOver ? 1u : 0u) << GetParam().address;
}

// Blanks around the address and upper case in the scheme are accepted, but not a scheme without a
// host.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopOpenUrl,
    testing::Values(AddressCase{"http://www.example.com/register.html", true},
                    AddressCase{"https://example.com:8443/a?b=c#d", true},
                    AddressCase{"  HTTP://Example.com/  ", true},
                    AddressCase{"file:///C:/Windows/win.ini", false},
                    AddressCase{"C:\\Windows\\System32\\calc.exe", false}, AddressCase{"calc.exe", false},
                    AddressCase{"javascript:alert(1)", false}, AddressCase{"ftp://example.com/", false},
                    AddressCase{"mailto:a@example.com", false}, AddressCase{"http://", false},
                    AddressCase{"http:///path", false}, AddressCase{"", false}));

TEST(DesktopStartProgram, AProgramThatIsNotThereIsNotStarted) {
    EXPECT_FALSE(platform::desktop().startProgram("/no/such/folder/qvlPlay", {"x"}));
}

} // namespace
