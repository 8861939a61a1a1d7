/*
 * Restyles the name cell of a header row while its style option is filled in, so painting and
 * measuring both work with the larger font.
 */
#include "catalog/HeaderRowDelegate.h"

#include "catalog/CatalogRec.h"

#include <QApplication>

namespace {

constexpr int kNameColumn = 1;

} // namespace

void HeaderRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != kNameColumn || !catalog::isHeaderRow(catalog::recordOf(index))) return;
    option->font.setPointSize(11);
    option->font.setBold(true);
    // The option holds its metrics apart from its font; left alone, they would still measure the
    // list's font.
    option->fontMetrics = QFontMetrics(option->font);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        option->palette.setColor(group, QPalette::Text, Qt::blue);
}

QSize HeaderRowDelegate::sizeHintWithText(const QStyleOptionViewItem& option, const QModelIndex& index,
                                          const QString& text) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Set after initStyleOption, which would otherwise overwrite it with the cell's own text.
    cell.text = text;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
}
