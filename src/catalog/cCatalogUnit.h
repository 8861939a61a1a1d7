#pragma once

#include "catalog/CatalogHost.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class AnswerDataset;
class RequestTicket;
class TcIntf;
class CatalogList;
class CatalogTree;
class LinkLabel;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QWheelEvent;
class PlainPanel;

// The catalog window docked into the main window: rooms (page 0), the courses of a room (page 1), the tree
// and items of a course (page 2). It keeps its browsing data in its controls (catalog/ControlData.h): the
// room list's and course list's titles as the hints of BoxRoomList and BoxCourseList; on a room tile the
// panel's hint is the room name and the button's hint the room id; on a course tile the panel and the button
// both carry the course id as tag and the display text name(num) as hint. Page 2 keeps records on the nodes
// of TreeView and the rows of ListCatalog (catalog/CatalogRec.h), and its title as the hint of ListCatalog.
class TcCatalogForm : public QWidget {
    Q_OBJECT
public:
    // Loads the first page while it is being created: the rooms for a signed-in learner, the free lessons
    // otherwise.
    TcCatalogForm(CatalogHost& host, TcIntf& intf, QWidget* parent = nullptr);

    // Writes the path of the active page into the host's path label.
    void ShowPath();

    // The title of page 2, the last part of its path, also shown as the list's tooltip.
    QString ListCatalogHint() const;
    void setListCatalogHint(const QString& hint);
    // Names a search's hits (the keyword as typed) as the title of page 2, before they are asked for.
    void showSearchTitle(const QString& keyword);
    // Turns to page 2, the tree and the items.
    void showCatalogPage();
    // Replaces the items of page 2 with those of one answer, then runs `filled` (see CatalogList::Load).
    void loadItems(const std::string& url, const std::vector<std::string>& names,
                   const std::vector<std::string>& values, const QString& busyText,
                   const std::function<void()>& filled = {});
    // Back one page, with the path; false on the first page, which has none before it.
    bool stepBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RoomButtonClick(QAbstractButton* Sender);
    void CourseButtonClick(QAbstractButton* Sender);
    void openJoinPage();
    // Fills the list with the items of a course, given its id as decimal text, and then the path.
    void LoadCourseItems(const std::string& courseId);
    void TreeViewClick();
    void ListCatalogDblClick();

    QStackedWidget* pages_ = nullptr;
    QWidget* roomsPage_ = nullptr;
    QWidget* coursesPage_ = nullptr;
    QWidget* catalogPage_ = nullptr;
    QScrollArea* BoxRoomList_ = nullptr;
    QScrollArea* BoxCourseList_ = nullptr;
    // Removed for good, with its picture and labels, once a room answer holds a row.
    QPointer<PlainPanel> PanelNoService_;
    QPointer<QLabel> noServicePicture_;
    QPointer<QLabel> noServiceText_;
    QPointer<LinkLabel> joinLink_;
    CatalogTree* TreeView_ = nullptr;
    QSplitter* splitter_ = nullptr;
    CatalogList* ListCatalog_ = nullptr;

    // Frees every tile of a box, from the last to the first.
    void ClearBox(QScrollArea* Box);
    void buildRoomPage();
    void buildCoursePage();
    void buildCatalogPage();

    void FormCreate();
    void LoadRooms();
    void LoadCourses(const std::string& roomId);
    void LoadFreeTrial();
    void addRoomTiles(AnswerDataset& rooms, const RequestTicket& ticket);
    void addRoomTile(AnswerDataset& rooms, QPoint position);
    void addCourseTiles(AnswerDataset& courses, const RequestTicket& ticket);
    void addCourseTile(AnswerDataset& courses, QPoint position);

    void BoxCourseListMouseWheel(QWheelEvent* event);

    CatalogHost& host_;
    TcIntf& intf_;
};
