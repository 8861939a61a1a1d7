/*
 * Builds the XML answers that tests feed to a client, and the GBK bytes they compare its results
 * with. Row values pass through the escaping helper on their way into attributes, while column
 * names are written as given and so must already be valid attribute names.
 */
#include "Packets.h"

#include "core/GbkText.h"

namespace testsupport {
namespace {

// Line ends become references because an XML reader turns a raw CR or LF in an attribute into a
// space: "a\nb" goes out as "a&#10;b" and comes back whole.
std::string escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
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
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string makePacket(const std::vector<std::string>& columns,
                       const std::vector<std::vector<std::string>>& rows) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const auto& column : columns)
        xml += "<FIELD attrname=\"" + column + "\" fieldtype=\"string\" WIDTH=\"255\"/>";
    xml += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const auto& row : rows) {
        xml += "<ROW";
        // Values beyond the last column are dropped, since they have no name to go under.
        for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i)
            xml += " " + columns[i] + "=\"" + escaped(row[i]) + "\"";
        xml += "/>";
    }
    xml += "</ROWDATA></DATAPACKET>";
    return xml;
}

std::string gbkOf(const std::string& utf8) {
    return gbk::fromUtf8(utf8);
}

} // namespace testsupport
