#pragma once

#include <gtk/gtk.h>

// Whether something draws the window a title bar with the system's buttons.
// Kept apart from the window's code because the X11 headers it needs declare
// a type named Window.
bool window_has_title_bar(GtkWindow* window);
