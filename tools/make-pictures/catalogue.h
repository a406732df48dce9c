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
// and who uses it, and how it is drawn.
struct PictureEntry
{
    int id;
    FileKind kind;
    QSize size;
    QString shows;
    QString usedBy;
    std::function<QImage()> draw;
};

QList<PictureEntry> catalogue();

// resources/<folder>/<id>.<extension>, relative to the resources folder.
QString relativePath(const PictureEntry& entry);
