#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Looks names up by std::string_view without building a std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameIndex = std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>;

// One non-empty value of a row.
struct PacketCell {
    std::uint32_t column;
    std::uint32_t offset;
    std::uint32_t length;
};

// The content of a data packet. Values lie back to back in one block of text, and a row keeps only the
// values it has, so the memory a packet takes grows with its body and not with rows times columns.
// Values keep the body's encoding: a UTF-8 body's values are turned into GBK one by one as they are read,
// which costs only the values a caller reads. Column names are GBK.
struct PacketTable {
    std::vector<std::string> columns;
    bool utf8Values = false;
    NameIndex columnIndex;
    std::unique_ptr<char[]> text;
    // The cells of row r are [r == 0 ? 0 : rowEnds[r - 1], rowEnds[r]), and room for more may follow.
    std::unique_ptr<PacketCell[]> cells;
    std::vector<std::uint32_t> rowEnds;

    std::size_t rowCount() const { return rowEnds.size(); }

    std::string_view value(std::size_t row, std::uint32_t column) const {
        for (std::uint32_t i = row == 0 ? 0 : rowEnds[row - 1]; i < rowEnds[row]; ++i) {
            if (cells[i].column == column) return {text.get() + cells[i].offset, cells[i].length};
        }
        return {};
    }
};
