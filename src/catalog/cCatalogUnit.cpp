#include "catalog/cCatalogUnit.h"

#include "catalog/CatalogList.h"
#include "catalog/ControlData.h"
#include "catalog/PlainPanel.h"
#include "catalog/TileButton.h"
#include "core/AnswerDataset.h"
#include "platform/Desktop.h"
#include "resources/ArtPicture.h"
#include "service/Config.h"
#include "service/GbkQString.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/ControlPlacing.h"
#include "widgets/FlatScrollBars.h"
#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"
#include "widgets/ReaderNames.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowMoving.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace catalog;

namespace {

using widgets::setColour;

const QString kLoadingText = QStringLiteral("正在载入，请稍后...");
const QColor kTileColour(0xF5, 0xF5, 0xF5);
const QColor kCaptionColour(0x62, 0x62, 0x62);
constexpr int kWheelStep = 72;
// Space between a course caption and the sides of its tile.
constexpr int kCaptionMargin = 10;

// The font a new control has before it is placed anywhere, not the font of the window it is placed in.
QFont defaultFont() {
    return QApplication::font();
}

QFont boldDefaultFont() {
    QFont font = defaultFont();
    font.setBold(true);
    return font;
}

QWidget* newPage(QStackedWidget* pages, const char* name) {
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    pages->addWidget(page);
    return page;
}

// A white, borderless scroll box filling its page; its tiles sit at fixed places on a plain content widget
// that grows to hold the last of them.
QScrollArea* newTileBox(QWidget* page, const char* name) {
    auto* box = new QScrollArea(page);
    box->setObjectName(QLatin1String(name));
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    box->setCursor(Qt::PointingHandCursor);
    auto* content = new QWidget;
    // Tiles keep their places when the content grows to hold another row, so only the new strip needs paint;
    // otherwise each row added repainted every tile in view, captions and pictures included.
    content->setAttribute(Qt::WA_StaticContents);
    content->setAutoFillBackground(true);
    setColour(content, QPalette::Window, Qt::white);
    box->setWidget(content);
    setColour(box->viewport(), QPalette::Window, Qt::white);
    widgets::useFlatScrollBars(*box);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    return box;
}

// The box's scroll range reaches as far as its farthest control.
void holdInBox(QScrollArea* box, QRect geometry) {
    // The minimum only grows here, width and height each by itself. QRect::right() is x + width -
    // 1, hence the + 1: a panel at (88, 56) sized 481 by 265 asks for 569 by 321.
    QWidget* content = box->widget();
    content->setMinimumSize(
        content->minimumSize().expandedTo(QSize(geometry.right() + 1, geometry.bottom() + 1)));
}

// A tile placed in a box, still hidden, with the flat look of the host given before any child exists.
PlainPanel* newTile(QScrollArea* box, QRect geometry, CatalogHost& host) {
    auto* tile = new PlainPanel(box->widget());
    tile->setGeometry(geometry);
    tile->setAutoFillBackground(true);
    setColour(tile, QPalette::Window, kTileColour);
    host.styleWidget(tile);
    holdInBox(box, geometry);
    return tile;
}

QLabel* newCaption(QWidget* tile, const QString& text, const QFont& font, const QColor& colour, QPoint at,
                   int width) {
    // Font and text are set before the geometry because the height comes from the size hint, which
    // depends on both. The width is fixed, so longer text is cut off unless the caller adjusts the
    // size afterwards.
    auto* label = new QLabel(tile);
    label->setFont(font);
    setColour(label, QPalette::WindowText, colour);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(QRect(at, QSize(width, label->sizeHint().height())));
    return label;
}

QLabel* newPictureBox(QWidget* tile, QRect geometry, const std::string& address) {
    auto* picture = new QLabel(tile);
    widgets::hideDecoration(picture);
    picture->setGeometry(geometry);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TWebImagesThread::Start(picture, address);
    return picture;
}

// Shows a tile when its building ends, also when reading its row failed half-way: what was built stays.
struct ShowWhenBuilt {
    QWidget* tile;
    // Also runs while an exception leaves the building function, so the tile must still exist when
    // the guard goes out of scope.
    ~ShowWhenBuilt() { tile->show(); }
};

} // namespace

