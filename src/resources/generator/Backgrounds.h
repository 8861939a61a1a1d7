#pragma once

class QPainter;

// Window artwork. Each background draws what a borderless window lacks: its frame, its title band and the
// faces of the caption-less buttons that lie over it, so the places here follow the windows' control tables.
namespace art {

void drawMainBackground(QPainter& p);   // 790 x 598, placed at (1, 1) of the main window
void drawLoginBackground(QPainter& p);  // 640 x 480, placed at (2, 2) of the login window
void drawUserInfoBand(QPainter& p);     // 431 x 38, placed at (2, 2) of the user information window
void drawNoServicePicture(QPainter& p); // 448 x 262, top left of the "no service yet" panel

} // namespace art
