#pragma once

// What an item view shows of a cell's text, measured with the view's own style, font and column widths.

#include <QAbstractItemView>
#include <QStyle>
#include <QStyledItemDelegate>

namespace guitest {

// True when the view has room for the whole text of `cell`, so the text is not shortened to end in "…": the
// width the style leaves for the text beside the cell's picture, less the padding it keeps on each side,
// holds the text as the font measures it.
inline bool showsWholeText(const QAbstractItemView* view, const QModelIndex& cell) {
    struct CellOption : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    };
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.decorationSize = view->iconSize();
    option.rect = view->visualRect(cell);
    CellOption().initStyleOption(&option, cell);
    const QStyle* style = view->style();
    const int textWidth = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view).width();
    const int padding = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return option.fontMetrics.horizontalAdvance(option.text) <= textWidth - 2 * padding;
}

} // namespace guitest
