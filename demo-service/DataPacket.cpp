/*
 * Collects rows under a fixed set of columns and writes them as one XML text. Rows are only stored
 * until xml() is called, because the column widths in the header depend on the longest value of
 * all rows.
 */
#include "DataPacket.h"

#include <algorithm>
#include <stdexcept>

namespace demo {

namespace {

void appendEscaped(std::string& out, const std::string& value) {
    for (char c : value) {
        // Bytes of UTF-8 characters are negative where char is signed and would pass the control
        // byte test below, so the comparison uses the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Control bytes would be folded into spaces by an XML reader; a character reference keeps them.
            if (byte < 0x20)
                out += "&#" + std::to_string(byte) + ";";
            else
                out += c;
        }
    }
}

} // namespace

DataPacket::DataPacket(std::vector<Field> fields) : fields_(std::move(fields)) {}

void DataPacket::addRow(std::vector<std::string> values) {
    // xml() indexes each row by column number without a bounds check and relies on this.
    if (values.size() != fields_.size()) throw std::logic_error("row does not match the packet's fields");
    rows_.push_back(std::move(values));
}

std::string DataPacket::xml() const {
    std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><DATAPACKET Version="2.0">)"
                      "<METADATA><FIELDS>";
    for (std::size_t column = 0; column < fields_.size(); ++column) {
        const Field& field = fields_[column];
        out += R"(<FIELD attrname=")" + field.name + R"(" fieldtype=")" + field.type + '"';
        if (field.type == "string") {
            // Widths count bytes, not characters: a declared 10 with a longest value of four
            // three-byte characters becomes 12.
            std::size_t width = field.width;
            for (const auto& row : rows_)
                width = std::max(width, row[column].size());
            out += R"( WIDTH=")" + std::to_string(width) + '"';
        }
        out += "/>";
    }
    out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const auto& row : rows_) {
        out += "<ROW";
        for (std::size_t column = 0; column < fields_.size(); ++column) {
            if (row[column].empty() && fields_[column].type != "string") continue;
            // Column names are written unescaped, so they must be valid XML attribute names.
            out += ' ' + fields_[column].name + "=\"";
            appendEscaped(out, row[column]);
            out += '"';
        }
        out += "/>";
    }
    out += "</ROWDATA></DATAPACKET>";
    return out;
}

} // namespace demo
