#pragma once

#include "platform/WindowChannel.h"

#include <QString>

// A play text is a lesson's address, "|" and its title.
struct PlayText {
    QString address;
    QString title;
};

// Splits at the first "|", so a title may itself hold "|"; a text without one is all address.
PlayText splitPlayText(const QString& text);

// The channel carries the text as GBK bytes ending in a zero.
QString playTextFromRecord(const platform::CopyDataRecord& record);
platform::CopyDataRecord recordOfPlayText(const QString& text);
