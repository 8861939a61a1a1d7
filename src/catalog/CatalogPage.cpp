// Page 2 of the catalog window: the tree of the open room and its courses, and the items of a course.
#include "catalog/CatalogList.h"
#include "catalog/CatalogTree.h"
#include "catalog/ControlData.h"
#include "catalog/PlainPanel.h"
#include "catalog/cCatalogUnit.h"
#include "service/Config.h"
#include "service/GbkQString.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"
#include "widgets/WindowMoving.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>

using catalog::hintOf;
using catalog::tagOf;

namespace {

const QString kLoadingText = QStringLiteral("正在载入，请稍后...");
const QString kFreeTrialLoadingText = QStringLiteral("正在载入免费试听，请稍后...");
constexpr int kCatalogPage = 2;

std::string decimalOf(qint64 id) {
    return std::to_string(id);
}

} // namespace

void TcCatalogForm::buildCatalogPage() {
    splitter_ = new QSplitter(Qt::Horizontal, catalogPage_);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    splitter_->setHandleWidth(10);
    splitter_->setChildrenCollapsible(false);
    TreeView_ = new CatalogTree(splitter_);
    ListCatalog_ = new CatalogList(intf_, splitter_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({185, 1});
    splitter_->setAccessibleName(QStringLiteral("目录与课时分隔条"));
    splitter_->handle(1)->setAccessibleName(splitter_->accessibleName());
    auto* layout = new QHBoxLayout(catalogPage_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    connect(TreeView_, &CatalogTree::clickedAnywhere, this, &TcCatalogForm::TreeViewClick);
    connect(ListCatalog_, &QAbstractItemView::doubleClicked, this, &TcCatalogForm::ListCatalogDblClick);
    connect(ListCatalog_, &CatalogList::enterPressed, this, &TcCatalogForm::ListCatalogDblClick);
    // Rows keep their presses, so they can be chosen and played; the empty area below them drags the window.
    widgets::dragWindowByPress(ListCatalog_->viewport(),
                               [this](QPoint at) { return ListCatalog_->itemAt(at) != nullptr; });
}

QString TcCatalogForm::ListCatalogHint() const {
    return hintOf(ListCatalog_);
}

void TcCatalogForm::setListCatalogHint(const QString& hint) {
    catalog::setHint(ListCatalog_, hint);
    ListCatalog_->setToolTip(hint);
}

void TcCatalogForm::CourseButtonClick(QAbstractButton* Sender) {
    const std::string courseId = decimalOf(tagOf(Sender));
    setListCatalogHint(hintOf(Sender->parentWidget()));

    TreeView_->clear();
    QTreeWidgetItem* room = TreeView_->addNode(nullptr, fromGbk(host_.CurrentRoomName), CatalogTree::House,
                                               TCatalogRec(host_.CurrentRoomId, host_.CurrentRoomName));
    QTreeWidgetItem* opened = nullptr;
    for (QObject* child : BoxCourseList_->widget()->children()) {
        const auto* tile = qobject_cast<PlainPanel*>(child);
        if (!tile) continue;
        const QString caption = hintOf(tile);
        QTreeWidgetItem* node = TreeView_->addNode(room, caption, CatalogTree::Book,
                                                   TCatalogRec(decimalOf(tagOf(tile)), toGbk(caption)));
        if (tile == Sender->parentWidget()) opened = node;
    }
    room->setExpanded(true);
    // The tree marks the course the list shows, as it does when a course is chosen in the tree.
    if (opened) TreeView_->setCurrentItem(opened);

    LoadCourseItems(courseId);
}

void TcCatalogForm::LoadCourseItems(const std::string& courseId) {
    showCatalogPage();
    loadItems(config::endpoint("course"), {"k", "sid"}, {intf_.Key, courseId}, kLoadingText,
              [this] { ShowPath(); });
}

void TcCatalogForm::showCatalogPage() {
    pages_->setCurrentIndex(kCatalogPage);
}

void TcCatalogForm::loadItems(const std::string& url, const std::vector<std::string>& names,
                              const std::vector<std::string>& values, const QString& busyText,
                              const std::function<void()>& filled) {
    ListCatalog_->Load(url, names, values, busyText, filled);
}

void TcCatalogForm::LoadFreeTrial() {
    pages_->setCurrentIndex(kCatalogPage);
    QTreeWidgetItem* school =
        TreeView_->addNode(nullptr, QStringLiteral("Quorvel学院"), CatalogTree::House, TCatalogRec());
    TreeView_->addNode(school, QStringLiteral("免费试听"), CatalogTree::Book, TCatalogRec());
    ListCatalog_->Load(config::endpoint("free"), {"k"}, {std::string()}, kFreeTrialLoadingText);
}

// Only a course node reloads: a node directly under the room, without nodes of its own. The course chosen
// becomes the page's title, so the path names what the list shows.
void TcCatalogForm::TreeViewClick() {
    if (intf_.Key.empty()) return;
    const QList<QTreeWidgetItem*> selected = TreeView_->selectedItems();
    if (selected.isEmpty()) return;
    const QTreeWidgetItem* node = selected.front();
    if (!node->parent() || node->parent()->parent() || node->childCount() > 0) return;
    setListCatalogHint(node->text(0));
    LoadCourseItems(catalog::recordOf(node).Id);
}

// The hits belong to no course: the tree marks none, and the title and the path name the search.
void TcCatalogForm::showSearchTitle(const QString& keyword) {
    TreeView_->setCurrentItem(nullptr);
    setListCatalogHint(QStringLiteral("搜索：") + keyword.trimmed());
    ShowPath();
}

// The row is copied out before the play address is asked for: the list may be replaced meanwhile.
void TcCatalogForm::ListCatalogDblClick() {
    const std::optional<CatalogList::Row> row = ListCatalog_->selectedRow();
    if (!row || intf_.Status != "0") return;
    if (catalog::isHeaderRow(row->record)) return;
    const RequestTicket ticket = intf_.ticketFor(*this);
    const std::string address =
        intf_.Key.empty() ? row->record.Value : host_.RequestPlayUrl(row->record.Value);
    if (!ticket.current()) return;
    if (address.empty()) {
        widgets::warningBox(QStringLiteral("用户") + fromGbk(intf_.DisplayName) +
                            QStringLiteral("登录过期，请重新登录。"));
        return;
    }
    host_.SendToPlayer(address + "|" + row->title);
}