TcCatalogForm::TcCatalogForm(CatalogHost& host, TcIntf& intf, QWidget* parent)
    : QWidget(parent), host_(host), intf_(intf) {
    setObjectName(QStringLiteral("cCatalogForm"));
    setFont(widgets::songFont(12));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_);
    roomsPage_ = newPage(pages_, "TabSheet1");
    coursesPage_ = newPage(pages_, "TabSheet2");
    catalogPage_ = newPage(pages_, "TabSheet3");
    buildRoomPage();
    buildCoursePage();
    buildCatalogPage();
    // A press on a page's background, or on a box's background, reaches the page control by propagation;
    // tiles and the no-service panel keep their presses.
    widgets::dragWindowByPress(pages_);
    FormCreate();
}

void TcCatalogForm::buildRoomPage() {
    BoxRoomList_ = newTileBox(roomsPage_, "BoxRoomList");
    BoxRoomList_->setAccessibleName(QStringLiteral("我的课堂"));
    // The tiles take the keyboard; the box has nothing of its own to offer it.
    BoxRoomList_->setFocusPolicy(Qt::NoFocus);
    PanelNoService_ = new PlainPanel(BoxRoomList_->widget());
    PanelNoService_->setObjectName(QStringLiteral("PanelNoService"));
    PanelNoService_->setGeometry(88, 56, 481, 265);
    PanelNoService_->setAutoFillBackground(true);
    setColour(PanelNoService_, QPalette::Window, Qt::white);
    holdInBox(BoxRoomList_, PanelNoService_->geometry());

    noServicePicture_ = new QLabel(PanelNoService_);
    noServicePicture_->setObjectName(QStringLiteral("Image1"));
    widgets::hideDecoration(noServicePicture_);
    noServicePicture_->setGeometry(0, 0, 448, 262);
    noServicePicture_->setScaledContents(true);
    noServicePicture_->setPixmap(art::picture(u"no-service.jpg"));
    widgets::dragWindowByPress(noServicePicture_);

    noServiceText_ = new QLabel(QStringLiteral("您还没有开通Quorvel服务。"), PanelNoService_);
    noServiceText_->setObjectName(QStringLiteral("Label1"));
    noServiceText_->move(16, 232);
    noServiceText_->adjustSize();

    QFont linkFont = widgets::songFont(12);
    linkFont.setUnderline(true);
    joinLink_ = new LinkLabel(QStringLiteral("立即加入"), linkFont, PanelNoService_);
    joinLink_->setObjectName(QStringLiteral("Label2"));
    joinLink_->move(160, 232);
    joinLink_->adjustSize();
    connect(joinLink_, &LinkLabel::clicked, this, &TcCatalogForm::openJoinPage);
}

void TcCatalogForm::buildCoursePage() {
    BoxCourseList_ = newTileBox(coursesPage_, "BoxCourseList");
    BoxCourseList_->setAccessibleName(QStringLiteral("课程列表"));
    BoxCourseList_->setFocusPolicy(Qt::StrongFocus);
    // The course box's viewport also takes the wheel.
    widgets::dragWindowByPress(BoxCourseList_->viewport());
    BoxCourseList_->viewport()->installEventFilter(this);
}

void TcCatalogForm::FormCreate() {
    if (!intf_.Key.empty())
        LoadRooms();
    else
        LoadFreeTrial();
}

void TcCatalogForm::LoadRooms() {
    pages_->setCurrentIndex(0);
    intf_.HttpPost(intf_.ticketFor(*this, "rooms"), config::endpoint("room"), {"k"}, {intf_.Key},
                   kLoadingText, [this](AnswerDataset& rooms, const RequestTicket& ticket) {
                       ReadAnswer([&] { addRoomTiles(rooms, ticket); });
                       if (ticket.current()) ShowPath();
                   });
}

