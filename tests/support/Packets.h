#pragma once

#include <string>
#include <vector>

namespace testsupport {

// An XML data packet of string columns, as the service sends it: UTF-8 with its declaration.
// Values are UTF-8; a row shorter than the column list leaves the remaining attributes out.
std::string makePacket(const std::vector<std::string>& columns,
                       const std::vector<std::vector<std::string>>& rows);

// The GBK bytes of a UTF-8 literal, for comparing with what the client holds.
std::string gbkOf(const std::string& utf8);

} // namespace testsupport
