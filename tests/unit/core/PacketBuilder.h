#pragma once

#include <string>
#include <string_view>
#include <vector>

// Data packets written the way the service writes them, for the reader's tests.
inline std::string fieldList(const std::vector<std::string>& names) {
    std::string fields;
    for (const auto& name : names)
        fields += "<FIELD attrname=\"" + name + "\" fieldtype=\"string\" WIDTH=\"50\"/>";
    return fields;
}

inline std::string packet(std::string_view fields, std::string_view rows, std::string_view declaration = "") {
    return std::string(declaration) + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + std::string(fields) +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" + std::string(rows) + "</ROWDATA></DATAPACKET>";
}
