#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace demo {

// One answer table in the XML data packet form the client reads: the columns in METADATA/FIELDS, then one ROW
// per row with one attribute per column. Values are UTF-8.
class DataPacket {
public:
    struct Field {
        std::string name;
        std::string type = "string";
        std::size_t width = 20; // for "string": at least this; grows to the longest value
    };

    explicit DataPacket(std::vector<Field> fields);

    // One value per field, in field order. An empty value of a non-string column is left out of the row,
    // which the reader takes as empty, rather than an empty text it would have to convert.
    void addRow(std::vector<std::string> values);

    std::size_t rowCount() const { return rows_.size(); }
    std::string xml() const;

private:
    std::vector<Field> fields_;
    std::vector<std::vector<std::string>> rows_;
};

} // namespace demo
