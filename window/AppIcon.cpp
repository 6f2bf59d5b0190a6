#include "window/AppIcon.h"

#include <QString>

// Resources compiled into a static library are registered by hand.
static void InitResourcesOutsideNamespace() { Q_INIT_RESOURCE(dadezura); }

void InitWindowResources() { InitResourcesOutsideNamespace(); }

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/icons/dadezura-%1.png").arg(size), QSize(size, size));
    return icon;
}
