#pragma once

#include <QString>

// "mm:ss", or "h:mm:ss" when `longest` (the lesson's length) reaches an hour, so that both times of a lesson
// read alike.
QString clockText(qint64 milliseconds, qint64 longest);
