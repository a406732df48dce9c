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
    int failures = 0;
    for (const PictureEntry& entry : catalogue()) {
        const QImage drawn = entry.draw();
        const QString path = resources.filePath(relativePath(entry));
        if (drawn.size() != entry.size) {
            std::fprintf(stderr, "%d: drawn at the wrong size\n", entry.id);
            ++failures;
            continue;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImageWriter writer(path, entry.kind == FileKind::Bitmap ? "BMP" : "PNG");
        if (!writer.write(forSaving(entry, drawn))) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
            ++failures;
            continue;
        }
        out << "wrote " << path << "\n";
    }
    return failures == 0 ? 0 : 1;
}
