// The guard against a second copy on Windows: a named mutex, one holder per name in the session.
#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

using zvr::platform::NamedMutex;

TEST(NamedMutexWin32, OneHolderPerNameUntilItLetsGo) {
    std::random_device random;
    const std::string name = "zvr-test-" + std::to_string(random());
    auto first = std::make_unique<NamedMutex>(name);
    EXPECT_FALSE(first->AlreadyExists());
    EXPECT_TRUE(NamedMutex(name).AlreadyExists());
    EXPECT_FALSE(NamedMutex(name + "-other").AlreadyExists());
    first.reset();
    EXPECT_FALSE(NamedMutex(name).AlreadyExists());
}
