#pragma once

#include <QString>

class QWidget;

namespace zelmora::desktop::testing {

// Saves a picture of the window as build/screenshots/windows/<name>.png, to be looked at as its user
// would see it; returns the file's path. A window not yet shown is shown first. Fails the running
// Qt test when the picture is empty or cannot be written.
QString SaveWindowPng(QWidget& window, const QString& name);

}  // namespace zelmora::desktop::testing
