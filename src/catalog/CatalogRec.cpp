/*
 * Cuts both texts of a record on construction and passes records through the item data of a tree
 * node or list row.
 */
#include "catalog/CatalogRec.h"

#include "core/GbkText.h"

#include <QTreeWidgetItem>

TCatalogRec::TCatalogRec(std::string_view id, std::string_view value)
    : Id(gbk::cutToCapacity(id, IdCapacity)), Value(gbk::cutToCapacity(value, ValueCapacity)) {}

namespace catalog {

void attachRecord(QTreeWidgetItem* item, const TCatalogRec& record) {
    item->setData(0, RecordRole, QVariant::fromValue(record));
}

TCatalogRec recordOf(const QTreeWidgetItem* item) {
    return item->data(0, RecordRole).value<TCatalogRec>();
}

// A cell of any column will do, as the lookup moves to column 0 first.
TCatalogRec recordOf(const QModelIndex& cell) {
    return cell.siblingAtColumn(0).data(RecordRole).value<TCatalogRec>();
}

} // namespace catalog
