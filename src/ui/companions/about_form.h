#pragma once

#include "editing/companion_windows.h"

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tonevault {

// A label that opens something when clicked, or when Enter or Space is
// pressed on it: blue, underlined, with the hand pointer.
class LinkLabel final : public QLabel {
    Q_OBJECT

  public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The build's contact addresses and version, as the About window shows them.
QString aboutVersionText(); // "v" and the project's version
QString contactEmail();
QString webAddress();

// The processor's model name "KT-9" in large white letters standing out of
// the window, 173 x 66 pixels on a transparent ground.
QPixmap makeAboutLogo();

// "About Tonevault": logo, name, version and the two contact links. It stays
// above the other windows, which are disabled while it is open.
class TAboutForm : public QWidget, public AboutWindow {
    Q_OBJECT

  public:
    explicit TAboutForm(QWidget* parent = nullptr);

    void open(DialogOwner& owner) override;

    void Label6Click(); // e-mail
    void Label7Click(); // web page

    // Builds the contents before the window first shows.
    void setVisible(bool visible) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The logo and the name's size search cost as much as the whole main
    // window, and most runs never open this window: they are made the first
    // time it shows.
    void buildContents();

    OwnerBlock owner_;
    bool built_ = false;
};

} // namespace tonevault