// The window takes clicks while its tiles are added, and may go meanwhile.
void TcCatalogForm::addRoomTiles(AnswerDataset& rooms, const RequestTicket& ticket) {
    QPoint position(10, 10);
    rooms.First();
    if (!rooms.Eof()) {
        host_.CurrentRoomId = rooms.FieldByName("rid").AsString();
        host_.CurrentRoomName = rooms.FieldByName("rname").AsString();
        delete PanelNoService_;
        BoxRoomList_->widget()->setMinimumSize(0, 0);
    }
    setHint(BoxRoomList_, QStringLiteral("我的Quorvel(%1)").arg(rooms.RecordCount()));
    for (int i = 1; !rooms.Eof(); ++i) {
        addRoomTile(rooms, position);
        position.rx() += 375;
        if (i % 2 == 0) position = QPoint(10, position.y() + 195);
        rooms.Next();
        QApplication::processEvents();
        if (!ticket.current()) return;
    }
}

void TcCatalogForm::addRoomTile(AnswerDataset& rooms, QPoint position) {
    PlainPanel* tile = newTile(BoxRoomList_, QRect(position, QSize(360, 180)), host_);
    const ShowWhenBuilt showTile{tile};
    const QString name = fromGbk(rooms.FieldByName("rname").AsString());
    setHint(tile, name);
    QFont nameFont = boldDefaultFont();
    nameFont.setPointSize(10);
    newCaption(tile, name, nameFont, kCaptionColour, {10, 10}, 200)->adjustSize();
    newPictureBox(tile, {10, 40, 100, 100}, rooms.FieldByName("face").AsString());

    auto* summary = new QLabel(tile);
    summary->setGeometry(120, 40, 220, 120);
    summary->setFont(font());
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Takes no input, yet stays as readable as the rest of the tile.
    summary->setEnabled(false);
    QPalette colours = summary->palette();
    colours.setColor(QPalette::Disabled, QPalette::WindowText,
                     colours.color(QPalette::Active, QPalette::WindowText));
    summary->setPalette(colours);
    summary->setText(fromGbk(rooms.FieldByName("summary").AsString()));

    const QLabel* validity =
        newCaption(tile, QStringLiteral("服务有效期：") + fromGbk(rooms.FieldByName("enddate").AsString()),
                   defaultFont(), Qt::blue, {10, 160}, 300);

    const std::string roomId = rooms.FieldByName("rid").AsString();
    const bool lapsed = rooms.FieldByName("status").AsString() == "0";
    auto* button = new TileButton(tile);
    button->setGeometry(1, 1, tile->width() - 2, tile->height() - 2);
    setHint(button, lapsed ? QString() : fromGbk(roomId));
    button->setAccessibleDescription(summary->text().isEmpty() ? validity->text()
                                                               : summary->text() + u'\n' + validity->text());
    connect(button, &QAbstractButton::clicked, this, [this, button] { RoomButtonClick(button); });
}

void TcCatalogForm::RoomButtonClick(QAbstractButton* Sender) {
    const QString roomName = hintOf(Sender->parentWidget());
    const QString roomId = hintOf(Sender);
    if (roomId.isEmpty()) {
        widgets::warningBox(QStringLiteral("(") + roomName +
                            QStringLiteral(")服务已过期，请及时充值，或者联系 ") + config::contactAddress());
        return;
    }
    host_.CurrentRoomId = toGbk(roomId);
    host_.CurrentRoomName = toGbk(roomName);
    LoadCourses(host_.CurrentRoomId);
}

void TcCatalogForm::LoadCourses(const std::string& roomId) {
    // Another room can be opened while this load waits for its answer or adds its tiles; its ticket then
    // replaces this one, so the box holds the tiles of the latest answer only.
    const RequestTicket ticket = intf_.ticketFor(*this, "courses");
    ClearBox(BoxCourseList_);
    pages_->setCurrentIndex(1);
    BoxCourseList_->setFocus();
    intf_.HttpPost(ticket, config::endpoint("catalog"), {"k", "rid"}, {intf_.Key, roomId}, kLoadingText,
                   [this](AnswerDataset& courses, const RequestTicket& current) {
                       ReadAnswer([&] { addCourseTiles(courses, current); });
                       if (current.current()) ShowPath();
                   });
}

