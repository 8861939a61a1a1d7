#include "catalog/CatalogTree.h"
#include "resources/ArtPicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <utility>

namespace {

// Marks the node under the mouse the way hot-tracking trees do: blue and underlined.
class HotTrackDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_MouseOver)) return;
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, Qt::blue);
    }
};

const QIcon& pictureOf(CatalogTree::Picture picture) {
    static const QIcon house(art::picture(u"tree-house.png"));
    static const QIcon book(art::picture(u"tree-book.png"));
    return picture == CatalogTree::House ? house : book;
}

bool isAncestor(const QModelIndex& ancestor, QModelIndex index) {
    while (index.isValid()) {
        index = index.parent();
        if (index == ancestor) return true;
    }
    return false;
}

} // namespace

CatalogTree::CatalogTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TreeView"));
    setAccessibleName(QStringLiteral("课程目录"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(24, 24));
    setIndentation(27);
    setRootIsDecorated(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    setItemDelegate(new HotTrackDelegate(this));
    // The selection stays as visible when the tree loses the focus.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CatalogTree::followSelection);
}

QTreeWidgetItem* CatalogTree::addNode(QTreeWidgetItem* parent, const QString& caption, Picture picture,
                                      const TCatalogRec& record) {
    auto* node = new QTreeWidgetItem(QStringList{caption});
    node->setIcon(0, pictureOf(picture));
    catalog::attachRecord(node, record);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

void CatalogTree::followSelection(const QItemSelection& selected, const QItemSelection& deselected) {
    const QModelIndexList gained = selected.indexes();
    for (const QModelIndex& lost : deselected.indexes())
        if (gained.isEmpty() || !isAncestor(lost, gained.front())) collapse(lost);
    for (const QModelIndex& node : gained)
        expand(node);
}

void CatalogTree::mousePressEvent(QMouseEvent* event) {
    releaseEndsDoubleClick_ = false;
    if (indexAt(event->position().toPoint()).isValid())
        QTreeWidget::mousePressEvent(event);
    else
        event->accept();
}

// The second press of a double-click on the node its first click chose (or on the empty area) adds nothing to
// that click, which has already been acted on; one that chose another node is a press like any other.
void CatalogTree::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPersistentModelIndex chosen = currentIndex();
    QTreeWidget::mouseDoubleClickEvent(event);
    releaseEndsDoubleClick_ = currentIndex() == chosen;
}

void CatalogTree::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    const bool endsDoubleClick = std::exchange(releaseEndsDoubleClick_, false);
    if (event->button() == Qt::LeftButton && !endsDoubleClick) emit clickedAnywhere();
}

void CatalogTree::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (QTreeWidgetItem* node = currentItem()) setCurrentItem(node);
        emit clickedAnywhere();
        return;
    }
    const QPersistentModelIndex before = currentIndex();
    QTreeWidget::keyPressEvent(event);
    if (currentIndex() != before && !selectedItems().isEmpty()) emit clickedAnywhere();
}

// No lines and no buttons: a node opens by being selected.
void CatalogTree::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}
