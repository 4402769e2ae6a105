/*
 * Checks that without X11 registering a global hot key fails and nothing stays registered.
 */
#include "platform/gui/hotkey.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalHotKey, WithoutX11NothingIsRegisteredAndItSaysSo) {
    GlobalHotKey hotKey;
    EXPECT_FALSE(hotKey.registerKey(QKeySequence(QStringLiteral("Ctrl+Shift+F1"))));
    EXPECT_FALSE(hotKey.isRegistered());
}

} // namespace
