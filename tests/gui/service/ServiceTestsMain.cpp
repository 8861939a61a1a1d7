/*
 * Runs both test classes in one process under one QApplication, recording message boxes, and exits
 * with 1 if either fails.
 */
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QTest>

int runHttpPostTests(int argc, char** argv);
int runWireVersionTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    widgets::recordMessageBoxes();
    int failures = runHttpPostTests(argc, argv);
    failures += runWireVersionTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
