#include <string>

#include <gtest/gtest.h>

#include "platform/SystemNotifier.h"
#include "support/Files.h"
#include "support/SessionBus.h"
#include "support/TempDir.h"

namespace zvr::platform {
namespace {

// Notices reach the desktop's notification service on the session bus, in order, under the program's name
// and icon.
TEST(SystemNotifier, NoticesReachTheNotificationServiceOnTheSessionBus) {
    test::SessionBus bus;
    test::NotificationService service(bus.Address());
    SystemNotifier notifier(bus.Address());
    notifier.Notify("Race posted", "Race report posted to the site");
    notifier.Notify("Race refused", "The site refused the race report: bad profile");
    EXPECT_EQ(notifier.Flush(), 2);
    const auto notices = service.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].summary, "Race posted");
    EXPECT_EQ(notices[0].body, "Race report posted to the site");
    EXPECT_EQ(notices[1].summary, "Race refused");
    EXPECT_EQ(notices[1].body, "The site refused the race report: bad profile");
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.appName, SystemNotifier::kAppName);
        EXPECT_EQ(notice.icon, SystemNotifier::kIcon);
    }
}

// Without a bus, or with a bus and no service on it, a notice is dropped and nothing else happens; a
// service that comes later gets the notices from then on.
TEST(SystemNotifier, WithoutABusOrAServiceNoticesAreDropped) {
    test::TempDir temp;
    {
        SystemNotifier notifier("unix:path=" + (temp.Path() / "no-bus").string());
        notifier.Notify("Race posted", "nobody hears this");
        EXPECT_EQ(notifier.Flush(), 0);
    }
    test::SessionBus bus;
    SystemNotifier notifier(bus.Address());
    notifier.Notify("Race posted", "nobody serves this");
    EXPECT_EQ(notifier.Flush(), 0);
    test::NotificationService service(bus.Address());
    notifier.Notify("Race posted", "now it is heard");
    EXPECT_EQ(notifier.Flush(), 1);
    ASSERT_EQ(service.Notices().size(), 1u);
    EXPECT_EQ(service.Notices()[0].body, "now it is heard");
}

} // namespace
} // namespace zvr::platform
