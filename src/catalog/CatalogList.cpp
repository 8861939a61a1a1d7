#include "catalog/CatalogList.h"

#include "catalog/HeaderRowDelegate.h"
#include "core/AnswerDataset.h"
#include "core/GbkText.h"
#include "resources/ArtPicture.h"
#include "service/GbkQString.h"
#include "service/cIntfUnit.h"
#include "widgets/FlatScrollBars.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <string_view>
#include <utility>

namespace {

enum Column { NumberColumn, NameColumn };

constexpr int kNarrowestNumberColumn = 50;

constexpr QStringView kNamePrefix = u"     ";

const QIcon& playPicture() {
    static const QIcon picture(art::picture(u"list-play.png"));
    return picture;
}

// A row keeps its record and whether it shows the play picture beside its texts, and hands them out as the
// item data of column 0: ten thousand rows then cost no item data of their own for either.
class ListRow : public QTreeWidgetItem {
public:
    ListRow(const QStringList& texts, TCatalogRec record)
        : QTreeWidgetItem(texts), record_(std::move(record)), playable_(!catalog::isHeaderRow(record_)) {}

    QVariant data(int column, int role) const override {
        if (column == NumberColumn) {
            if (role == catalog::RecordRole) return QVariant::fromValue(record_);
            if (role == Qt::DecorationRole && playable_) return playPicture();
        }
        if (role == Qt::AccessibleTextRole) return spokenText(column);
        return QTreeWidgetItem::data(column, role);
    }

private:
    // The name without its leading blanks; a header row's empty number cell says the header's name.
    QString spokenText(int column) const {
        if (column == NumberColumn && !playable_) column = NameColumn;
        return text(column).trimmed();
    }

    const TCatalogRec record_;
    const bool playable_;
};

// The running number, zero-padded to `width` digits, written straight into its text.
QString paddedNumber(int number, int width) {
    QString text(width, u'0');
    for (qsizetype at = width - 1; number > 0 && at >= 0; --at, number /= 10)
        text[at] = QChar(u'0' + number % 10);
    return text;
}

QTreeWidgetItem* newRow(TCatalogRec record, std::string_view gbkName, int& number, int width) {
    if (catalog::isHeaderRow(record)) return new ListRow({QString(), fromGbk(gbkName)}, std::move(record));
    return new ListRow({paddedNumber(number++, width), fromGbk(kNamePrefix, gbkName)}, std::move(record));
}

QChar widestDigit(const QFontMetrics& metrics) {
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) widest = digit;
    return widest;
}

} // namespace

CatalogList::CatalogList(TcIntf& intf, QWidget* parent) : QTreeWidget(parent), intf_(intf) {
    setObjectName(QStringLiteral("ListCatalog"));
    setAccessibleName(QStringLiteral("课时列表"));
    setColumnCount(2);
    setColumnWidth(NumberColumn, kNarrowestNumberColumn);
    setColumnWidth(NameColumn, 460);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(20, 20));
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    widgets::useFlatScrollBars(*this);
    rowDelegate_ = new HeaderRowDelegate(this);
    setItemDelegate(rowDelegate_);
}

std::optional<CatalogList::Row> CatalogList::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const QTreeWidgetItem* row = selected.front();
    return Row{catalog::recordOf(row), gbk::trimmed(toGbk(row->text(NameColumn)))};
}

void CatalogList::Load(const std::string& url, const std::vector<std::string>& names,
                       const std::vector<std::string>& values, const QString& busyText,
                       const std::function<void()>& filled) {
    const RequestTicket ticket = intf_.ticketFor(*this, "rows");
    clear();
    intf_.HttpPost(ticket, url, names, values, busyText, [&](AnswerDataset& answer, const RequestTicket&) {
        FillRows(answer);
        if (filled) filled();
    });
}

void CatalogList::FillRows(AnswerDataset& rows) {
    // The rows are added in one insertion once they are built, which spares the view a layout per row.
    QList<QTreeWidgetItem*> built;
    int width = 0;
    ReadAnswer([&] {
        rows.First();
        width = int(QString::number(rows.RecordCount()).size());
        built.reserve(rows.RecordCount());
        // A field the answer lacks fails here, before the first row, as it would at every row.
        const AnswerField id = rows.FieldByName("id");
        const AnswerField purl = rows.FieldByName("purl");
        const AnswerField name = rows.FieldByName("name");
        for (int number = 1; !rows.Eof(); rows.Next())
            built.append(newRow(TCatalogRec(id.AsString(), purl.AsString()), name.AsString(), number, width));
    });
    addTopLevelItems(built);
    const auto numbered = std::find_if(built.cbegin(), built.cend(), [](const QTreeWidgetItem* row) {
        return !row->text(NumberColumn).isEmpty();
    });
    fitNumberColumn(numbered == built.cend() ? nullptr : *numbered, width);
}

// The 50 pixels the number column starts with hold three digits only in narrow fonts; with this system's CJK
// fonts a number of a list of 100 rows or more would be cut to "…". Every number of a list has the same count
// of digits, so none is wider than that many of the widest digit: one cell measured with that text sizes the
// column, where measuring every row would lay out the text of each of them.
void CatalogList::fitNumberColumn(const QTreeWidgetItem* numbered, int digits) {
    int width = kNarrowestNumberColumn;
    if (numbered) {
        ensurePolished();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QString widest(digits, widestDigit(option.fontMetrics));
        const QModelIndex cell = indexFromItem(numbered, NumberColumn);
        width = std::max(width, rowDelegate_->sizeHintWithText(option, cell, widest).width());
    }
    setColumnWidth(NumberColumn, width);
}

// A double-click of another button is two presses, so its second press selects like the first and plays
// nothing.
void CatalogList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        QTreeWidget::mouseDoubleClickEvent(event);
    else
        mousePressEvent(event);
}

void CatalogList::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) return QTreeWidget::keyPressEvent(event);
    if (QTreeWidgetItem* row = currentItem()) {
        setCurrentItem(row);
        emit enterPressed();
    }
}
