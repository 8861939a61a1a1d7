#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The catalog window keeps its browsing data in its controls, as two dynamic properties: "hint", a text (a
// display text, a page title or an id as text), and "tag", a whole number (a course id). Later pages read
// them back from the tiles exactly as the tiles were built.
namespace catalog {

inline QString hintOf(const QObject* control) {
    return control->property("hint").toString();
}
inline void setHint(QObject* control, const QString& hint) {
    control->setProperty("hint", hint);
}

inline qint64 tagOf(const QObject* control) {
    return control->property("tag").toLongLong();
}
inline void setTag(QObject* control, qint64 tag) {
    control->setProperty("tag", tag);
}

} // namespace catalog
