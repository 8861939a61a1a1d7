#pragma once

// The client's two lasting windows as a test meets them: the main window among the top-level windows, and the
// catalog window docked into it once the sign-in is over.

#include "app/cMainUnit.h"
#include "catalog/cCatalogUnit.h"

#include <QApplication>

namespace guitest {

// The main window, also while it is still being created and runs the sign-in; nullptr when there is none.
inline TcMainForm* mainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TcMainForm*>(window)) return main;
    return nullptr;
}

// The catalog window of the main window; nullptr before the sign-in ends or when browsing never began.
inline TcCatalogForm* catalogWindow() {
    TcMainForm* main = mainWindow();
    return main ? main->findChild<TcCatalogForm*>(QStringLiteral("cCatalogForm")) : nullptr;
}

} // namespace guitest
