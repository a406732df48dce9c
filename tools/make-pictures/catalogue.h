#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

enum class FileKind
{
    Png,
    Bitmap,
    Icon
};

// One picture the launcher carries: its number, kind and size, what it shows
// and who uses it, and how it is drawn; for a picture that can be drawn at a
// higher resolution, how it is drawn at a scale.
struct PictureEntry
{
    int id;
    FileKind kind;
    QSize size;
    QString shows;
    QString usedBy;
    std::function<QImage()> draw;
    std::function<QImage(qreal scale)> drawAtScale = {};
};

// The scale of the high-resolution variants, for screens at 200 %.
inline constexpr int kHighResolutionScale = 2;

QList<PictureEntry> catalogue();

// resources/<folder>/<id>.<extension>, relative to the resources folder.
QString relativePath(const PictureEntry& entry);
// png/<id>@2x.png: the high-resolution variant of a PNG picture.
QString highResolutionPath(const PictureEntry& entry);
