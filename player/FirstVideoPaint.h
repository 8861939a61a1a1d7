#pragma once

#include <functional>

class QVideoWidget;

// Runs `then` once the video widget has painted for the first time, or at once when its painting needs no
// graphics context. At that first paint the widget gives the media framework a new frame sink that draws
// with the graphics card; a stream whose first picture is already on its way to the old sink then stops for
// good and shows no picture at all. A stream started after that paint keeps the new sink from the outset.
// A window that never paints starts the stream after a few seconds all the same. Call after the widget's
// window is shown.
void afterFirstVideoPaint(QVideoWidget* video, std::function<void()> then);
