#pragma once

#include <QMetaType>
#include <Qt>
#include <cstddef>
#include <string>
#include <string_view>

class QModelIndex;
class QTreeWidgetItem;

// The record every tree node and list row carries: Id (a room, course or item id) and Value (a room name, a
// course display text or a play key), GBK bytes cut to a fixed capacity. The record is kept by value in the
// node's or row's own data, so it lives exactly as long as its node or row and goes when the tree or list is
// cleared.
//
// A cut never splits a double-byte character: a text whose capacity ends inside a character loses that
// whole character, where a plain byte cut would keep its lone lead byte and leave a broken last character.
struct TCatalogRec {
    static constexpr std::size_t IdCapacity = 10;
    static constexpr std::size_t ValueCapacity = 150;

    TCatalogRec() = default;
    TCatalogRec(std::string_view id, std::string_view value);

    std::string Id;
    std::string Value;
};

Q_DECLARE_METATYPE(TCatalogRec)

namespace catalog {

// The item data role that holds the record, in column 0.
inline constexpr int RecordRole = Qt::UserRole;

void attachRecord(QTreeWidgetItem* item, const TCatalogRec& record);
// The record of a node or row; an empty one for an item that has none.
TCatalogRec recordOf(const QTreeWidgetItem* item);
// The record of the row that holds a cell of a tree or list.
TCatalogRec recordOf(const QModelIndex& cell);

// A list row whose id is exactly "0" is a header row: a title between the items, neither numbered nor played.
inline bool isHeaderRow(const TCatalogRec& record) {
    return record.Id == "0";
}

} // namespace catalog
