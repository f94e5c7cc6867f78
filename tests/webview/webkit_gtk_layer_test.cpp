/*
 * Checks that creating the WebKitGTK layer with neither DISPLAY nor WAYLAND_DISPLAY set returns an
 * error text and does not crash.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "webview/webkit_gtk_layer.hpp"

namespace lorvan {
namespace {

TEST(WebKitGtkLayer, WithoutADisplayItIsAnErrorNotACrash) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    auto layer = create_webkit_gtk_layer();
    ASSERT_FALSE(layer);
    EXPECT_EQ(layer.error(), "cannot open a display for GTK (DISPLAY=unset)");
}

}  // namespace
}  // namespace lorvan
