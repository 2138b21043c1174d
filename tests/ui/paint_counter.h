#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

#include <map>

// Counts the paint events of the widgets it watches, by object name: which
// widgets a step redraws, and how often.
struct PaintCounter : QObject {
    std::map<QString, int> paints;

    void watch(QObject* widget) { widget->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints[watched->objectName()];
        return false;
    }
};
