// A value box must look exactly like the read-only line edit it stands in
// for, in every state the panel puts it in.
#include "platform/form_font.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>

#include <functional>

using namespace tonevault;

TEST(ValueBoxTest, DrawsWhatAReadOnlyLineEditDraws) {
    const struct {
        const char* what;
        QString text;
        // By default a case changes neither widget.
        std::function<void(QWidget&)> set = [](QWidget&) {};
    } cases[] = {
        {"a value", "100"},
        {"no text", ""},
        {"a text wider than the box keeps its start", "Odr Odr Odr"},
        {"greyed", "55", [](QWidget& w) { w.setEnabled(false); }},
        {"highlighted", "CHO",
         [](QWidget& w) {
             QPalette p = w.palette();
             p.setColor(QPalette::Base, Qt::yellow);
             w.setPalette(p);
         }},
        {"in another font", "0.02", [](QWidget& w) { w.setFont(formFont("Arial", 11)); }},
    };
    for (const auto& c : cases) {
        QWidget panel;
        // Both widgets take the panel's font unless a case sets their own.
        panel.setFont(formFont("Arial", 12, true, true));
        QLineEdit edit(&panel);
        edit.setReadOnly(true);
        edit.setGeometry(0, 0, 33, 17);
        edit.setText(c.text);
        // With the cursor at 0, a text wider than the edit shows its start, as the box must.
        edit.setCursorPosition(0);
        c.set(edit);
        ValueBox box(&panel);
        box.setGeometry(0, 20, 33, 17);
        box.setText(c.text);
        c.set(box);
        // Each grab covers only its own widget, so the two y offsets do not affect the pixel-exact
        // comparison.
        EXPECT_EQ(box.grab().toImage(), edit.grab().toImage()) << c.what;
        EXPECT_EQ(box.text(), c.text) << c.what;
    }
}
