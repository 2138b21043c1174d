// Renders the hand-drawn SVG icons into the PNG sizes of the hicolor icon
// theme, laid out as the theme's folders, with the SVGs themselves as the
// scalable size:
//   tonevault-render-icons OUTDIR SIZE,SIZE,... CONTEXT=FILE.svg...
// where CONTEXT is the theme's folder for the icon ("apps", "mimetypes").
// The build names the sizes, so that it knows every file this makes.
//   tonevault-render-icons --pixels OUTDIR FILE.png...
// writes each PNG's pixels, decoded as the editor would decode them, as
// OUTDIR/SIZE.argb32: rows of 32-bit ARGB values (not premultiplied) in the
// machine's byte order, without padding, for a square picture of SIZE.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool fail(const QString& text) {
    std::fprintf(stderr, "tonevault-render-icons: %s\n", qPrintable(text));
    return false;
}

bool write(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        return fail(QStringLiteral("cannot create the folder of %1").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return fail(QStringLiteral("%1: %2").arg(path, f.errorString()));
    return true;
}

bool render(const QString& outDir, const QList<int>& sizes, const QString& spec) {
    const QString context = spec.section(QLatin1Char('='), 0, 0);
    const QString svgPath = spec.section(QLatin1Char('='), 1);
    const QString name = QFileInfo(svgPath).completeBaseName();
    QFile svg(svgPath);
    if (context.isEmpty() || !svg.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(spec));
    const QByteArray source = svg.readAll();
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return fail(QStringLiteral("%1 is not a picture Qt can draw").arg(svgPath));

    const QString theme = outDir + QStringLiteral("/hicolor/");
    if (!write(theme + QStringLiteral("scalable/%1/%2.svg").arg(context, name), source))
        return false;
    for (const int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString png = theme + QStringLiteral("%1x%1/%2/%3.png").arg(size).arg(context, name);
        if (!QDir().mkpath(QFileInfo(png).path()) || !image.save(png, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(png));
    }
    return true;
}

bool unpack(const QString& outDir, const QString& pngPath) {
    QImage image(pngPath);
    if (image.isNull() || image.width() != image.height())
        return fail(QStringLiteral("%1 is not a square picture Qt can read").arg(pngPath));
    image.convertTo(QImage::Format_ARGB32);
    QByteArray pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                      qsizetype(image.width()) * 4);
    return write(outDir + QStringLiteral("/%1.argb32").arg(image.width()), pixels);
}

} // namespace

int main(int argc, char** argv) {
    // Headless, with a private runtime folder so that Qt has nothing to warn
    // about in the build's output.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QStringLiteral("--pixels") && args.size() >= 4) {
        for (qsizetype i = 3; i < args.size(); ++i)
            if (!unpack(args.at(2), args.at(i)))
                return 1;
        return 0;
    }
    QList<int> sizes;
    for (const QString& size : args.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        sizes.append(size.toInt(&ok));
        if (!ok || sizes.last() < 1)
            sizes.clear();
    }
    if (args.size() < 4 || sizes.isEmpty()) {
        std::fprintf(stderr,
                     "usage: tonevault-render-icons OUTDIR SIZE,SIZE,... CONTEXT=FILE.svg...\n");
        return 2;
    }
    for (qsizetype i = 3; i < args.size(); ++i)
        if (!render(args.at(1), sizes, args.at(i)))
            return 1;
    return 0;
}
