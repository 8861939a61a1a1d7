#include "catalog/CatalogList.h"

#include "catalog/HeaderRowDelegate.h"
#include "core/AnswerDataset.h"
#include "core/GbkText.h"
#include "service/GbkQString.h"
#include "service/cIntfUnit.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

using catalog::attachRecord;

namespace {

enum Column { NumberColumn, NameColumn };

constexpr int kNarrowestNumberColumn = 50;

const QString kNamePrefix = QStringLiteral("     ");

const QIcon& playPicture() {
    static const QIcon picture(QStringLiteral(":/art/list-play.png"));
    return picture;
}

QTreeWidgetItem* newRow(const TCatalogRec& record, const QString& name, int& number, int width) {
    auto* row = new QTreeWidgetItem;
    if (catalog::isHeaderRow(record)) {
        row->setText(NameColumn, name);
    } else {
        row->setText(NumberColumn, QStringLiteral("%1").arg(number++, width, 10, QLatin1Char('0')));
        row->setIcon(NumberColumn, playPicture());
        row->setText(NameColumn, kNamePrefix + name);
    }
    attachRecord(row, record);
    return row;
}

} // namespace

CatalogList::CatalogList(TcIntf& intf, QWidget* parent) : QTreeWidget(parent), intf_(intf) {
    setObjectName(QStringLiteral("ListCatalog"));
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
    setItemDelegate(new HeaderRowDelegate(this));
    // Sizing the number column to its contents measures every row, not a sample of them.
    header()->setResizeContentsPrecision(-1);
}

std::optional<CatalogList::Row> CatalogList::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const QTreeWidgetItem* row = selected.front();
    return Row{catalog::recordOf(row), gbk::trimmed(toGbk(row->text(NameColumn)))};
}

void CatalogList::Load(const std::string& url, const std::vector<std::string>& names,
                       const std::vector<std::string>& values, const QString& busyText) {
    const unsigned load = ++load_;
    const QPointer<CatalogList> alive(this);
    clear();
    const std::unique_ptr<AnswerDataset> answer = intf_.HttpPost(url, names, values, busyText);
    if (!alive || load_ != load) return;
    FillRows(*answer);
}

void CatalogList::FillRows(AnswerDataset& rows) {
    // The rows are added in one insertion once they are built, which spares the view a layout per row.
    QList<QTreeWidgetItem*> built;
    ReadAnswer([&] {
        rows.First();
        const int width = int(QString::number(rows.RecordCount()).size());
        // A field the answer lacks fails here, before the first row, as it would at every row.
        const AnswerField id = rows.FieldByName("id");
        const AnswerField purl = rows.FieldByName("purl");
        const AnswerField name = rows.FieldByName("name");
        for (int number = 1; !rows.Eof(); rows.Next())
            built.append(
                newRow(TCatalogRec(id.AsString(), purl.AsString()), fromGbk(name.AsString()), number, width));
    });
    addTopLevelItems(built);
    fitNumberColumn();
}

// The 50 pixels the number column starts with hold three digits only in narrow fonts; with this system's CJK
// fonts a number of a list of 100 rows or more would be cut to "…".
void CatalogList::fitNumberColumn() {
    resizeColumnToContents(NumberColumn);
    setColumnWidth(NumberColumn, std::max(kNarrowestNumberColumn, columnWidth(NumberColumn)));
}

// A double-click of another button is two presses, so its second press selects like the first and plays
// nothing.
void CatalogList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        QTreeWidget::mouseDoubleClickEvent(event);
    else
        mousePressEvent(event);
}
