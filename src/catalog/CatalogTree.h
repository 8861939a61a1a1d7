#pragma once

#include "catalog/CatalogRec.h"

#include <QTreeWidget>

// The tree of the catalog page, TreeView: a room (house picture) over its courses (book pictures), each node
// carrying its record. The node that gets selected opens and the one that loses the selection closes; the
// node under the mouse is marked; a press on the empty area keeps the selection. Enter, and a move of the
// selection by the keyboard, act as a click on the node then selected.
class CatalogTree : public QTreeWidget {
    Q_OBJECT
public:
    enum Picture { House, Book };

    explicit CatalogTree(QWidget* parent = nullptr);

    // Adds a node at the top (parent nullptr) or under `parent`.
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& caption, Picture picture,
                             const TCatalogRec& record);

signals:
    // A click of the left button anywhere in the tree, after the selection has followed it; a double-click
    // counts once. Also Enter, and a key that moved the selection.
    void clickedAnywhere();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    void followSelection(const QItemSelection& selected, const QItemSelection& deselected);

    bool releaseEndsDoubleClick_ = false;
};
