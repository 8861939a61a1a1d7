#include "catalog/CatalogRec.h"

#include "core/GbkText.h"

#include <QTreeWidgetItem>

namespace {

// Column 0 holds the record; the other columns hold only their texts.
constexpr int kRecordRole = Qt::UserRole;

} // namespace

TCatalogRec::TCatalogRec(std::string_view id, std::string_view value)
    : Id(gbk::cutToCapacity(id, IdCapacity)), Value(gbk::cutToCapacity(value, ValueCapacity)) {}

namespace catalog {

void attachRecord(QTreeWidgetItem* item, const TCatalogRec& record) {
    item->setData(0, kRecordRole, QVariant::fromValue(record));
}

TCatalogRec recordOf(const QTreeWidgetItem* item) {
    return item->data(0, kRecordRole).value<TCatalogRec>();
}

TCatalogRec recordOf(const QModelIndex& cell) {
    return cell.siblingAtColumn(0).data(kRecordRole).value<TCatalogRec>();
}

} // namespace catalog
