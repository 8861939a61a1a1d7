#pragma once

#include "catalog/CatalogRec.h"

#include <QString>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class AnswerDataset;
class HeaderRowDelegate;
class TcIntf;

// The item list of the catalog page, ListCatalog: one row per item of a course, of the free lessons or of a
// search, in two columns (the number with the play picture, and the name), each row carrying its record.
// Header rows (id "0") show their name alone; the other rows are numbered, in a column as wide as the widest
// number needs. Only a double-click of the left button reports doubleClicked(), the signal that plays a row;
// Enter reports enterPressed() once the row it is on is selected, for the same. Readers get each row's name
// without the blanks that set it off in the drawing.
class CatalogList : public QTreeWidget {
    Q_OBJECT
public:
    explicit CatalogList(TcIntf& intf, QWidget* parent = nullptr);

    // What a double-click plays: the selected row's record and its title (column 1 without the blanks and
    // control characters around it, GBK), copied out so nothing has to read the row again later.
    struct Row {
        TCatalogRec record;
        std::string title;
    };
    std::optional<Row> selectedRow() const;

    // Replaces the rows with those of one answer: clears the list, posts the request, fills the list and then
    // runs `filled`. Loads may overlap, as the learner keeps clicking while a request waits; the answer of a
    // load that a later one replaced is dropped, so the list holds the rows of the latest load only.
    void Load(const std::string& url, const std::vector<std::string>& names,
              const std::vector<std::string>& values, const QString& busyText,
              const std::function<void()>& filled = {});

    // Adds the rows of an answer of id, purl and name fields, in answer order: numbered rows get the running
    // number (as many digits as the row count has, zero-padded), five spaces before the name and the play
    // picture. A row that cannot be read ends the reading; the rows before it stay.
    void FillRows(AnswerDataset& rows);

signals:
    void enterPressed();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitNumberColumn(const QTreeWidgetItem* numbered, int digits);

    TcIntf& intf_;
    HeaderRowDelegate* rowDelegate_ = nullptr;
};
