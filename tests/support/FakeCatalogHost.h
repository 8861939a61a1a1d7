#pragma once

// The window the catalog window is docked into, as the catalog tests stand in for it: it keeps the path and
// what reached the player, and asks the service for play addresses as the main window does when given a
// session.

#include "catalog/CatalogHost.h"
#include "catalog/PlayerHandOff.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace guitest {

class FakeCatalogHost : public CatalogHost {
public:
    // Without a session no play address is ever found.
    FakeCatalogHost() = default;
    explicit FakeCatalogHost(TcIntf& intf)
        : handOff(std::in_place, intf,
                  [](const std::string&, const std::string& fallback) { return fallback; }) {}

    QString path;
    std::vector<std::string> played;
    // Runs for each control given the host's look.
    std::function<void(QWidget*)> onStyle;
    std::optional<PlayerHandOff> handOff;

    void setPathText(const QString& text) override { path = text; }
    void styleWidget(QWidget* widget) override {
        if (onStyle) onStyle(widget);
    }
    std::string RequestPlayUrl(const std::string& playKey) override {
        return handOff ? handOff->RequestPlayUrl(playKey) : std::string();
    }
    void SendToPlayer(const std::string& playText) override { played.push_back(playText); }
};

} // namespace guitest
