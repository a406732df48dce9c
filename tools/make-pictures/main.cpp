// make-pictures <resources folder> [--list]
// Draws every picture and icon of the launcher and writes each under its
// number into the resources folder: PNG with alpha for buttons, pieces and
// frames, 24-bit BMP for window backgrounds, PNG for icons. With --list it
// prints the resource table (markdown) instead of writing files.
#include "catalogue.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

#include <cstdio>

namespace {

QImage forSaving(const PictureEntry& entry, const QImage& drawn)
{
    // Backgrounds have no alpha and keep exact colours (the colour key);
    // PNG pictures are written with straight alpha.
    return entry.kind == FileKind::Bitmap ? drawn.convertToFormat(QImage::Format_RGB888)
                                          : drawn.convertToFormat(QImage::Format_ARGB32);
}

const char* kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Png:
        return "PNG";
    case FileKind::Bitmap:
        return "bitmap";
    case FileKind::Icon:
        return "icon";
    }
    return "";
}

// Writes one drawing, which must have `size` device pixels, to `path`.
bool writePicture(const PictureEntry& entry, const QImage& drawn, const QSize& size,
                  const QString& path, QTextStream& out, QTextStream& err)
{
    if (drawn.size() != size) {
        err << path << ": drawn at the wrong size\n";
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, entry.kind == FileKind::Bitmap ? "BMP" : "PNG");
    QImage saved = forSaving(entry, drawn);
    // Written without a ratio: the launcher knows a variant by its name.
    saved.setDevicePixelRatio(1);
    if (!writer.write(saved)) {
        err << path << ": " << writer.errorString() << "\n";
        return false;
    }
    out << "wrote " << path << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream out(stdout);
    if (arguments.contains(QStringLiteral("--list"))) {
        out << "| Number | Kind | Size | Shows | Used by |\n|---|---|---|---|---|\n";
        for (const PictureEntry& entry : catalogue())
            out << "| " << entry.id << " | " << kindName(entry.kind) << " | " << entry.size.width()
                << " x " << entry.size.height() << " | " << entry.shows << " | " << entry.usedBy
                << " |\n";
        return 0;
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: make-pictures <resources folder> [--list]\n");
        return 2;
    }
    const QDir resources(arguments.at(1));
    QTextStream err(stderr);
    int failures = 0;
    for (const PictureEntry& entry : catalogue()) {
        failures += !writePicture(entry, entry.draw(), entry.size,
                                  resources.filePath(relativePath(entry)), out, err);
        if (entry.drawAtScale)
            failures += !writePicture(entry, entry.drawAtScale(kHighResolutionScale),
                                      entry.size * kHighResolutionScale,
                                      resources.filePath(highResolutionPath(entry)), out, err);
    }
    return failures == 0 ? 0 : 1;
}
