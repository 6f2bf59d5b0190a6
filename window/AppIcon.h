#pragma once
// The program's icon (16, 32 and 48 pixel images from the resources).
#include <QIcon>

QIcon AppIcon();

// Makes the resources of the window library available; the executable and
// the tests call it once before the first dialog is built.
void InitWindowResources();
