#pragma once

#include <QString>
#include <string>

class QWidget;

// What the catalog window needs of the window it is docked into: the current room, the path label,
// the flat styling of new controls and the hand-off of a lesson to the course player.
class CatalogHost {
public:
    virtual ~CatalogHost() = default;

    // The room currently open, as GBK text; empty until the room list has been loaded.
    std::string CurrentRoomId;
    std::string CurrentRoomName;

    // Writes the navigation path into the host's path label.
    virtual void setPathText(const QString& path) = 0;
    // Gives a newly made control the host's flat look.
    virtual void styleWidget(QWidget* widget) = 0;
    // The play address the service gives for a play key, or empty text.
    virtual std::string RequestPlayUrl(const std::string& playKey) = 0;
    // Hands a play text (address + "|" + title, GBK) to the course player.
    virtual void SendToPlayer(const std::string& playText) = 0;
};
