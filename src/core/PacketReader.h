#pragma once

#include "PacketTable.h"

#include <string_view>

// Reads the body of an answer into a table; throws PacketError when it is no readable data packet.
PacketTable readPacket(std::string_view body);
