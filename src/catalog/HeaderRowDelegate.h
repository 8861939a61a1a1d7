#pragma once

#include <QStyledItemDelegate>

// Draws the name of a header row of the item list in the list's own face, 11 points, blue and bold, so the
// titles stand out between the numbered items; every other cell keeps the list's font.
class HeaderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The size the cell would take showing `text` in place of its own, measured as sizeHint() measures.
    QSize sizeHintWithText(const QStyleOptionViewItem& option, const QModelIndex& index,
                           const QString& text) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
