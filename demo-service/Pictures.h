#pragma once

#include <string>
#include <string_view>

namespace demo {

class Lettering;

// The seed's pictures: a coloured ground, a simple shape and the name's first characters, the colour and the
// shape picked by `index`, so that neighbouring pictures differ.
namespace pictures {

void writeRoomFace(const std::string& path, std::string_view roomName, int index, Lettering& lettering);
void writeCourseCover(const std::string& path, std::string_view courseName, int index, Lettering& lettering);
void writeLearnerPicture(const std::string& path, std::string_view learnerName, int index,
                         Lettering& lettering);

} // namespace pictures
} // namespace demo