void TcCatalogForm::addCourseTiles(AnswerDataset& courses, const RequestTicket& ticket) {
    QPoint position(20, 10);
    courses.First();
    setHint(BoxCourseList_,
            fromGbk(host_.CurrentRoomName) + QStringLiteral("(%1)").arg(courses.RecordCount()));
    for (int i = 1; !courses.Eof(); ++i) {
        addCourseTile(courses, position);
        position.rx() += 140;
        if (i % 5 == 0) position = QPoint(20, position.y() + 205);
        courses.Next();
        QApplication::processEvents();
        if (!ticket.current()) return;
    }
}

void TcCatalogForm::addCourseTile(AnswerDataset& courses, QPoint position) {
    // The whole row is read before anything is built, so a row that cannot be read leaves no tile behind.
    const qint64 id = courses.FieldByName("id").AsInteger();
    const QString caption = fromGbk(courses.FieldByName("name").AsString()) + QStringLiteral("(") +
                            fromGbk(courses.FieldByName("num").AsString()) + QStringLiteral(")");
    const std::string picture = courses.FieldByName("image").AsString();

    PlainPanel* tile = newTile(BoxCourseList_, QRect(position, QSize(120, 190)), host_);
    setTag(tile, id);
    setHint(tile, caption);
    // The count at the end is what a learner reads to choose, so a caption that does not fit the tile shows
    // that it goes on; the tooltip keeps the whole text.
    const QFont captionFont = boldDefaultFont();
    const int captionWidth = tile->width() - 2 * kCaptionMargin;
    newCaption(tile, QFontMetrics(captionFont).elidedText(caption, Qt::ElideRight, captionWidth), captionFont,
               kCaptionColour, {kCaptionMargin, 8}, captionWidth);
    newPictureBox(tile, {3, 25, 114, 159}, picture);
    auto* button = new TileButton(tile);
    button->setGeometry(1, 1, tile->width() - 2, tile->height() - 2);
    setTag(button, id);
    setHint(button, caption);
    button->setToolTip(caption);
    connect(button, &QAbstractButton::clicked, this, [this, button] { CourseButtonClick(button); });
    tile->show();
}

void TcCatalogForm::ClearBox(QScrollArea* Box) {
    QWidget* content = Box->widget();
    // A copy, because each delete takes a tile out of the content's own child list.
    const QObjectList tiles = content->children();
    for (auto tile = tiles.crbegin(); tile != tiles.crend(); ++tile)
        if ((*tile)->isWidgetType()) delete *tile;
    // Otherwise the scroll range would still cover the space of a longer, earlier list.
    content->setMinimumSize(0, 0);
}

void TcCatalogForm::ShowPath() {
    const int page = pages_->currentIndex();
    QString path = hintOf(BoxRoomList_);
    if (page >= 1) path += QStringLiteral(" -> ") + hintOf(BoxCourseList_);
    if (page >= 2) path += QStringLiteral(" -> ") + ListCatalogHint();
    host_.setPathText(path);
}

bool TcCatalogForm::stepBack() {
    const int page = pages_->currentIndex();
    if (page <= 0) return false;
    pages_->setCurrentIndex(page - 1);
    ShowPath();
    return true;
}

void TcCatalogForm::openJoinPage() {
    platform::desktop().openUrl((config::webSiteAddress() + QStringLiteral("/cloudlist.html")).toStdString());
}

bool TcCatalogForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == BoxCourseList_->viewport()) {
        BoxCourseListMouseWheel(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TcCatalogForm::BoxCourseListMouseWheel(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    QScrollBar* bar = BoxCourseList_->verticalScrollBar();
    if (turn > 0) bar->setValue(bar->value() - kWheelStep);
    if (turn < 0) bar->setValue(bar->value() + kWheelStep);
}
