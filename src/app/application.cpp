#include "application.h"

#include "settings/desktop_files.h"
#include "ui/main/command_guard.h"
#include "ui/main/user_dialogs.h"

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <algorithm>
#include <exception>
#include <optional>

namespace tonevault {

namespace {

// The windows carry the program icon in its small sizes only: a window
// system that draws it (in a title bar, a task list) asks for every size the
// icon has as the window is made, and decoding the large ones cost as much as
// the rest of the start-up on an X server. The desktop entry's theme icon
// covers the large sizes.
constexpr int LargestWindowIcon = 64;

// The window sizes' pixels as the build decoded them from the same PNG files
// (ARGB32 rows, not premultiplied), used in place; a null image where the
// build has none for this size.
QImage rawWindowIcon(const QSize& size) {
    if (size.width() != size.height())
        return {};
    const QResource raw(QStringLiteral(":/tonevault/window-icon/%1.argb32").arg(size.width()));
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (!raw.isValid() || raw.compressionAlgorithm() != QResource::NoCompression ||
        raw.size() != bytes)
        return {};
    return QImage(raw.data(), size.width(), size.height(), qsizetype(size.width()) * 4,
                  QImage::Format_ARGB32);
}

// The program icon, whose PNG files are read and decoded the first time a
// picture of it is asked for; its sizes are known from the files' names
// without reading them. The offscreen and Wayland platforms never ask; an X
// server asks for each size as a window is made, and gets the pixels the
// build decoded, without a decoder (or Qt's look for its image plugins).
// Every other picture comes from an ordinary icon made of the same files, so
// what is drawn is exactly what that icon draws.
class DeferredFileIconEngine final : public QIconEngine {
  public:
    QIconEngine* clone() const override { return new DeferredFileIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredFileIconEngine"); }
    bool isNull() override { return false; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    // As an icon made of files answers: their sizes, for the files' own
    // mode and state.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const IconResource& file : files())
                sizes << QSize(file.size, file.size);
        return sizes;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (mode == QIcon::Normal && state == QIcon::Off && hasFileOfSize(size))
            if (const QImage raw = rawWindowIcon(size); !raw.isNull())
                return QPixmap::fromImage(raw);
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return scale > 0 ? icon().pixmap(size / scale, scale, mode, state)
                         : icon().pixmap(size, 1.0, mode, state);
    }

  private:
    bool hasFileOfSize(const QSize& size) {
        return std::any_of(files().begin(), files().end(), [&](const IconResource& file) {
            return QSize(file.size, file.size) == size;
        });
    }

    const QList<IconResource>& files() {
        if (!files_) {
            files_.emplace();
            for (const IconResource& file : programIconResources())
                if (file.size <= LargestWindowIcon)
                    files_->push_back(file);
        }
        return *files_;
    }

    const QIcon& icon() {
        if (!icon_) {
            icon_.emplace();
            for (const IconResource& file : files())
                icon_->addFile(file.path, QSize(file.size, file.size));
        }
        return *icon_;
    }

    std::optional<QList<IconResource>> files_;
    std::optional<QIcon> icon_;
};

} // namespace

Application::Application(int& argc, char** argv, UserDialogs& dialogs)
    : QApplication(argc, argv), dialogs_(dialogs) {
    // The name is also the display name, for the message boxes' title. It is
    // not set as a display name of its own: Qt would then add " — Tonevault"
    // to every window's caption but the main window's.
    setApplicationName(QStringLiteral("Tonevault"));
    // Lets the desktop match the windows with the entry and its icon.
    setDesktopFileName(QStringLiteral("tonevault"));
    setWindowIcon(QIcon(new DeferredFileIconEngine));
    setCommandErrorHandler([this](const std::exception_ptr& error) { showException(error); });
}

Application::~Application() {
    setCommandErrorHandler({});
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++exceptionsPastTheirCommand_;
        showException(std::current_exception());
        return false;
    }
}

bool Application::runStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

void Application::showException(const std::exception_ptr& error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    dialogs_.showError(activeWindow(), text);
}

} // namespace tonevault
